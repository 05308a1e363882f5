/*
 * Turns a window's start and end into a label choice and formats values with it. applyAxisWindow
 * picks the format, which may switch to time of day by span, takes an exponent from the larger
 * absolute end, an increment from the step rules, and a time pattern or degree flags.
 * formatAxisValue then renders labels or cursor read-outs from that choice together with the same
 * settings.
 */
#include "axislabels/axis_label_format.h"

#include "axislabels/axis_label_step.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace rizud {
namespace {

// Rounds toward minus infinity to a multiple of 3: 5 gives 3, -1 gives -3, -4 gives -6.
int downToThree(int e)
{
    return e >= 0 ? e / 3 * 3 : -((-e + 2) / 3 * 3);
}

std::string twoDigits(long long v, int width = 2)
{
    char buf[32];
    // Pads with zeros to the width (3 for milliseconds). Wider values are not cut.
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    return buf;
}

std::string dateTimeLabelPattern(double larger, double span)
{
    // The day field appears only when an end lies beyond one day. Seconds are added below a
    // 5-minute span and milliseconds below 5 s, so a 60 s span near one hour gives "hh:nn:ss".
    std::string pattern = larger > 86400 ? "dd/hh:nn" : "hh:nn";
    if (span < 300)
        pattern += ":ss";
    if (span < 5)
        pattern += ":zzz";
    return pattern;
}

std::string degreeLabelFlags(double span)
{
    std::string flags = span >= 3600 ? "D" : span >= 1 ? "d" : "";
    if (span < 15)
        flags += "m";
    if (span < 0.25)
        flags += "s";
    return flags;
}

std::string degreeCursorFlags(double magnitude)
{
    if (magnitude >= 3600)
        return "D";
    if (magnitude >= 180)
        return "d";
    return magnitude >= 1 ? "dm" : "ms";
}

} // namespace

std::string axisPrefix(int exponent)
{
    // Any exponent that is not a multiple of 3, or lies outside ±12, gets no prefix.
    if (exponent % 3 != 0 || exponent < -12 || exponent > 12)
        return "";
    return engPrefix(exponent / 3);
}

int axisExponent(double span, int expMin, int expMax)
{
    const int lo = downToThree(expMin);
    const int hi = std::max(lo, downToThree(expMax));
    span = std::fabs(span);
    // A zero, NaN or infinite span takes exponent 0, clamped into [lo, hi].
    if (!(span > 0) || !std::isfinite(span))
        return std::clamp(0, lo, hi);
    // Both bounds are inclusive, so 1000 stays at exponent 0. Example: 0.05 with lo = -12 first
    // shows between 1 and 1000 at -3, as 50.
    for (int e = lo; e <= hi; e += 3) {
        const double shown = span * std::pow(10.0, -e);
        if (shown >= 1 && shown <= 1000)
            return e;
    }
    // Beyond the allowed prefixes: the nearest end.
    return span * std::pow(10.0, -lo) < 1 ? lo : hi;
}

AxisFormat effectiveAxisFormat(const AxisLabelSettings& settings, double span)
{
    // Degrees never switch, and without the jump setting the configured format stands.
    if (!settings.enableJmpTime || settings.format == AxisFormat::afDegree)
        return settings.format;
    return span < settings.rangeJmpTime ? AxisFormat::afNorm : AxisFormat::afDateTime;
}

