// Cycle assembly: which slot and cycle each detected spark belongs to.

#include "analysis/secondary_analysis.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

class AssemblyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.snap.cylinders = 4;
        p.snap.order = {1, 3, 4, 2};
        p.d = SecDerived::compute(100000, p.snap, SecSettings{}, 0);
        p.inputCount = 1;
    }
    void sparks(std::initializer_list<uint32_t> positions)
    {
        uint32_t prev = 0;
        for (uint32_t pos : positions) {
            TSparkRec s;
            s.position = pos;
            s.interval = prev ? pos - prev : 0;
            s.breakdown = 1.0;
            s.burnVoltage = 0.2;
            s.burnSamples = 150;
            p.inputs[0].sparks.push_back(s);
            prev = pos;
        }
    }
    void entries(std::initializer_list<uint32_t> positions)
    {
        uint32_t prev = 0;
        for (uint32_t pos : positions) {
            TSyncPulseRec e;
            e.position = pos;
            e.interval = prev ? pos - prev : 0;
            p.syncList.push_back(e);
            prev = pos;
        }
    }
    TSecondaryCalcPrm p;
};

TEST_F(AssemblyTest, SparkAfterPulseGoesToNextSlotWhenSyncCylinderIsSilent)
{
    // Cycle of 8000 samples (1500 rpm), J = 2000, t = 1500. Cylinder 1 (slot 0) gives no
    // spark in the first cycle; the nearest spark lies 0.9 J after the pulse.
    entries({100000, 108000, 116000});
    sparks({101800, 103800, 105800, 107800, 109800, 111800, 113800});
    assembleCycles(p);
    ASSERT_EQ(p.cycles.size(), 2u);
    const TCycleRec& c0 = p.cycles[0];
    EXPECT_DOUBLE_EQ(c0.speed, 1500.0);
    EXPECT_EQ(c0.working[0], -1);
    EXPECT_EQ(c0.working[1], 0);
    EXPECT_EQ(c0.working[2], 1);
    EXPECT_EQ(c0.working[3], 2);
    const TCycleRec& c1 = p.cycles[1];
    EXPECT_EQ(c1.working[0], 3);
    EXPECT_EQ(c1.working[3], 6);
    EXPECT_EQ(p.misfires[0], 1u); // the silent slot counts as a misfire
    EXPECT_EQ(p.working.at(SecParam::Breakdown, 1).count, 2u);
}

TEST_F(AssemblyTest, SparkBeforePulseGoesToPreviousSlot)
{
    p.snap.currentSlot = 1; // synchronised on cylinder 3
    entries({100000, 108000, 116000});
    // Slot 1 silent; slot 0 fires 0.9 J before the pulse.
    sparks({98200, 102200, 104200, 106200, 108200});
    assembleCycles(p);
    ASSERT_GE(p.cycles.size(), 1u);
    const TCycleRec& c0 = p.cycles[0];
    EXPECT_EQ(c0.working[0], 0);
    EXPECT_EQ(c0.working[1], -1);
    EXPECT_EQ(c0.working[2], 1);
    EXPECT_EQ(c0.working[3], 2);
}

TEST_F(AssemblyTest, MissingSlotKeepsTheWalkStep)
{
    // Eight cylinders, cycle 16000 samples: J = 2000. Slots 1 and 3 are silent and a stray
    // spark sits at 108499. Averaging the step over the misses drifts the walk so that the
    // stray spark is taken for slot 5 and every later slot shifts by one.
    p.snap.cylinders = 8;
    p.snap.order = {1, 5, 4, 2, 6, 3, 7, 8};
    p.d = SecDerived::compute(100000, p.snap, SecSettings{}, 0);
    entries({100000, 116000, 132000});
    sparks({100000, 104001, 108000, 108499, 112000, 114002, 116000});
    assembleCycles(p);
    ASSERT_GE(p.cycles.size(), 1u);
    const std::array<int32_t, 8> expected{0, -1, 1, -1, 2, -1, 4, 5};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(p.cycles[0].working[k], expected[k]) << "slot " << k;
}

TEST_F(AssemblyTest, SingleCylinderModeOneSparkPerCycle)
{
    p.snap.mode = SecMode::SingleCylinder;
    p.snap.currentSlot = 2;
    sparks({10000, 18000, 26000});
    assembleCycles(p);
    ASSERT_EQ(p.cycles.size(), 2u); // the newest waits
    EXPECT_DOUBLE_EQ(p.cycles[0].speed, 0.0);
    EXPECT_DOUBLE_EQ(p.cycles[1].speed, 1500.0);
    EXPECT_EQ(p.cycles[1].working[2], 1);
    EXPECT_EQ(p.cycles[1].working[0], -1);
}

TEST_F(AssemblyTest, TwoInputsSingleCylinderTellsWorkingFromWaste)
{
    p.snap.mode = SecMode::SingleCylinder;
    p.snap.ignitionType = IgnitionType::Dis;
    p.inputCount = 2;
    p.snap.polarity[0] = 0;
    p.snap.currentSlot = 0;
    // Alternating working (strong burn) and waste sparks every 4000 samples.
    uint32_t pos = 10000;
    for (int i = 0; i < 24; ++i, pos += 4000) {
        TSparkRec s;
        s.position = pos;
        s.interval = i ? 4000 : 0;
        const bool working = i % 2 == 1;
        s.breakdown = working ? 1.0 : 0.35;
        s.burnVoltage = working ? 0.2 : 0.08;
        s.burnSamples = 150;
        p.inputs[0].sparks.push_back(s);
    }
    assembleCycles(p);
    ASSERT_FALSE(p.cycles.empty());
    for (const TCycleRec& c : p.cycles) {
        if (c.working[0] >= 0) {
            EXPECT_EQ(c.working[0] % 2, 1);
            EXPECT_EQ(c.waste[0], c.working[0] + 1);
            EXPECT_DOUBLE_EQ(c.speed, 120.0 * 100000 / 8000);
        } else {
            ADD_FAILURE() << "a cycle without its working spark";
        }
    }
    EXPECT_GE(p.cycles.size(), 7u);
}

} // namespace
} // namespace rizud
