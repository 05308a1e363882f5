// Spark statistics, dwell limits and the misfire test.

#include "analysis/secondary_analysis.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.snap.cylinders = 4;
        p.d = SecDerived::compute(100000, p.snap, SecSettings{}, 0);
    }
    int32_t addSpark(double breakdown, double burn, double burnMs, uint32_t interval,
                     uint32_t dwell = 0)
    {
        TSparkRec s;
        s.breakdown = breakdown;
        s.burnVoltage = burn;
        s.burnSamples = static_cast<uint32_t>(burnMs * 100); // 100 kHz
        s.interval = interval;
        s.dwellSamples = dwell;
        p.inputs[0].sparks.push_back(s);
        return static_cast<int32_t>(p.inputs[0].sparks.size() - 1);
    }
    TSecondaryCalcPrm p;
};

TEST_F(StatsTest, ParamStatRunningValues)
{
    TParamStat s;
    for (double v : {3.0, 1.0, 2.0})
        s.add(v);
    EXPECT_DOUBLE_EQ(s.minimum, 1.0);
    EXPECT_DOUBLE_EQ(s.maximum, 3.0);
    EXPECT_DOUBLE_EQ(s.total, 6.0);
    EXPECT_DOUBLE_EQ(s.mean, 2.0);
    EXPECT_EQ(s.count, 3u);
}

TEST_F(StatsTest, DwellOutsideRatioLimitsIsDropped)
{
    // Interval 4000 samples (40 ms); 85 % dwell = 3400 samples.
    const int32_t i = addSpark(1.0, 0.2, 1.5, 4000, 3400);
    enterSpark(p, 0, true, 0, i);
    const TSparkRec& s = p.inputs[0].sparks[i];
    EXPECT_DOUBLE_EQ(s.dwellRatio, 0.0);
    EXPECT_DOUBLE_EQ(s.dwellTime, 0.0);
    EXPECT_EQ(p.working.at(SecParam::DwellTime, 0).count, 0u);
    EXPECT_EQ(p.working.at(SecParam::Breakdown, 0).count, 1u);
    EXPECT_DOUBLE_EQ(p.working.at(SecParam::BurnTime, 0).mean, 1.5);

    // 50 % dwell is kept: ratio in percent, angle over 720/4 degrees per interval.
    const int32_t j = addSpark(1.0, 0.2, 1.5, 4000, 2000);
    enterSpark(p, 1, false, 0, j);
    EXPECT_DOUBLE_EQ(p.waste.at(SecParam::DwellRatio, 1).mean, 50.0);
    EXPECT_DOUBLE_EQ(p.waste.at(SecParam::DwellAngle, 1).mean, 90.0);
    EXPECT_DOUBLE_EQ(p.waste.at(SecParam::DwellTime, 1).mean, 20.0);

    // Interval 0: a dwell time but no angle or ratio.
    const int32_t k = addSpark(1.0, 0.2, 1.5, 0, 300);
    enterSpark(p, 2, true, 0, k);
    EXPECT_DOUBLE_EQ(p.working.at(SecParam::DwellTime, 2).mean, 3.0);
    EXPECT_EQ(p.working.at(SecParam::DwellRatio, 2).count, 0u);
    EXPECT_EQ(p.working.at(SecParam::DwellAngle, 2).count, 0u);
}

TEST_F(StatsTest, MisfireAbsoluteForThreeThenRelative)
{
    // Three normal sparks set the slot's means.
    for (int i = 0; i < 3; ++i)
        enterSpark(p, 0, true, 0, addSpark(1.0, 0.2, 1.5, 4000));
    EXPECT_EQ(p.misfires[0], 0u);
    // The fourth: a short burn is judged against 30 % of the slot's own means.
    enterSpark(p, 0, true, 0, addSpark(1.6, 0.25, 0.2, 4000));
    EXPECT_EQ(p.misfires[0], 1u);
    // The same short burn as the first spark of a fresh slot is no misfire.
    enterSpark(p, 1, true, 0, addSpark(1.6, 0.25, 0.2, 4000));
    EXPECT_EQ(p.misfires[1], 0u);
    // Absolute regime: breakdown below the minimum with a burn below its minimum.
    enterSpark(p, 2, true, 0, addSpark(0.3, 0.05, 1.5, 4000));
    EXPECT_EQ(p.misfires[2], 1u);
    // A missing spark is a misfire for a working slot, nothing for a waste slot.
    enterSpark(p, 3, true, 0, -1);
    enterSpark(p, 3, false, 0, -1);
    EXPECT_EQ(p.misfires[3], 1u);
    EXPECT_EQ(p.working.at(SecParam::Breakdown, 3).count, 0u);
    resetMisfires(p);
    EXPECT_EQ(p.misfires[0] + p.misfires[2] + p.misfires[3], 0u);
}

} // namespace
} // namespace rizud
