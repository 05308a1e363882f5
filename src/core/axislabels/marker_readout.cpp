/*
 * Builds the marker interval's read-outs: the interval itself, its equivalent frequency, and the
 * engine speed implied when angle degrees pass in that interval. Each returns "-" when its input
 * cannot give a meaningful value.
 */
#include "axislabels/marker_readout.h"

#include "base/unit_texts.h"

#include <cmath>

namespace rizud {

namespace {

std::string engineering(double value, const char* unit, const NumberSeparators& seps)
{
    return FormatEngValue(value, 0, 5, 1e-15, " ", nullptr, seps.decimal) + unit;
}

} // namespace

std::string markerIntervalText(double seconds, const NumberSeparators& seps)
{
    if (!std::isfinite(seconds))
        return "-";
    return engineering(seconds, unit_text::Second, seps);
}

std::string equivalentFrequencyText(double seconds, const NumberSeparators& seps)
{
    const double interval = std::fabs(seconds);
    // Intervals of 1 µs or less give no frequency.
    if (!(interval > 1e-6) || !std::isfinite(interval))
        return "-";
    return engineering(1 / interval, unit_text::Hertz, seps);
}

std::string equivalentRpmText(double seconds, double angle, const NumberSeparators& seps)
{
    const double interval = std::fabs(seconds);
    if (!(interval > 0) || !(angle > 0) || !std::isfinite(interval))
        return "-";
    // angle degrees in the interval: a full turn of 360 degrees takes interval * 360 / angle.
    const double rpm = 60 / (interval * 360 / angle);
    // Results outside 10 to 10000 rpm are shown as "-".
    if (!(rpm >= 10 && rpm <= 10000))
        return "-";
    return formatNumberPattern(rpm, "#,##0", seps) + " " + unit_text::Rpm;
}

} // namespace rizud
