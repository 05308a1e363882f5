#pragma once
// The bottom axis' label formats of the navigation bar: decimal with a prefix exponent, time of
// day, and degrees with an optional cycle number. Pure functions: the bar keeps the settings and
// the choice, and asks these for texts.

#include "numbers/eng_format.h"

#include <string>

namespace rizud {

enum class AxisFormat { afNorm, afDateTime, afDegree };

// The bar's properties that decide the labels.
struct AxisLabelSettings {
    AxisFormat format = AxisFormat::afNorm;
    bool normAutoFormat = true;
    int expMin = -12; // taken down to a multiple of 3
    int expMax = 12;
    double degreePeriod = 0; // > 0: labels restart with a cycle number after each period
    bool enableJmpTime = false;
    double rangeJmpTime = 0; // span from which afDateTime replaces afNorm
    std::string name;
    std::string dimension;
};

// What applying a window chose.
struct AxisLabelChoice {
    AxisFormat format = AxisFormat::afNorm; // the one in use (EnableJmpTime may switch)
    int exponent = 0;                       // multiple of 3, for afNorm
    int normExtraDecimals = 0;              // afNorm decimals beyond three (0..3)
    std::string dateTimeFormat = "hh:nn:ss";
    std::string degreeFormat = "dm";
    double increment = 0;
    std::string title;

    bool operator==(const AxisLabelChoice&) const = default;
};

// Decimal prefix of a multiple-of-3 exponent -12 .. 12 ("" for 0 and anything else).
std::string axisPrefix(int exponent);
// The smallest multiple of 3 in [expMin, expMax] that brings span into [1, 1000].
int axisExponent(double span, int expMin, int expMax);
// The format in use for a window span.
AxisFormat effectiveAxisFormat(const AxisLabelSettings& settings, double span);
// Chooses exponent, formats, increment and title for the window start .. end.
AxisLabelChoice applyAxisWindow(const AxisLabelSettings& settings, double start, double end);
// A label (cursor = false) or cursor read-out (cursor = true) of value; withUnit adds the unit
// to decimal values.
std::string formatAxisValue(const AxisLabelSettings& settings, const AxisLabelChoice& choice,
                            double value, bool withUnit, bool cursor,
                            const NumberSeparators& seps = userNumberSeparators());
// Seconds as time of day with the tokens dd (day, 1 = the first), hh, nn, ss, zzz.
std::string formatTimeOfDay(double seconds, const std::string& pattern);

} // namespace rizud
