// The knob's series generation, value texts and selection rules, without a widget.

#include "numbers/knob_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rizud {
namespace {

// One series case: the dial's lower and upper ends, the step kind, whether the ends are clipped,
// the dial arc in pixels, and the exact values the series must hold in order; the loop below
// copies the first five into a KnobSeriesInput.
struct SeriesCase {
    const char* name;
    double down;
    double up;
    TSeriesStep step;
    bool clip;
    double arc;
    std::vector<double> expected;
};

// Multiplies every mantissa by each power of ten from `from` to `to` inclusive, decade by decade,
// so ({1, 2}, 0, 1) gives 1, 2, 10, 20.
std::vector<double> decades(std::vector<double> mantissas, int from, int to)
{
    std::vector<double> out;
    for (int e = from; e <= to; ++e)
        for (double m : mantissas)
            out.push_back(m * std::pow(10.0, e));
    return out;
}

std::vector<double> concat(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The half-step slack on the bound keeps `to` in the list despite rounding in the running sum:
// range(1, 10, 0.5) gives the 19 values 1, 1.5, ..., 10.
std::vector<double> range(double from, double to, double step)
{
    std::vector<double> out;
    for (double v = from; v <= to + step / 2; v += step)
        out.push_back(v);
    return out;
}

TEST(KnobSeries, GeneratesTheExpectedValues)
{
    const std::vector<SeriesCase> cases = {
        {"1.5 steps clipped at both decade ends", 1, 1000, ssBase1p5, true, 95,
         concat(decades({1, 1.5, 2, 3, 5, 7}, 0, 2), {1000})},
        // 0.5 stays (0.3 is nearer 0.2 than 0.5); 50 goes (70 is nearer 50 than 100).
        {"ends replace near neighbours",
         0.3,
         70,
         ssBase2,
         true,
         95,
         {0.3, 0.5, 1, 2, 5, 10, 20, 70}},
        {"unclipped runs to the values around the ends",
         0.3,
         70,
         ssBase2,
         false,
         95,
         {0.2, 0.5, 1, 2, 5, 10, 20, 50, 100}},
        {"decimal with a coarse top decade", 1, 1000, ssDecimal, true, 95,
         concat(decades({1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 2), {1000})},
        // 9 values below 10, then 10..50 by 2 fits under 95 / 3 entries, by 1 would not.
        {"decimal top decade in a finer unit", 1, 50, ssDecimal, true, 95,
         concat(range(1, 9, 1), range(10, 50, 2))},
        // (10 - 1) / 31 rounds up to the step 0.5.
        {"linear step rounded up to 5", 1, 10, ssLinear, true, 93, range(1, 10, 0.5)},
        {"nothing below zero", 0, 10, ssBase2, true, 95, {}},
        {"nothing for equal ends", 5, 5, ssBase2, true, 95, {}},
        {"nothing without an arc", 1, 10, ssBase2, true, 0, {}},
        {"nothing for a not-a-number end", 1, NAN, ssBase2, true, 95, {}},
    };
    // SCOPED_TRACE names the failing case in every assertion inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KnobSeriesInput input;
        input.down = c.down;
        input.up = c.up;
        input.step = c.step;
        input.clip = c.clip;
        input.arcPixels = c.arc;
        const KnobSeries s = buildKnobSeries(input);
        // The size is asserted first, so the loop below never indexes past either vector.
        ASSERT_EQ(s.values.size(), c.expected.size());
        // The tolerance is relative, one part in 1e12 of the expected value; none of the expected
        // values here are zero.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(s.values[i], c.expected[i], c.expected[i] * 1e-12) << "entry " << i;
    }
}

// The step is left at its default here, and the series must report a concrete kind rather than
// ssAuto.
TEST(KnobSeries, AutomaticKindFitsTheDialAndRises)
{
    struct Case {
        double down, up, arc;
    };
    for (const Case c : {Case{0.001, 1000, 95}, Case{1, 10, 95}, Case{1, 100, 300},
                         Case{50, 500000, 95}, Case{0.2, 0.25, 40}}) {
        SCOPED_TRACE(testing::Message() << c.down << ".." << c.up << " arc " << c.arc);
        KnobSeriesInput input;
        input.down = c.down;
        input.up = c.up;
        input.arcPixels = c.arc;
        const KnobSeries s = buildKnobSeries(input);
        EXPECT_NE(s.kind, ssAuto);
        ASSERT_GE(s.values.size(), 2u);
        // Roughly one entry per three pixels of arc: for an arc of 95, fewer than 95 / 3 + 2 ≈
        // 33.7 entries, so at most 33.
        EXPECT_LT(static_cast<double>(s.values.size()), c.arc / 3 + 2);
        // Both ends must come out exactly as given, even for odd ends such as 0.2..0.25.
        EXPECT_DOUBLE_EQ(s.values.front(), c.down);
        EXPECT_DOUBLE_EQ(s.values.back(), c.up);
        for (size_t i = 1; i < s.values.size(); ++i)
            EXPECT_LT(s.values[i - 1], s.values[i]);
    }
}

// The expected value is d / 1000 rounded down to a power of ten: 5 gives 0.005, then 0.001; 999
// gives 0.999, then 0.1; 0 gives 0.
TEST(KnobSeries, LowerValueIsThePowerOfTenAtOrBelowAThousandth)
{
    struct Case {
        double d, expected;
    };
    for (const Case c : {Case{5, 0.001}, Case{1000, 1}, Case{0.5, 0.0001}, Case{30, 0.01},
                         Case{999, 0.1}, Case{0, 0}}) {
        SCOPED_TRACE(c.d);
        // For d = 0 the tolerance is itself zero, so the result must be exactly 0.
        EXPECT_NEAR(knobLowerValue(c.d), c.expected, c.expected * 1e-12);
    }
}

// The dimension decides where the unit "В" appears: ldNone never shows it, ldWithoutPrefix shows
// it only when no prefix is shown (so "-2В" but "2К"), and ldAlways places it after the prefix
// ("2КВ").
TEST(KnobSeries, TextsCarryPrefixSignAndUnit)
{
    struct Case {
        double value;
        TSeriesSign sign;
        TLabelDimension dimension;
        int baseExp;
        const char* decimal;
        const char* label;
    };
    const std::vector<Case> cases = {
        {0.05, ssReal, ldNone, 0, ",", "50м"},
        {1500, ssReal, ldNone, 0, ",", "1,5К"},
        {1500, ssReal, ldNone, 0, ".", "1.5К"},
        {2, ssPositive, ldAlways, 0, ".", "+2В"},
        {2, ssNegative, ldWithoutPrefix, 0, ".", "-2В"},
        {2000, ssReal, ldWithoutPrefix, 0, ".", "2К"},
        {2000, ssReal, ldAlways, 0, ".", "2КВ"},
        {5, ssReal, ldNone, -3, ".", "5м"},
        {1e-16, ssReal, ldAlways, 0, ".", "0В"},
        {NAN, ssReal, ldNone, 0, ".", "-"},
    };
    for (const auto& c : cases) {
        KnobTextStyle style;
        style.sign = c.sign;
        style.dimension = c.dimension;
        style.baseExp = c.baseExp;
        style.unit = "В";
        style.decimalSep = c.decimal;
        EXPECT_EQ(knobLabel(c.value, style), c.label) << c.value;
    }
}

// With the default sign and an empty main pattern, the hint is the value with a ± sign and the
// unit.
TEST(KnobSeries, HintsFollowTheirPatterns)
{
    KnobTextStyle style;
    style.unit = "Гц";
    style.hintMain = "";
    EXPECT_EQ(knobHint(250, style), "±250Гц");
    style.sign = ssNatural;
    // With one "%s", only the value is filled in and no unit is appended; the inverted text has no
    // place to go.
    style.hintMain = "Частота %s";
    style.hintInvert = "(период %sс)";
    EXPECT_EQ(knobHint(250, style), "Частота 250");
    style.hintMain = "Частота %sГц %s";
    // The second "%s" receives the inverted pattern filled with 1 / 250 = 0.004 s, which is shown
    // as "4м".
    EXPECT_EQ(knobHint(250, style), "Частота 250Гц (период 4мс)");
    // No reciprocal of nothing; a caption with "%s" in it is not read as a pattern.
    EXPECT_EQ(knobHint(0, style), "Частота 0Гц ");
    style.hintMain = "100%% %s";
    EXPECT_EQ(knobHint(1, style), "100% 1");
}

TEST(KnobSeries, HintsTakeNumberedPlaces)
{
    KnobTextStyle style;
    style.sign = ssNatural;
    style.hintInvert = "(период %1с)";
    style.hintMain = "Частота %1Гц %2";
    EXPECT_EQ(knobHint(250, style), "Частота 250Гц (период 4мс)");
    // Numbered places may come in any order and repeat; one without an argument stays empty.
    style.hintMain = "%2 = 1 / %1 (%1) %3";
    EXPECT_EQ(knobHint(250, style), "(период 4мс) = 1 / 250 (250) ");
}

// A min or max of 0 leaves that side unbounded, judging by the cases: "below the enabled" only
// enables entries of 4 and above, so the value 1 lands on 5.
TEST(KnobSeries, NearestEnabledEntry)
{
    TSeriesValues rising;
    for (double v : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        rising.emplace_back();
        rising.back().value = v;
    }
    // The same entries in falling order: every case must give the same value whichever way the
    // series runs.
    TSeriesValues falling(rising.rbegin(), rising.rend());
    struct Case {
        const char* name;
        double value, min, max, expected;
    };
    const std::vector<Case> cases = {
        {"exact", 5, 0, 0, 5},
        {"nearer below", 3, 0, 0, 2},
        {"tie to larger", 3.5, 0, 0, 5},
        {"below all", 0.1, 0, 0, 1},
        {"above all", 99, 0, 0, 20},
        {"below the enabled", 1, 4, 0, 5},
        {"above the enabled", 20, 0, 6, 5},
        {"none", 0, 0, 0, 0},
        {"empty range", 5, 30, 0, 0},
    };
    for (const auto& series : {rising, falling}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const int i = nearestEntry(series, enabledRange(series, c.min, c.max), c.value);
            // A negative index is mapped to 0, a value no entry holds, so an expected 0 means that
            // no entry was found.
            EXPECT_EQ(i < 0 ? 0.0 : series[i].value, c.expected);
        }
    }
}

} // namespace
} // namespace rizud
