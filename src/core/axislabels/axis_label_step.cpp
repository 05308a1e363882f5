/*
 * Picks axis label increments for a window span. There are four rules: a decimal ladder, a
 * sexagesimal ladder for seconds and arc seconds, calendar steps for time of day, and a degree
 * ladder repeated in thousands. Each rule returns a twentieth of the chosen candidate.
 */
#include "axislabels/axis_label_step.h"

#include <cmath>

namespace rizud {

double normLabelStep(double span)
{
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    // Example: a span of 37 gives D = 100. 37 is below 75, and halving to 50 meets the 0.7 fill at
    // 35, so the result is 2.5.
    const double first = std::pow(10.0, std::ceil(std::log10(span)));
    const double floor = first / 1000;
    // The candidates fall by 2, 2.5, 2 in turn; the fives (after the first halving) only need
    // to be filled to 0.7.
    static constexpr double kDivide[] = {2, 2.5, 2};
    static constexpr double kFill[] = {0.7, 0.75, 0.75};
    double v = first;
    if (span >= 0.75 * v)
        return v / 20;
    // The 1e-9 and 1e-12 factors keep rounding from rejecting a candidate that is exactly at its
    // limit.
    for (int i = 0; v / kDivide[i % 3] >= floor * (1 - 1e-9); ++i) {
        v /= kDivide[i % 3];
        if (span >= kFill[i % 3] * v * (1 - 1e-12))
            return v / 20;
    }
    return v / 20;
}

double sexagesimalLabelStep(double span)
{
    static constexpr double kDivide[] = {2, 3, 2, 5};
    static constexpr double kFill[] = {0.75, 2.0 / 3, 0.75, 0.6};
    double v = 3600;
    for (int i = 0;; ++i) {
        // The ladder stops at 1 s. Example: 900 fails 2700 and 1200, then meets 450 at 600, so the
        // result is 30.
        if (span >= kFill[i % 4] * v * (1 - 1e-12) || v <= 1)
            return v / 20;
        v /= kDivide[i % 4];
    }
}

double dateTimeLabelStep(double span)
{
    static constexpr double kFrom[] = {864000, 432000, 172800, 86400, 43200, 21600, 10800, 3600};
    static constexpr double kStep[] = {86400, 43200, 21600, 10800, 3600, 1800, 600, 300};
    // Spans of an hour or more take fixed steps: two days, 172800 s, gives 21600.
    for (int i = 0; i < 8; ++i)
        if (span >= kFrom[i])
            return kStep[i];
    return span >= 1 ? sexagesimalLabelStep(span) : normLabelStep(span);
}

double degreeLabelStep(double span)
{
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    // Below 3 degrees, the span is laddered in seconds of arc and converted back to degrees.
    if (span < 3)
        return sexagesimalLabelStep(span * 3600) / 3600;
    double scale = 1;
    while (span > 1440) {
        span /= 1000;
        scale *= 1000;
    }
    static constexpr double kFrom[] = {1440, 720, 360, 180, 90, 45, 30, 12, 6, 3};
    static constexpr double kStep[] = {120, 60, 30, 15, 6, 3, 2, 1, 0.5, 0.25};
    for (int i = 0; i < 10; ++i)
        if (span >= kFrom[i])
            return kStep[i] * scale;
    // A thousandfold reduction can leave less than 3: the finest step of that scale.
    return 0.25 * scale;
}

} // namespace rizud
