#pragma once
// Where the axis control tool's handles stand on its axis, and their pictures: small shaded
// shapes in the axis colour, pointing to the side the axis stands on.

#include "base/color.h"

#include <QImage>
#include <QRect>

#include <cstdint>

namespace rizud {

class TAxisControlToolEx;
enum TAxisLayout : uint8_t;

enum class TAxisHandle : uint8_t { None, Top, Band, Bottom, Zero, Scale };

struct AxisHandleRects {
    QRect top, band, bottom, zero, scale;
    // The axis's own strip from the chart's edge to the axis line, between the band's ends,
    // and the same widened into the plot, where hidden handles show on hover.
    QRect strip, hoverStrip;
    int axisLine = 0; // P: the axis line's x
    int first = 0;    // A: the pixel of the band's top
    int last = 0;     // B: the pixel of the band's bottom
    int size() const { return last - first; }
    // The handle under a point; the scale handle lies over the others where they meet.
    TAxisHandle hit(int x, int y) const;
};

struct AxisHandleGeometry {
    int axisLine = 0, first = 0, last = 0, chartWidth = 0;
    TAxisLayout layout{};
    double shift = 0.5, scale = 1;
    bool inverted = false;
};

AxisHandleRects axisHandleRects(const AxisHandleGeometry& g);
// The handles of a bound tool on its axis as last laid out (empty rectangles when unbound).
AxisHandleRects axisHandleRectsOf(const TAxisControlToolEx& tool);

// The six handle pictures of one colour and side.
struct AxisHandleImages {
    QImage top, bar, bottom, ball, ballOutline, scale;
};
AxisHandleImages makeAxisHandleImages(TColor color, TAxisLayout layout);

} // namespace rizud
