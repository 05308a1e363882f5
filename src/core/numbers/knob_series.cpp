/*
 * Builds the discrete values of a knob dial and writes their texts. buildKnobSeries takes a lower
 * and an upper value and an arc length, then generates candidates in one of three ways: linear
 * steps, decimal multiples, or a geometric mantissa table per decade. When the step is ssAuto it
 * first picks the kind by counting values. It then either pins the ends to the exact lower and
 * upper values or replaces a leading zero. The text functions format single values through
 * FormatEngValue, enabledRange and nearestEntry select entries of a built series, and all
 * comparisons share one relative tolerance.
 */
#include "numbers/knob_series.h"

#include "numbers/eng_format.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Relative to the larger magnitude, so the tolerance means the same at 1e-9 as at 1e9.
constexpr double kTolerance = 1e-6;
// Far more entries than any dial can show; keeps absurd inputs from running away.
constexpr size_t kMaxValues = 100000;

bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= kTolerance * std::max(std::fabs(a), std::fabs(b));
}
bool lessOrEqual(double a, double b)
{
    return a <= b || nearlyEqual(a, b);
}
bool lessThan(double a, double b)
{
    return a < b && !nearlyEqual(a, b);
}

double pow10(int e)
{
    return std::pow(10.0, e);
}

// m * 10^e computed so that decimal values such as 0.15 come out as their nearest double.
double scaled(double m, int e)
{
    return e >= 0 ? m * pow10(e) : m / pow10(-e);
}

int floorLog10(double x)
{
    // Needs x > 0. log10 of a power of ten can land just below the whole number, so the floor is
    // corrected: for x = 1000 a raw 2 becomes 3, because 10^3 is nearly equal to x.
    int e = static_cast<int>(std::floor(std::log10(x)));
    if (lessOrEqual(pow10(e + 1), x))
        ++e;
    else if (lessThan(x, pow10(e)))
        --e;
    return e;
}

int wholeCode(double ratio)
{
    // Only whole mantissas get a code: 2.0 gives 2, 1.5 gives 0.
    const double r = std::nearbyint(ratio);
    return std::fabs(ratio - r) <= 0.001 ? static_cast<int>(r) : 0;
}

// One decade's mantissas, ascending from 1. ssBase2 and any kind not listed take 1, 2, 5.
const std::vector<double>& mantissas(TSeriesStep kind)
{
    static const std::vector<double> base2{1, 2, 5};
    static const std::vector<double> base1p5{1, 1.5, 2, 3, 5, 7};
    static const std::vector<double> base1p33{1, 1.2, 1.5, 2, 3, 4, 5, 7};
    static const std::vector<double> base1p25{1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8};
    switch (kind) {
    case ssBase1p5:
        return base1p5;
    case ssBase1p33:
        return base1p33;
    case ssBase1p25:
        return base1p25;
    default:
        return base2;
    }
}

// Candidates run from the last generated value at or below lo to the first at or above hi.
struct Candidates {
    // Parallel to codes; add keeps both the same length.
    std::vector<double> values;
    std::vector<int> codes;
    void add(double value, int code)
    {
        values.push_back(value);
        codes.push_back(code);
    }
    bool full() const { return values.size() >= kMaxValues; }
};

// Mantissa 2, 5 or 10 at or above x's (a mantissa of exactly 1 becomes 2 as well).
double niceStep(double x, double* mantissaOut)
{
    // For x = 0.37: e = -1 and m = 3.7, so the step is 0.5 with mantissa 5. For x = 0.9: m = 9
    // gives mantissa 10 and step 1.
    const int e = floorLog10(x);
    const double m = x / pow10(e);
    const double nice = lessOrEqual(m, 2) ? 2 : (lessOrEqual(m, 5) ? 5 : 10);
    *mantissaOut = nice;
    return scaled(nice, e);
}

Candidates linearCandidates(double lo, double hi, double step, double mantissa)
{
    Candidates c;
    // Values are built as k * mantissa scaled by 10^e. Example: lo = 0.3, hi = 2.2, step 0.5,
    // mantissa 5 gives stepExp -1, first k = 0, and values 0, 0.5, 1, 1.5, 2, 2.5 with codes 0 to
    // 5.
    const int stepExp = floorLog10(step / mantissa);
    // The tolerance keeps lo lying on a multiple (a quotient like 2.9999999) from starting one
    // multiple too low.
    const double first = std::floor(lo / step + kTolerance);
    for (double k = first; !c.full(); k += 1) {
        const double value = scaled(k * mantissa, stepExp);
        c.add(value, static_cast<int>(k));
        if (lessOrEqual(hi, value))
            break;
    }
    return c;
}

