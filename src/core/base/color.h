#pragma once
// Colours as the files and tools store them: 0x00BBGGRR, or a system colour 0xFF0000nn
// (nn a system colour index) that is resolved to the default light scheme before mixing.

#include <cstdint>

namespace rizud {

using TColor = uint32_t;

constexpr TColor kSystemColorFlag = 0xFF000000u;
constexpr TColor systemColor(int index)
{
    return kSystemColorFlag | static_cast<TColor>(index);
}

// A few named system colours the interface uses.
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clHighlight = systemColor(13);
constexpr TColor clHighlightText = systemColor(14);
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clMenu = systemColor(4);
constexpr TColor clMenuText = systemColor(7);
constexpr TColor clGrayText = systemColor(17);
constexpr TColor clBtnShadow = systemColor(16);
constexpr TColor clBtnHighlight = systemColor(20);
constexpr TColor clInfoBk = systemColor(24);
constexpr TColor clInfoText = systemColor(23);
// No colour: a frame side or line that is not drawn.
constexpr TColor clNone = 0x1FFFFFFFu;

constexpr TColor rgbColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

// A plain RGB colour; system colours are looked up, other high bytes are dropped.
TColor colorToRgb(TColor color);

// Percent 0 gives color1, 100 gives color2; in between each channel is mixed and rounded.
TColor BlendColor(TColor color1, TColor color2, double percent);
double Brightness(TColor color);
TColor ContrastGray(TColor color, double threshold, double down, double up);
TColor ScaleColor(TColor color, double percent);
TColor ShiftColor(TColor color, int delta);

} // namespace rizud