AxisLabelChoice applyAxisWindow(const AxisLabelSettings& settings, double start, double end)
{
    AxisLabelChoice c;
    const double span = std::fabs(end - start);
    const double larger = std::max(std::fabs(start), std::fabs(end));
    c.format = effectiveAxisFormat(settings, span);
    // The exponent follows the larger absolute end, not the span: a window from 1000 to 1001 shows
    // 1.001 at exponent 3.
    c.exponent = axisExponent(larger, settings.expMin, settings.expMax);
    c.title = settings.name;
    switch (c.format) {
    case AxisFormat::afNorm: {
        c.increment = normLabelStep(span);
        if (settings.normAutoFormat) {
            const double shownStep = c.increment * std::pow(10.0, -c.exponent);
            // Small shown steps get extra decimals. An increment of 0.0002 at exponent 0 gets 1.
            c.normExtraDecimals = shownStep > 0.0005     ? 0
                                  : shownStep > 0.00005  ? 1
                                  : shownStep > 0.000005 ? 2
                                                         : 3;
        }
        c.title += ", " + axisPrefix(c.exponent) + settings.dimension;
        break;
    }
    case AxisFormat::afDateTime:
        c.increment = dateTimeLabelStep(span);
        c.dateTimeFormat = dateTimeLabelPattern(larger, span);
        break;
    case AxisFormat::afDegree:
        c.increment = degreeLabelStep(span);
        c.degreeFormat = degreeLabelFlags(span);
        break;
    }
    return c;
}

std::string formatTimeOfDay(double seconds, const std::string& pattern)
{
    if (!std::isfinite(seconds))
        return "-";
    // Fields come from the absolute value rounded to milliseconds. The minus sign is added only
    // when that rounding is nonzero, so -0.0004 s shows no sign.
    const long long ms = std::llround(std::fabs(seconds) * 1000);
    std::string text = seconds < 0 && ms != 0 ? "-" : "";
    // Tokens are matched left to right at each position. Any other character is copied as it
    // stands.
    for (size_t i = 0; i < pattern.size();) {
        auto token = [&](const char* t) { return pattern.compare(i, std::strlen(t), t) == 0; };
        if (token("zzz")) {
            text += twoDigits(ms % 1000, 3);
            i += 3;
        } else if (token("dd")) {
            // Days count from 1, and hours wrap at 24.
            text += twoDigits(ms / 86400000 + 1);
            i += 2;
        } else if (token("hh")) {
            text += twoDigits(ms / 3600000 % 24);
            i += 2;
        } else if (token("nn")) {
            text += twoDigits(ms / 60000 % 60);
            i += 2;
        } else if (token("ss")) {
            text += twoDigits(ms / 1000 % 60);
            i += 2;
        } else {
            text += pattern[i++];
        }
    }
    return text;
}

std::string formatAxisValue(const AxisLabelSettings& settings, const AxisLabelChoice& choice,
                            double value, bool withUnit, bool cursor, const NumberSeparators& seps)
{
    if (std::isnan(value))
        return "-";
    switch (choice.format) {
    case AxisFormat::afNorm: {
        std::string text =
            formatGrouped(value * std::pow(10.0, -choice.exponent), choice.normExtraDecimals, seps);
        if (withUnit)
            text += " " + axisPrefix(choice.exponent) + settings.dimension;
        return text;
    }
    case AxisFormat::afDateTime: {
        if (!cursor)
            return formatTimeOfDay(value, choice.dateTimeFormat);
        const double a = std::fabs(value);
        // Cursor read-outs choose their pattern from the value's own magnitude rather than the
        // window's pattern.
        return formatTimeOfDay(value, a >= 86400 ? "dd/hh:nn" : a > 1 ? "hh:nn:ss" : "nn:ss:zzz");
    }
    case AxisFormat::afDegree: {
        std::string cycle;
        double angle = value;
        if (settings.degreePeriod > 0) {
            // floor puts negative values in cycle 0. With a period of 720, -10 shows as "0:" at
            // 710, and 800 shows as "2:" at 80.
            const double k = std::floor(value / settings.degreePeriod);
            angle = value - k * settings.degreePeriod;
            cycle = std::to_string(static_cast<long long>(k) + 1) + ":";
        }
        const std::string flags =
            cursor ? degreeCursorFlags(std::fabs(angle)) : choice.degreeFormat;
        return cycle + FormatDegrees(flags, angle, seps.decimal);
    }
    }
    return {};
}

} // namespace rizud
