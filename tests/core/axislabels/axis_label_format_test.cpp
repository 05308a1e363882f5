// Axis label exponents, steps, patterns and texts for the three label formats, worked out by
// hand from the rules.

#include "axislabels/axis_label_format.h"
#include "axislabels/axis_label_step.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// Decimal point and comma thousands separator, as the "1,234.5" expectation below shows.
const NumberSeparators kSeps{".", ","};

// Every test uses this time axis, named "Время" with unit "с". The expected titles are built from
// these two strings.
AxisLabelSettings timeAxis(AxisFormat format)
{
    AxisLabelSettings s;
    s.format = format;
    s.name = "Время";
    s.dimension = "с";
    return s;
}

TEST(AxisLabelStep, Rules)
{
    struct Case {
        double (*rule)(double);
        double span;
        double increment;
    };
    // Each increment is a ladder value divided by 20. For example, span 0.7 gives 0.5 / 20 =
    // 0.025, and 0.34 drops to 0.2 / 20. For time of day, from 3600 s on, the step is a whole
    // number of hours or days instead.
    const Case cases[] = {
        {normLabelStep, 0.004, 0.005 / 20},
        {normLabelStep, 1, 1.0 / 20},
        {normLabelStep, 0.7, 0.5 / 20},
        {normLabelStep, 0.35, 0.5 / 20},
        {normLabelStep, 0.34, 0.2 / 20},
        {normLabelStep, 7.5, 10.0 / 20},
        {normLabelStep, 7.4, 5.0 / 20},
        {normLabelStep, 1500, 2000.0 / 20},
        // Time of day: sexagesimal from a second, whole hours and days from an hour.
        {dateTimeLabelStep, 0.5, 0.5 / 20},
        {dateTimeLabelStep, 1, 1.0 / 20},
        {dateTimeLabelStep, 4.9, 5.0 / 20},
        {dateTimeLabelStep, 5, 5.0 / 20},
        {dateTimeLabelStep, 299, 300.0 / 20},
        {dateTimeLabelStep, 300, 300.0 / 20},
        {dateTimeLabelStep, 40, 30.0 / 20},
        {dateTimeLabelStep, 3599, 3600.0 / 20},
        {dateTimeLabelStep, 3600, 300},
        {dateTimeLabelStep, 86399, 3600},
        {dateTimeLabelStep, 86400, 10800},
        {dateTimeLabelStep, 172800, 21600},
        {dateTimeLabelStep, 1e7, 86400},
        // Degrees: seconds of arc below 3, the ladder above, repeated in thousands.
        {degreeLabelStep, 2, 3600.0 / 20 / 3600},
        {degreeLabelStep, 3, 0.25},
        {degreeLabelStep, 720, 60},
        {degreeLabelStep, 1440, 120},
        {degreeLabelStep, 5000, 250},
        {degreeLabelStep, 6000, 500},
    };
    // The tolerance of 1e-9 relative covers rounding in the divided ladder values and is far too
    // small to accept a neighbouring step.
    for (const Case& c : cases)
        EXPECT_NEAR(c.rule(c.span), c.increment, c.increment * 1e-9) << "span " << c.span;
}

