/*
 * Converts between screen pixels, time-axis values and the ruler's own scale, and re-maps the
 * ruler when its signal range changes or an end is Ctrl-dragged. A pixel goes through
 * RulerAxis::valueAt to a time value. SignalFraction turns that value into a fraction of
 * sigMin..sigMax, and ScaleValueAt maps the fraction linearly from startPosition..endPosition onto
 * minimum..maximum. ScalePixel runs the same chain backwards. SetSignalRange carries a
 * RulerSignalMapping from call to call, and ContinueScale edits one end of the scale in place.
 */
#include "ruler/ruler_geometry.h"

#include <cmath>
#include <limits>

namespace rizud {

namespace {

// NaN carries through later arithmetic, so a chain of conversions stays NaN once any step is
// degenerate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool finite(double v)
{
    return std::isfinite(v);
}

} // namespace

bool RulerAxis::valid() const
{
    // Equal ends would make the divisors of pixelOf and valueAt zero.
    return finite(minimum) && finite(maximum) && finite(startPixel) && finite(endPixel) &&
           maximum != minimum && endPixel != startPixel;
}

double RulerAxis::pixelOf(double value) const
{
    if (!valid())
        return kNaN;
    // Example: minimum 0, maximum 10, startPixel 100, endPixel 300; value 5 gives 100 + 5 * 200 /
    // 10 = 200. Reversed pixel ends only turn the slope negative.
    return startPixel + (value - minimum) * (endPixel - startPixel) / (maximum - minimum);
}

double RulerAxis::valueAt(double pixel) const
{
    if (!valid())
        return kNaN;
    // This is the inverse of pixelOf. With the same axis, pixel 250 gives 0 + 150 * 10 / 200 =
    // 7.5.
    return minimum + (pixel - startPixel) * (maximum - minimum) / (endPixel - startPixel);
}

bool RulerPlace::valid() const
{
    return finite(minimum) && finite(maximum) && finite(startPosition) && finite(endPosition) &&
           finite(sigMin) && finite(sigMax) && maximum != minimum && endPosition != startPosition &&
           sigMax != sigMin;
}

double SignalFraction(const RulerAxis& axis, const RulerPlace& place, double pixel)
{
    // Only the zero divisor is tested here. An invalid axis still yields NaN through valueAt.
    if (!(place.sigMax != place.sigMin))
        return kNaN;
    return (axis.valueAt(pixel) - place.sigMin) / (place.sigMax - place.sigMin);
}

double FractionPixel(const RulerAxis& axis, const RulerPlace& place, double fraction)
{
    // There is no check of its own. With sigMin 0 and sigMax 1000, fraction 0.25 gives the pixel
    // of value 250.
    return axis.pixelOf(place.sigMin + (place.sigMax - place.sigMin) * fraction);
}

double ScaleValueAt(const RulerAxis& axis, const RulerPlace& place, double pixel)
{
    if (!place.valid())
        return kNaN;
    // Example: scale 0..100, positions 0.1..0.9, signal fraction 0.5 gives (0.5 - 0.1) * 100 / 0.8
    // + 0 = 50.
    return (SignalFraction(axis, place, pixel) - place.startPosition) *
               (place.maximum - place.minimum) / (place.endPosition - place.startPosition) +
           place.minimum;
}

double ScalePixel(const RulerAxis& axis, const RulerPlace& place, double value)
{
    if (!place.valid())
        return kNaN;
    // Inverse of ScaleValueAt: value 50 gives fraction 0.1 + 50 * 0.8 / 100 = 0.5, which is then
    // turned into a pixel.
    return FractionPixel(axis, place,
                         place.startPosition + (value - place.minimum) *
                                                   (place.endPosition - place.startPosition) /
                                                   (place.maximum - place.minimum));
}

bool SetSignalRange(RulerPlace& place, RulerSignalMapping& mapping, double scale, double offset,
                    double sigMax, double sigMin)
{
    // Refused bounds leave both place and mapping untouched.
    if (!finite(sigMax) || !finite(sigMin) || sigMax == sigMin)
        return false;
    // One test decides two things: whether the positions are re-mapped and whether this scale and
    // offset are remembered.
    const bool usable = scale > 0 && finite(scale) && finite(offset);
    bool changed = false;
    if (mapping.forced || sigMax != place.sigMax || sigMin != place.sigMin) {
        place.sigMax = sigMax;
        place.sigMin = sigMin;
        // A previous scale that is not positive would be a zero or negative divisor, so the
        // positions then stay where they are.
        if (usable && mapping.scale > 0) {
            const auto remap = [&](double p) {
                // Example: previous scale 1 and offset 0, new scale 2 and offset 0.1; position 0.1
                // becomes 2 * 0.1 / 1 + 0.1 = 0.3.
                return scale * (p - mapping.offset) / mapping.scale + offset;
            };
            const double start = remap(place.startPosition);
            const double end = remap(place.endPosition);
            // If the re-map overflows or collapses both ends, the old positions are kept while the
            // new bounds still apply.
            if (finite(start) && finite(end) && start != end) {
                place.startPosition = start;
                place.endPosition = end;
            }
        }
        // The force applies to one call only.
        mapping.forced = false;
        changed = true;
    }
    // The view is remembered even when the bounds are unchanged, so the next re-map starts from
    // it.
    if (usable) {
        mapping.scale = scale;
        mapping.offset = offset;
    }
    return changed;
}

bool ContinueScale(RulerPlace& place, bool leftEdge, double movedPixels, double previousWidth)
{
    if (!(previousWidth > 0) || !finite(movedPixels))
        return false;
    // Example: scale 0..100, 20 pixels moved, previous width 200 gives delta 10. A right-edge drag
    // then makes maximum 110.
    const double delta = (place.maximum - place.minimum) * movedPixels / previousWidth;
    if (!finite(delta))
        return false;
    // A reference, so the assignment below writes into place.
    double& end = leftEdge ? place.minimum : place.maximum;
    const double moved = end + delta;
    // A scale folded onto itself cannot be painted; keep the last good one.
    if (!finite(moved) || moved == (leftEdge ? place.maximum : place.minimum))
        return false;
    end = moved;
    return true;
}

} // namespace rizud
