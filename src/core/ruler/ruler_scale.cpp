/*
 * Chooses the ruler's major step and lays out its ticks and labels between two screen ends. The
 * end pixels become scale values through ScaleValueAt, and a base step comes from the label-step
 * helpers. The widest label near either end is measured with textWidth, and the step is doubled
 * until labels fit. Majors are placed at whole multiples of the step and turned back into pixels
 * with ScalePixel. The pixel width of one step decides the minor pattern.
 */
#include "ruler/ruler_scale.h"

#include "axislabels/axis_label_step.h"
#include "numbers/eng_format.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Bounds on the loops, so that no value a file or a drag can produce makes them run away.
constexpr int kMaxDoublings = 64;
// Caps the number of majors laid out in one call.
constexpr int kMaxMajorTicks = 4096;

double trunc(double v)
{
    return std::trunc(v);
}

} // namespace

RulerStep NormStep(double range)
{
    return {normLabelStep(range), {}};
}

RulerStep DegreeStep(double range, double magnitude)
{
    RulerStep s{degreeLabelStep(range), {}};
    // Example: range 10 with magnitude 400 gives flags "dm"; "s" is added as well only when the
    // range is below 0.25.
    if (magnitude >= 3600)
        s.flags = "D";
    else if (magnitude >= 1)
        s.flags = "d";
    if (range < 15)
        s.flags += "m";
    if (range < 0.25)
        s.flags += "s";
    return s;
}

std::string RulerLabel(TRulerFormat format, const std::string& flags, double value)
{
    if (format == TRulerFormat::rfDegree)
        return FormatDegrees(flags, value);
    return FormatEngValue(value, 0, -1, 1e-15, " ");
}

RulerTicks LayoutRulerTicks(const RulerAxis& axis, const RulerPlace& place, TRulerFormat format,
                            double x0, double x1,
                            const std::function<double(const std::string&)>& textWidth)
{
    RulerTicks out;
    // The negated test also rejects a NaN span.
    if (!axis.valid() || !place.valid() || !(x1 - x0 > 2) || !std::isfinite(x1 - x0))
        return out;
    const double lo = ScaleValueAt(axis, place, x0);
    const double hi = ScaleValueAt(axis, place, x1);
    const double range = hi - lo;
    // A reversed scale, where hi is below lo, gives no ticks.
    if (!std::isfinite(range) || !(range > 0))
        return out;
    const double magnitude = std::max(std::abs(lo), std::abs(hi));
    const RulerStep first =
        format == TRulerFormat::rfDegree ? DegreeStep(range, magnitude) : NormStep(range);
    double step = first.step;
    if (!(step > 0) || !std::isfinite(step))
        return out;
    const auto label = [&](double v) { return RulerLabel(format, first.flags, v); };

    // The widest label among the first and last ticks and their neighbours.
    double w = 0;
    // The candidates near both ends are measured with their neighbours, so the width covers
    // whichever of them ends up shown.
    const double a = trunc((lo + 0.1 * step) / step) * step;
    const double b = trunc((hi - 0.1 * step) / step) * step;
    for (double v : {a - step, a, a + step, b - step, b, b + step})
        w = std::max(w, textWidth(label(v)));
    // A floor of 1 keeps the fitting count below finite.
    w = std::max(w, 1.0);
    out.labelWidth = w;
    const double pixelsPerUnit = (x1 - x0) / range;
    // Example: span 400 pixels and label width 40 give fitting = round(6.67) = 7. With range 100
    // and step 10, 10 > 7, so the step doubles to 20 (5 steps).
    const double fitting = std::round((x1 - x0) / (1.5 * w));
    for (int i = 0; i < kMaxDoublings && std::round(range / step) > fitting; ++i)
        step *= 2;
    // The step must also be at least 1.5 label widths on screen. At 4 pixels per unit, step 20 is
    // 80 pixels and passes the 60-pixel test.
    for (int i = 0; i < kMaxDoublings && 1.5 * w > step * pixelsPerUnit; ++i)
        step *= 2;
    out.step = step;

    // Majors at whole multiples of the step; k counts steps so that no error adds up.
    const double kFirst = trunc(lo / step);
    const double kLast = trunc(hi / step);
    if (!(kLast - kFirst < kMaxMajorTicks))
        return out;
    const double stepPixels = step * pixelsPerUnit;
    const auto tickAt = [&](double k) {
        RulerTick t;
        // The value is taken from k times the step rather than by summing, so rounding does not
        // add up.
        t.value = k * step;
        t.pixel = ScalePixel(axis, place, t.value);
        return t;
    };
    // Stopping half a step early leaves kLast to the special handling below.
    for (double k = kFirst; k <= kLast - 0.5; k += 1) {
        RulerTick t = tickAt(k);
        if (t.pixel < x0 || t.pixel > x1)
            continue;
        t.label = label(t.value);
        // A major is labelled when the label and 2 pixels of padding on each side end before x1;
        // otherwise it is drawn bare.
        t.labelled = t.pixel + 2 + textWidth(t.label) + 2 < x1;
        out.major.push_back(std::move(t));
    }
    // The tick after the last: labelled when the label fits, a bare line when 3 pixels remain.
    RulerTick last = tickAt(kLast);
    if (last.pixel >= x0 && last.pixel <= x1) {
        last.label = label(last.value);
        if (last.pixel + 2 + textWidth(last.label) + 2 < x1) {
            last.labelled = true;
            out.major.push_back(std::move(last));
        } else if (last.pixel <= x1 - 3) {
            last.label.clear();
            out.major.push_back(std::move(last));
        }
    }

    // Minor ticks in every interval, the one before the first major included.
    const double parts = std::nearbyint(stepPixels / 3);
    std::vector<std::pair<double, int>> pattern; // fraction of the step, length
    if (parts >= 7) {
        for (int i = 1; i <= 9; ++i)
            pattern.emplace_back(i / 10.0, i == 5 ? 5 : 3);
    } else if (parts == 5) {
        for (int i = 1; i <= 4; ++i)
            pattern.emplace_back(i / 5.0, 3);
    } else if (parts == 4) {
        pattern = {{0.25, 3}, {0.5, 5}, {0.75, 3}};
    } else {
        pattern = {{0.5, 5}};
    }
    // Starting one step early adds minors before the first major. The filter keeps every minor 2
    // pixels inside the ends.
    for (double k = kFirst - 1; k <= kLast; k += 1)
        for (const auto& [fraction, length] : pattern) {
            const double px = ScalePixel(axis, place, (k + fraction) * step);
            if (px > x0 + 2 && px < x1 - 2)
                out.minor.push_back({px, length});
        }
    return out;
}

} // namespace rizud