TEST(AxisLabelFormat, ExponentChoice)
{
    struct Case {
        double span;
        int expMin, expMax, exponent;
    };
    // Exponents are multiples of 3. 1000 stays at 0 while 1001 moves to 3, a negative span behaves
    // like its magnitude, 2e-13 stops at expMin -12, and a zero span gives 0.
    const Case cases[] = {
        {0.004, -12, 12, -3}, {1, -12, 12, -3},      {1000, -12, 12, 0},    {1001, -12, 12, 3},
        {0.999, -12, 12, -3}, {-0.004, -12, 12, -3}, {2e-13, -12, 12, -12}, {0.004, 0, 12, 0},
        {5e6, -12, 3, 3},     {4e-6, -4, 12, -6},    {0, -12, 12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axisExponent(c.span, c.expMin, c.expMax), c.exponent) << c.span;
}

TEST(AxisLabelFormat, WindowsAndTexts)
{
    struct Case {
        AxisFormat format;
        double start, end;
        double value;
        bool withUnit, cursor;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        // Milliseconds for a 4 ms window.
        {AxisFormat::afNorm, 0, 0.004, 0.004, false, false, "4", "Время, мс"},
        {AxisFormat::afNorm, 0, 0.004, 0.00125, true, false, "1.25 мс", "Время, мс"},
        {AxisFormat::afNorm, -0.004, 0, -0.002, false, false, "-2", "Время, мс"},
        {AxisFormat::afNorm, 0, 5000, 1234, true, false, "1.234 Кс", "Время, Кс"},
        {AxisFormat::afNorm, 0, 900, 123.4567, false, false, "123.457", "Время, с"},
        // Time of day: seconds below 300 s, milliseconds below 5 s, the day above a day.
        {AxisFormat::afDateTime, 0, 4.9, 3725.25, false, false, "01:02:05:250", "Время"},
        {AxisFormat::afDateTime, 0, 5, 3725.25, false, false, "01:02:05", "Время"},
        {AxisFormat::afDateTime, 0, 299, 59, false, false, "00:00:59", "Время"},
        {AxisFormat::afDateTime, 0, 300, 59, false, false, "00:00", "Время"},
        {AxisFormat::afDateTime, 0, 86400, 86400, false, false, "00:00", "Время"},
        {AxisFormat::afDateTime, 0, 172800, 90000, false, false, "02/01:00", "Время"},
        {AxisFormat::afDateTime, -10, -2, -3.5, false, false, "-00:00:03", "Время"},
        {AxisFormat::afDateTime, -4, 0, -3725.25, false, false, "-01:02:05:250", "Время"},
        // Cursor read-outs of time go by the value.
        {AxisFormat::afDateTime, 0, 10, 86400, false, true, "02/00:00", "Время"},
        {AxisFormat::afDateTime, 0, 10, 61.5, false, true, "00:01:01", "Время"},
        {AxisFormat::afDateTime, 0, 10, 1, false, true, "00:01:000", "Время"},
        {AxisFormat::afDateTime, 0, 10, -0.25, false, true, "-00:00:250", "Время"},
    };
    for (const Case& c : cases) {
        const AxisLabelSettings s = timeAxis(c.format);
        // applyAxisWindow chooses format, exponent and title from the window alone, and
        // formatAxisValue formats one value with that choice. As a result, the same value reads
        // differently in different windows, as 3725.25 does for spans 4.9 and 5.
        const AxisLabelChoice choice = applyAxisWindow(s, c.start, c.end);
        EXPECT_EQ(formatAxisValue(s, choice, c.value, c.withUnit, c.cursor, kSeps), c.text)
            << c.start << ".." << c.end << " value " << c.value;
        EXPECT_EQ(choice.title, c.title) << c.start << ".." << c.end;
    }
}

TEST(AxisLabelFormat, DecimalsFollowTheStep)
{
    AxisLabelSettings s = timeAxis(AxisFormat::afNorm);
    s.expMin = s.expMax = 0;
    AxisLabelChoice choice = applyAxisWindow(s, 0, 0.0002); // step 0.00001
    EXPECT_EQ(choice.normExtraDecimals, 2);
    // With expMin and expMax both 0, values stay in plain units. The text keeps the step's five
    // decimals, so 0.000123 is cut to 0.00012.
    EXPECT_EQ(formatAxisValue(s, choice, 0.000123, false, false, kSeps), "0.00012");
    // Large values get the thousands separator from kSeps, and trailing zeros are not padded out
    // to the step's decimals.
    EXPECT_EQ(formatAxisValue(s, choice, 1234.5, false, false, kSeps), "1,234.5");
    s.normAutoFormat = false;
    choice = applyAxisWindow(s, 0, 0.0002);
    // Without normAutoFormat the step adds no decimals, so 0.000123 prints as 0.
    EXPECT_EQ(formatAxisValue(s, choice, 0.000123, false, false, kSeps), "0");
}

TEST(AxisLabelFormat, JumpToTimeOfDayBySpan)
{
    AxisLabelSettings s = timeAxis(AxisFormat::afNorm);
    s.enableJmpTime = true;
    s.rangeJmpTime = 300;
    // The jump depends on the span, not the start. 0..299 stays normal, while 100..400 spans 300
    // and switches to time of day, with a step of 300 / 20 = 15 s and a title without a unit.
    const AxisLabelChoice below = applyAxisWindow(s, 0, 299);
    EXPECT_EQ(below.format, AxisFormat::afNorm);
    EXPECT_EQ(below.title, "Время, с");
    const AxisLabelChoice from = applyAxisWindow(s, 100, 400);
    EXPECT_EQ(from.format, AxisFormat::afDateTime);
    EXPECT_EQ(from.title, "Время");
    EXPECT_EQ(from.increment, 15);
    EXPECT_EQ(formatAxisValue(s, from, 3600, false, false, kSeps), "01:00");
    s.enableJmpTime = false;
    EXPECT_EQ(applyAxisWindow(s, 100, 400).format, AxisFormat::afNorm);
}

TEST(AxisLabelFormat, Degrees)
{
    struct Case {
        double period;
        double start, end;
        double value;
        bool cursor;
        const char* text;
    };
    // With a period of 720, a value becomes a count starting at 1 and an angle within the period:
    // 900 = 720 + 180 gives 2:180°, and -10 = -720 + 710 gives 0:710°. Without a period, large
    // spans use К and small ones use minutes and seconds of arc.
    const Case cases[] = {
        {720, 0, 720, 0, false, "1:0°"},        {720, 0, 720, 720, false, "2:0°"},
        {720, 0, 720, 900, false, "2:180°"},    {720, 0, 720, -10, false, "0:710°"},
        {0, 0, 7200, 7200, false, "7.2К°"},     {0, 0, 14, 10.5, false, "10°30'"},
        {0, 0, 0.2, 0.5, false, "30'00\""},     {0, 0, 720, 0.0001, false, "0°"},
        {0, 0, 720, 200.4, true, "200°"},       {0, 0, 720, 10.5, true, "10°30'"},
        {0, 0, 720, -10.5, true, "-10°30'"},    {0, 0, 720, 0.5, true, "30'00\""},
        {720, 0, 720, 730.5, true, "2:10°30'"},
    };
    for (const Case& c : cases) {
        AxisLabelSettings s = timeAxis(AxisFormat::afDegree);
        s.degreePeriod = c.period;
        // The cursor case for 10.5 keeps minutes of arc even in a 720° window, while a cursor at
        // 200.4 still shows whole degrees.
        const AxisLabelChoice choice = applyAxisWindow(s, c.start, c.end);
        EXPECT_EQ(formatAxisValue(s, choice, c.value, false, c.cursor, kSeps), c.text)
            << c.start << ".." << c.end << " value " << c.value;
        EXPECT_EQ(choice.title, "Время");
    }
}

} // namespace
} // namespace rizud