Candidates geometricCandidates(double lo, double hi, TSeriesStep kind)
{
    const auto& table = mantissas(kind);
    Candidates c;
    int e = floorLog10(lo);
    size_t i = 0;
    // Starts at the largest mantissa at or below lo in lo's decade. For base 2 with lo = 3.5 and
    // hi = 12 this gives 2, 5, 10, 20 with codes 2, 5, 1, 2; the code is the mantissa, not the
    // value.
    while (i + 1 < table.size() && lessOrEqual(scaled(table[i + 1], e), lo))
        ++i;
    while (!c.full()) {
        const double value = scaled(table[i], e);
        c.add(value, wholeCode(table[i]));
        if (lessOrEqual(hi, value))
            break;
        if (++i == table.size()) {
            i = 0;
            ++e;
        }
    }
    return c;
}

// Whole multiples of `unit` (a decade's unit) from the first at or below `from` up to the
// first at or above `to`, or up to the next decade when that comes first.
void addMultiples(Candidates& c, double from, double to, double unit, double decadeEnd)
{
    // k is at least 1. The loop stops before the multiple equal to decadeEnd, leaving that value
    // to the next decade: from = 3.5 with unit 1 gives 3 to 9.
    double k = std::max(1.0, std::floor(from / unit + kTolerance));
    while (!c.full()) {
        const double value = k * unit;
        c.add(value, static_cast<int>(k));
        if (lessOrEqual(to, value) || lessOrEqual(decadeEnd, (k + 1) * unit))
            return;
        k += 1;
    }
}

Candidates decimalCandidates(double lo, double hi, double maxCount)
{
    Candidates c;
    const int topExp = floorLog10(hi);
    const double top = pow10(topExp);
    int e = floorLog10(lo);
    // Decades below hi's decade use their own power of ten as the unit, and only the first starts
    // from lo. lo = 1, hi = 1000 gives 1 to 9, then 10 to 90.
    for (; e < topExp && !c.full(); ++e) {
        const double from = c.values.empty() ? lo : pow10(e);
        addMultiples(c, from, hi, pow10(e), pow10(e + 1));
        if (lessOrEqual(hi, c.values.back()))
            return c;
    }
    // The top decade may run with a finer unit when the dial has room for it.
    const double from = c.values.empty() ? lo : top;
    const double before = static_cast<double>(c.values.size());
    double unit = top;
    // Takes the first of a tenth, a fifth or a half of the top unit whose total stays under
    // maxCount, else the whole unit. Continuing with maxCount 100: a unit of 10 would make 18 + 91
    // = 109 values, a unit of 20 makes 18 + 46 = 64. So 100 to 1000 runs in steps of 20 with codes
    // 5 to 50.
    for (double fraction : {0.1, 0.2, 0.5}) {
        const double u = top * fraction;
        const double count = std::ceil((hi - from) / u - kTolerance) + 1;
        if (before + count < maxCount) {
            unit = u;
            break;
        }
    }
    double k = std::max(1.0, std::floor(from / unit + kTolerance));
    while (!c.full()) {
        const double value = k * unit;
        c.add(value, static_cast<int>(k));
        if (lessOrEqual(hi, value))
            break;
        k += 1;
    }
    return c;
}

Candidates candidates(TSeriesStep kind, double lo, double hi, double maxCount, double step,
                      double mantissa)
{
    switch (kind) {
    case ssLinear:
        return linearCandidates(lo, hi, step, mantissa);
    case ssDecimal:
        return decimalCandidates(lo, hi, maxCount);
    default:
        return geometricCandidates(lo, hi, kind);
    }
}

