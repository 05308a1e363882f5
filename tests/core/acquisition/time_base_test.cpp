/*
 * Tests the time-base helpers with tables of rows checked against exact expected results. The
 * helpers cover the highest sample rate for each mode and count of enabled channels, and the
 * length and pre-trigger limits. They also cover how a typed number is checked against a range
 * with a fallback value, the spin-box step and decimal places, and the period of a rate divided
 * down by a whole divider. SCOPED_TRACE or streamed context names the row that fails.
 */
#include "acquisition/time_base.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(TimeBase, RateAndLengthMaximaByEnabledChannels)
{
    struct Row {
        int on;
        double oscRate;
        int64_t length;
        int64_t preTrigger;
        double recRate;
    };
    // In recorder mode the rate is 500000 divided by the channel count in every row, e.g. 5
    // channels give 100000. The oscilloscope rate, record length and pre-trigger fall in steps
    // shared by groups of counts instead.
    const Row rows[] = {
        {1, 2000000, 262144, 32000, 500000},    {2, 1000000, 131072, 16000, 250000},
        {3, 250000, 65536, 8000, 500000 / 3.0}, {4, 250000, 65536, 8000, 125000},
        {5, 125000, 32768, 4000, 100000},       {6, 125000, 32768, 4000, 500000 / 6.0},
        {7, 125000, 32768, 4000, 500000 / 7.0}, {8, 125000, 32768, 4000, 62500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.on);
        EXPECT_DOUBLE_EQ(maxRateFor(mmOsc, r.on), r.oscRate);
        EXPECT_DOUBLE_EQ(maxRateFor(mmFrame, r.on), r.oscRate);
        EXPECT_DOUBLE_EQ(maxRateFor(mmRec, r.on), r.recRate);
        const TimeBaseLimits l = timeBaseLimits(mmOsc, r.on, 1000000);
        EXPECT_EQ(l.length.min, 100);
        EXPECT_EQ(l.length.max, r.length);
        EXPECT_EQ(l.preTrigger.max, r.preTrigger);
    }
    // Recorder limits differ from the oscilloscope's: the length runs from 500 to 10000, while the
    // pre-trigger maximum is 100000.
    const TimeBaseLimits rec = timeBaseLimits(mmRec, 8, 600);
    EXPECT_EQ(rec.length.min, 500);
    EXPECT_EQ(rec.length.max, 10000);
    EXPECT_EQ(rec.preTrigger.max, 100000);
    // The pre-trigger stays 10 samples short of the record.
    EXPECT_EQ(timeBaseLimits(mmFrame, 1, 1000).preTrigger.max, 990);
}

TEST(TimeBase, TypedValuesAreCheckedAndClamped)
{
    const IntRange lengths{100, 65536};
    struct Case {
        const char* text;
        int64_t value;
        bool accepted;
    };
    // Spaces around a number are trimmed and accepted. A number outside the range is clamped to
    // the nearer bound but rejected. Text that is not a plain integer (suffixes, empty, exponent
    // form) gives the fallback 500. An overflowing number clamps to the maximum.
    const Case cases[] = {
        {"1000", 1000, true}, {" 2048 ", 2048, true}, {"70000", 65536, false},
        {"99", 100, false},   {"-5", 100, false},     {"12ab", 500, false},
        {"", 500, false},     {"1e3", 500, false},    {"99999999999999999999", 65536, false},
    };
    for (const Case& c : cases) {
        const CheckedValue v = checkTypedValue(c.text, lengths, 500);
        EXPECT_EQ(v.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(v.accepted, c.accepted) << '"' << c.text << '"';
    }
}

TEST(TimeBase, SpinSteps)
{
    // The expected steps are the largest of 1, 2 or 5 times a power of ten not above n/10, never
    // below 1. For example, 250/10 = 25 gives 20, and 65536/10 = 6553 gives 5000.
    const std::pair<int64_t, int64_t> integer[] = {{5, 1},    {19, 1},     {20, 2},      {49, 2},
                                                   {50, 5},   {99, 5},     {100, 10},    {250, 20},
                                                   {999, 50}, {1000, 100}, {65536, 5000}};
    for (auto [n, step] : integer)
        EXPECT_EQ(integerSpinStep(n), step) << n;

    struct Real {
        double v, span, step;
        int decimals;
    };
    // The step follows the size of v, with a negative v treated by its magnitude (-30 gives 2). At
    // v = 0 the span decides instead, and a tiny span still yields 1e-9. Decimals follow the step:
    // 0.005 needs 3, 2 needs 0, and 1e-9 stops at 6.
    const Real real[] = {
        {1.0, 0, 0.1, 1}, {1.99, 0, 0.1, 1},   {2.0, 0, 0.2, 1}, {7.5, 0, 0.5, 1},
        {-30, 0, 2, 0},   {0.05, 0, 0.005, 3}, {0, 10, 0.01, 2}, {0, 1e-10, 1e-9, 6},
    };
    for (const Real& r : real) {
        const double step = SpinStepFor(r.v, r.span);
        EXPECT_NEAR(step, r.step, r.step * 1e-9) << r.v;
        EXPECT_EQ(spinDecimalsFor(step), r.decimals) << r.v;
    }
}

TEST(TimeBase, PeriodFollowsTheWholeDivider)
{
    EXPECT_DOUBLE_EQ(quantisedPeriod(1000000), 1e-6);
    // 25 MHz / 3 MHz is not whole: the divider 8 gives 320 ns.
    EXPECT_DOUBLE_EQ(quantisedPeriod(3000000), 8 / 25e6);
    // A zero rate gives a zero period, with no division by zero.
    EXPECT_EQ(quantisedPeriod(0), 0);
}

} // namespace
} // namespace rizud
