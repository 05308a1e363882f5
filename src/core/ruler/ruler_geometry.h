#pragma once
// Where the crank-angle ruler stands: its two ends are fractions of a signal range on the
// time axis, and between them it carries its own linear scale. Pixel and value conversions,
// the re-mapping when the signal range changes and the scale continued by a Ctrl-drag. Every
// conversion answers NaN instead of dividing by zero when the values are degenerate.

namespace rizud {

// The time axis as the ruler reads it: value at startPixel is minimum, at endPixel maximum.
struct RulerAxis {
    double minimum = 0;
    double maximum = 1;
    double startPixel = 0;
    double endPixel = 0;

    bool valid() const;
    double pixelOf(double value) const;
    double valueAt(double pixel) const;
};

// The ruler's own numbers (`TRulerToolEx`): scale at both ends, ends as fractions of the
// signal range sigMin..sigMax.
struct RulerPlace {
    double minimum = 0;
    double maximum = 100;
    double startPosition = 0.1;
    double endPosition = 0.9;
    double sigMin = 0;
    double sigMax = 1000;

    // Every number finite and every span non-empty: the ruler can be placed and painted.
    bool valid() const;
};

// SignalFraction: (value at pixel - sigMin) / (sigMax - sigMin).
double SignalFraction(const RulerAxis& axis, const RulerPlace& place, double pixel);
// The pixel of a fraction of the signal range.
double FractionPixel(const RulerAxis& axis, const RulerPlace& place, double fraction);
// The ruler's scale value at a pixel, and the pixel of a scale value.
double ScaleValueAt(const RulerAxis& axis, const RulerPlace& place, double pixel);
double ScalePixel(const RulerAxis& axis, const RulerPlace& place, double value);

// The view the positions were last mapped for (`SetSignalRange`'s remembered scale and
// offset) and whether the next call must apply whatever the bounds.
struct RulerSignalMapping {
    double scale = 1;
    double offset = 0;
    bool forced = false;
};

// `SetSignalRange`: when a bound differs (or the mapping is forced), takes the bounds and,
// for scale > 0, moves both positions so that they keep their place in the view:
// p -> scale * (p - previous offset) / previous scale + offset. A positive finite scale is
// remembered with its offset. Non-finite or equal bounds are refused. True when the place
// changed.
bool SetSignalRange(RulerPlace& place, RulerSignalMapping& mapping, double scale, double offset,
                    double sigMax, double sigMin);

// The Ctrl-drag of one end: the scale is continued, not stretched. The moved end's scale
// value changes by (maximum - minimum) * moved / previousWidth, so that every label keeps
// its pixel. Returns false (place unchanged) when the width is not positive.
bool ContinueScale(RulerPlace& place, bool leftEdge, double movedPixels, double previousWidth);

} // namespace rizud