// Puts lo and hi at the ends; a generated value next to an end goes when the end is nearer
// to it than to the generated value beyond that end.
void clipToEnds(Candidates& c, double lo, double hi)
{
    // Needs a non-empty list starting at or below lo, as the generators give. Example: for 2, 5,
    // 10, 20 with lo = 3.5 and hi = 12, the value 5 stays because it is no nearer lo (1.5) than 2
    // is (1.5). The value 10 goes because 12 is 2 from 10 but 8 from 20. The result is 3.5, 5, 12
    // with codes 0, 5, 0.
    const auto& g = c.values;
    const size_t n = g.size();
    std::vector<double> values{lo};
    // An end keeps a generated code only when a generated value coincides with it.
    std::vector<int> codes{nearlyEqual(g.front(), lo) ? c.codes.front() : 0};
    size_t begin = 1;
    while (begin < n && lessOrEqual(g[begin], lo))
        ++begin;
    size_t end = n - 1; // one past the last interior value
    while (end > begin && lessOrEqual(hi, g[end - 1]))
        --end;
    if (begin < end && !nearlyEqual(g[begin - 1], lo) && g[begin] - lo < lo - g[begin - 1])
        ++begin;
    if (begin < end && !nearlyEqual(g[end], hi) && hi - g[end - 1] < g[end] - hi)
        --end;
    for (size_t i = begin; i < end; ++i) {
        values.push_back(g[i]);
        codes.push_back(c.codes[i]);
    }
    values.push_back(hi);
    codes.push_back(nearlyEqual(g.back(), hi) ? c.codes.back() : 0);
    c.values = std::move(values);
    c.codes = std::move(codes);
}

} // namespace

KnobSeries buildKnobSeries(const KnobSeriesInput& input)
{
    KnobSeries series;
    const double lo = std::min(input.down, input.up);
    const double hi = std::max(input.down, input.up);
    // lo must be positive because its logarithm is taken. The range must also not collapse to one
    // value, and NaN fails these tests as well.
    if (!(lo > 0) || !std::isfinite(hi) || nearlyEqual(lo, hi) || !(input.arcPixels > 0))
        return series;
    // At most one value per three pixels of arc.
    const double maxCount = input.arcPixels / 3;
    if (maxCount < 1)
        return series;

    const double decades = std::log10(hi / lo);
    double mantissa = 0;
    const double step = niceStep((hi - lo) / maxCount, &mantissa);
    // Counts for the automatic choice. Linear is excluded beyond two decades, decimal is built and
    // clipped to get its exact count, and geometric kinds are estimated from the ratio hi / lo.
    auto kindCount = [&](TSeriesStep kind) -> double {
        switch (kind) {
        case ssLinear:
            return decades > 2 ? -1 : (hi - lo) / step + 1;
        case ssDecimal: {
            Candidates c = decimalCandidates(lo, hi, maxCount);
            if (input.clip)
                clipToEnds(c, lo, hi);
            return static_cast<double>(c.values.size());
        }
        case ssBase2:
            return decades / std::log10(2.0);
        case ssBase1p5:
            return decades / std::log10(1.5);
        case ssBase1p33:
            return decades / std::log10(1.33);
        default:
            return decades / std::log10(1.25);
        }
    };

    TSeriesStep kind = input.step;
    if (kind == ssAuto) {
        kind = ssBase2;
        double best = 0;
        // Kinds reaching maxCount are skipped, and otherwise the largest count wins. Over a wide
        // range, though, a kind dense enough is taken even with fewer values, so the last such
        // kind in this order wins. With lo = 1, hi = 1000 and 300 pixels, decimal (64, above 50)
        // is taken first. Bases 1.5, 1.33 and 1.25 (about 17, 24, 31, all above 15) then replace
        // it in turn.
        for (TSeriesStep k : {ssLinear, ssDecimal, ssBase2, ssBase1p5, ssBase1p33, ssBase1p25}) {
            const double count = kindCount(k);
            if (count >= maxCount)
                continue;
            // Relies on the enum order: every kind from ssBase2 on is geometric.
            const bool geometric = k >= ssBase2;
            const bool wide = geometric ? decades >= std::log10(75.0)
                                        : (k == ssDecimal && decades >= std::log10(25.0));
            const double enough = geometric ? 15 : 20;
            if (wide && (count > input.arcPixels / 6 || count > enough)) {
                kind = k;
                best = count;
            } else if (count > best) {
                kind = k;
                best = count;
            }
        }
    }

    Candidates c = candidates(kind, lo, hi, maxCount, step, mantissa);
    if (input.clip) {
        clipToEnds(c, lo, hi);
    } else if (!c.values.empty() && c.values.front() == 0) {
        c.values.front() = lo;
    }
    series.kind = kind;
    series.values = std::move(c.values);
    series.codes = std::move(c.codes);
    if (kind == ssLinear) {
        series.linearStep = step;
        series.linearMantissa = mantissa;
    }
    return series;
}

double knobLowerValue(double d)
{
    if (!(d > 0) || !std::isfinite(d))
        return 0;
    // d = 0.5 gives floorLog10(0.0005) = -4, so 0.0001. Zero, negative, NaN or infinite d give 0.
    return pow10(floorLog10(d / 1000));
}

