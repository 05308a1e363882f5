#pragma once
// One channel's axis as the chart shows it, as a plain value: the axis tool's position, range
// and zero, which of its parts are visible, its line, and its three boxes. Data files (and
// later workspaces) map to and from this value; the GUI captures it from the tool and applies
// it back.

#include <cmath>
#include <cstdint>

namespace rizud {

enum class AxisSide : uint8_t { Left, Right };
enum class CaptionAlignment : uint8_t { Horizontal, Vertical };

// A box's place and behaviour. left and top are fractions of the chart's width and height,
// so a place taken on one chart size fits another; -1 means the box has no place.
struct BoxPlaceState {
    double left = -1;
    double top = -1;
    int width = 0; // pixels
    int height = 0;
    bool enabledMove = false;
    bool enabledSize = false;
    bool autoAnchors = false;
    uint8_t anchors = 0;
    bool snapToChartRect = false;
    bool snapToBounds = false;
    bool snapToPoint = false;
    bool snapToRect = false;

    bool placed() const
    {
        return std::isfinite(left) && std::isfinite(top) && left != -1 && top != -1;
    }
    bool operator==(const BoxPlaceState&) const = default;
};

// Which parts of the axis tool are shown.
struct AxisVisibility {
    bool captionBox = false;
    bool signalBox = false;
    bool markerBox = false;
    bool grid = false;
    bool label = false;
    bool frame = false;
    bool marker = false;
    bool zoomViewfinder = false;

    bool operator==(const AxisVisibility&) const = default;
};

struct ChannelAxisState {
    // Position on the chart, percent of the plot height from the bottom.
    double startPosition = 0;
    double endPosition = 100;
    double maximum = 1;
    double minimum = -1;
    double shift = 0;
    double drift = 0;
    double scale = 1;
    AxisSide side = AxisSide::Left;
    AxisVisibility visible;
    int seriesWidth = 1;
    uint32_t color = 0; // RGB value

    uint8_t signalBoxOptions = 0; // bit 0 maximum, 1 minimum, 2 mean, 3 AC value
    uint8_t markerBoxOptions = 0; // bit 0 marker 1, 1 marker 2, 2 their difference
    bool captionShowsNumber = true;
    bool captionShowsText = true;
    CaptionAlignment captionAlignment = CaptionAlignment::Horizontal;
    BoxPlaceState captionBox;
    BoxPlaceState signalBox;
    BoxPlaceState markerBox;

    bool operator==(const ChannelAxisState&) const = default;
};

} // namespace rizud
