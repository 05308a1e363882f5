#pragma once
// The knob's series of discrete values: generation from a lower and an upper value, value
// texts and hints, and selection by value. Pure functions, so that they run without a widget.

#include <string>
#include <vector>

namespace rizud {

enum TSeriesStep { ssAuto, ssLinear, ssDecimal, ssBase2, ssBase1p5, ssBase1p33, ssBase1p25 };
enum TSeriesSign { ssReal, ssPositive, ssNegative, ssNatural };
enum TLabelDimension { ldNone, ldWithoutPrefix, ldAlways };

struct TSeriesValue {
    double value = 0;
    std::string caption;
    bool labelled = false;
    std::string hint;
    int labelOffsetX = 0;
    int labelOffsetY = 0;
    int labelX = 0; // computed top-left of the label
    int labelY = 0;
    double angle = 0; // radians
    int code = 0;     // value / unit when whole, else 0 (automatic series only)
};
using TSeriesValues = std::vector<TSeriesValue>;

// What an automatic series is built from.
struct KnobSeriesInput {
    double down = 0.001;
    double up = 1000;
    TSeriesStep step = ssAuto;
    bool clip = true;
    double arcPixels = 0; // angle span in radians times the tick radius
};

// The generated values in ascending order with their labelling codes; kind is the step used
// (never ssAuto). Empty when the input allows no series.
struct KnobSeries {
    TSeriesStep kind = ssBase2;
    std::vector<double> values;
    std::vector<int> codes;
    double linearStep = 0; // the step of a linear series
    double linearMantissa = 0;
};
KnobSeries buildKnobSeries(const KnobSeriesInput& input);

// Lower end of a knob spanning down to three decades below d: the power of ten at or below
// d / 1000.
double knobLowerValue(double d);

// Value texts. decimalSep is the locale's decimal separator.
struct KnobTextStyle {
    int baseExp = 0;
    TSeriesSign sign = ssReal;
    TLabelDimension dimension = ldNone;
    std::string unit;
    std::string hintMain = "Set %s";
    std::string hintInvert;
    std::string decimalSep = ".";
};
// A value with its decimal prefix; prefixOut receives the prefix alone.
std::string knobNumber(double value, int baseExp, const std::string& decimalSep,
                       std::string* prefixOut = nullptr);
std::string knobLabel(double value, const KnobTextStyle& style);
std::string knobHint(double value, const KnobTextStyle& style);

// Indices of the entries inside the enabled values (a limit of 0 or less is no limit);
// first > last when none is enabled.
struct KnobRange {
    int first = 0;
    int last = -1;
    bool empty() const { return first > last; }
};
KnobRange enabledRange(const TSeriesValues& series, double enableMin, double enableMax);

// The enabled entry nearest to value (ties to the larger value); -1 for 0, an empty series
// or an empty enabled range.
int nearestEntry(const TSeriesValues& series, KnobRange range, double value);

} // namespace rizud