std::string knobNumber(double value, int baseExp, const std::string& decimalSep,
                       std::string* prefixOut)
{
    // Cleared first so the early returns leave no stale prefix.
    if (prefixOut)
        prefixOut->clear();
    if (std::isnan(value))
        return "-";
    if (std::fabs(value) < 1e-15)
        return "0";
    std::string prefix;
    std::string number = FormatEngValue(value, baseExp, -3, 1e-15, "", &prefix, decimalSep);
    if (prefixOut)
        *prefixOut = prefix;
    // Either the whole text, or the number with the prefix handed back apart.
    return number + (prefixOut ? "" : prefix);
}

std::string knobLabel(double value, const KnobTextStyle& style)
{
    std::string prefix;
    std::string text = knobNumber(value, style.baseExp, style.decimalSep, &prefix) + prefix;
    // Only ssPositive and ssNegative add a sign here; ssReal gets its ± only in knobHint.
    if (style.sign == ssPositive)
        text = "+" + text;
    else if (style.sign == ssNegative)
        text = "-" + text;
    // With ldWithoutPrefix, a prefixed label stands without its unit.
    if (style.dimension == ldAlways || (style.dimension == ldWithoutPrefix && prefix.empty()))
        text += style.unit;
    return text;
}

namespace {

std::string signed_(const std::string& number, TSeriesSign sign)
{
    switch (sign) {
    case ssReal:
        return "±" + number;
    case ssPositive:
        return "+" + number;
    case ssNegative:
        return "-" + number;
    default:
        return number;
    }
}

// Puts the arguments in place of successive "%s", or of "%1".."%9" by number; "%%" gives "%".
// The pattern is ours, the arguments are never read as patterns.
std::string substitute(const std::string& pattern, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    // "%2 (%s)" with {"5", "0.2"} gives "0.2 (5)". The %s counter is separate from numbered
    // references, a missing argument writes nothing, and a '%' before any other character or at
    // the end is copied.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 's') {
                if (next < args.size())
                    out += args[next];
                ++next;
                ++i;
                continue;
            }
            if (pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
                const size_t number = size_t(pattern[i + 1] - '1');
                if (number < args.size())
                    out += args[number];
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace

std::string knobHint(double value, const KnobTextStyle& style)
{
    const std::string text =
        signed_(knobNumber(value, style.baseExp, style.decimalSep), style.sign);
    // The unit is added only when there is no hintMain pattern.
    if (style.hintMain.empty())
        return text + style.unit;
    std::string inverted;
    if (!style.hintInvert.empty()) {
        // The inverse is written with the negated unit exponent. For 0 the inverted text stays
        // empty.
        const double reciprocal = 1 / value;
        if (std::isfinite(reciprocal) && value != 0)
            inverted = substitute(
                style.hintInvert,
                {signed_(knobNumber(reciprocal, -style.baseExp, style.decimalSep), style.sign)});
    }
    // The number is argument 1 and the inverse argument 2, so "%s Hz (%s)" fills both.
    return substitute(style.hintMain, {text, inverted});
}

KnobRange enabledRange(const TSeriesValues& series, double enableMin, double enableMax)
{
    // Starts inverted, so it stays empty when no entry passes. lessThan lets a value within
    // tolerance of a limit count as enabled.
    KnobRange range{static_cast<int>(series.size()), -1};
    for (int i = 0; i < static_cast<int>(series.size()); ++i) {
        const double v = series[i].value;
        if (enableMin > 0 && lessThan(v, enableMin))
            continue;
        if (enableMax > 0 && lessThan(enableMax, v))
            continue;
        range.first = std::min(range.first, i);
        range.last = std::max(range.last, i);
    }
    return range;
}

int nearestEntry(const TSeriesValues& series, KnobRange range, double value)
{
    if (value == 0 || std::isnan(value) || range.empty() || series.empty())
        return -1;
    int lower = -1; // the largest value at or below, and the smallest at or above
    int upper = -1;
    for (int i = range.first; i <= range.last; ++i) {
        const double v = series[i].value;
        // For 3 between entries 2 and 4 both gaps are 1; the strict < fails and 4 is chosen. An
        // exact match makes lower and upper the same entry.
        if (v <= value && (lower < 0 || v > series[lower].value))
            lower = i;
        if (v >= value && (upper < 0 || v < series[upper].value))
            upper = i;
    }
    if (lower < 0)
        return upper;
    if (upper < 0)
        return lower;
    return value - series[lower].value < series[upper].value - value ? lower : upper;
}

} // namespace rizud
