#pragma once
// The colour each channel is drawn in, on the panel and in pictures of a recording.

#include "base/color.h"

#include <algorithm>

namespace rizud {

inline TColor channelColor(int channel)
{
    static const TColor colors[] = {
        rgbColor(220, 0, 0),   rgbColor(0, 140, 0),   rgbColor(0, 0, 220),  rgbColor(190, 0, 190),
        rgbColor(0, 150, 150), rgbColor(200, 120, 0), rgbColor(90, 90, 90), rgbColor(120, 60, 0),
        rgbColor(0, 0, 0),     rgbColor(128, 128, 0)};
    return colors[std::clamp(channel, 0, 9)];
}

} // namespace rizud
