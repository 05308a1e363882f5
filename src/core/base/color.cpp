/*
 * Converts stored colours to plain RGB and derives new ones by blending two colours, averaging
 * brightness, choosing a contrasting grey, and scaling or shifting channels. Each function
 * resolves its inputs through colorToRgb first. BlendColor at exactly 0 or 100 percent hands an
 * input back unchanged, system colour or not.
 */
#include "color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rizud {
namespace {

// The default light scheme, by system colour index.
constexpr std::array<TColor, 31> kSystemColors = {
    rgbColor(200, 200, 200), rgbColor(0, 0, 0),       rgbColor(153, 180, 209),
    rgbColor(191, 205, 219), rgbColor(240, 240, 240), rgbColor(255, 255, 255),
    rgbColor(100, 100, 100), rgbColor(0, 0, 0),       rgbColor(0, 0, 0),
    rgbColor(0, 0, 0),       rgbColor(180, 180, 180), rgbColor(244, 247, 252),
    rgbColor(171, 171, 171), rgbColor(0, 120, 215),   rgbColor(255, 255, 255),
    rgbColor(240, 240, 240), rgbColor(160, 160, 160), rgbColor(109, 109, 109),
    rgbColor(0, 0, 0),       rgbColor(0, 0, 0),       rgbColor(255, 255, 255),
    rgbColor(105, 105, 105), rgbColor(227, 227, 227), rgbColor(0, 0, 0),
    rgbColor(255, 255, 225), rgbColor(0, 0, 0),       rgbColor(0, 102, 204),
    rgbColor(185, 209, 234), rgbColor(215, 228, 242), rgbColor(0, 120, 215),
    rgbColor(240, 240, 240),
};

// Rounds to the nearest integer and clamps to 0..255, so percents outside 0..100 still yield valid
// channels.
int clampChannel(double v)
{
    return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

} // namespace

TColor colorToRgb(TColor color)
{
    // Only a high byte of exactly 0xFF marks a system colour, and an index past the table gives
    // black; clNone, 0x1FFFFFFF, falls to the mask below and becomes 0xFFFFFF.
    if ((color & 0xFF000000u) == kSystemColorFlag) {
        const auto index = color & 0xFFu;
        return index < kSystemColors.size() ? kSystemColors[index] : 0;
    }
    return color & 0x00FFFFFFu;
}

TColor BlendColor(TColor color1, TColor color2, double percent)
{
    if (percent == 0)
        return color1;
    if (percent == 100)
        return color2;
    const TColor a = colorToRgb(color1);
    const TColor b = colorToRgb(color2);
    auto mix = [percent](int c1, int c2) {
        // Blending channel 200 into 0 at 25 percent gives 0.25 * 200 + 0.75 * 0 = 50.
        return clampChannel(percent * c2 / 100.0 + (1.0 - percent / 100.0) * c1);
    };
    return rgbColor(mix(redOf(a), redOf(b)), mix(greenOf(a), greenOf(b)),
                    mix(blueOf(a), blueOf(b)));
}

double Brightness(TColor color)
{
    const TColor c = colorToRgb(color);
    return (redOf(c) + greenOf(c) + blueOf(c)) / 3.0;
}

TColor ContrastGray(TColor color, double threshold, double down, double up)
{
    const double b = Brightness(color);
    // Colours at or above the threshold get a darker grey and the others a lighter one: brightness
    // 200 with threshold 128 and down 80 gives grey 120.
    const int level = b >= threshold ? clampChannel(std::max(b - down, 0.0))
                                     : clampChannel(std::min(b + up, 255.0));
    return rgbColor(level, level, level);
}

TColor ScaleColor(TColor color, double percent)
{
    const TColor c = colorToRgb(color);
    auto scale = [percent](int ch) { return clampChannel(ch * percent / 100.0); };
    return rgbColor(scale(redOf(c)), scale(greenOf(c)), scale(blueOf(c)));
}

TColor ShiftColor(TColor color, int delta)
{
    const TColor c = colorToRgb(color);
    auto shift = [delta](int ch) { return std::clamp(ch + delta, 0, 255); };
    return rgbColor(shift(redOf(c)), shift(greenOf(c)), shift(blueOf(c)));
}

} // namespace rizud
