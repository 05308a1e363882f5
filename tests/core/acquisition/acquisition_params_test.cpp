/*
 * Tests how FillFrameSetup and FillStreamSetup turn acquisition parameters into the device setup
 * records. The tests cover trigger levels in counts from the trigger source's range and each
 * converter's calibration, the pre-trigger dropped without a trigger, and the logic threshold from
 * the logic input's range. They also cover the copied record fields and the recorder's clamped
 * window. Every case starts from twoChannels.
 */
#include "acquisition/acquisition_params.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// Ranges differ per channel (0 everywhere, 4 on channel 2, 6 on the logic input), so an expected
// count computed with the wrong range would not match.
AcquisitionParams twoChannels()
{
    AcquisitionParams p;
    p.enabled[0] = p.enabled[2] = 1;
    p.setAllRanges(0);
    p.range[2] = 4;           // the trigger channel's own range must be used
    p.range[kLogicInput] = 6; // and the logic input's for its threshold
    p.rate = 100000;
    p.length = 2000;
    p.preTrigger = 300;
    return p;
}

TEST(AcquisitionParams, TriggerLevelUsesTheSourceRangeAndConverter)
{
    const CalibrationTables& t = builtInCalibrationTables();
    struct Case {
        AdcTrigger trigger;
        uint8_t channel;
        double level;
        int countsA;
        int countsB;
    };
    // With no trigger, every level is expected to be zero whatever level holds.
    const Case cases[] = {
        {AdcTrigger::None, kNoTriggerChannel, 3.0, 0, 0},
        {AdcTrigger::Level, 2, 3.0, VoltsToCounts(t, Converter::A, 4, 2, 3.0),
         VoltsToCounts(t, Converter::B, 4, 2, 3.0)},
        // A difference is a magnitude whatever its sign.
        {AdcTrigger::Differential, 2, -0.5, DeltaToCounts(t, Converter::A, 4, 2, 0.5),
         DeltaToCounts(t, Converter::B, 4, 2, 0.5)},
    };
    for (const Case& c : cases) {
        AcquisitionParams p = twoChannels();
        p.trigger = c.trigger;
        p.triggerChannel = c.channel;
        p.level = c.level;
        TAdcFrameSetup f{};
        FillFrameSetup(p, t, f);
        TAdcStreamSetup s{};
        FillStreamSetup(p, t, s);
        SCOPED_TRACE(int(c.trigger));
        // The frame record keeps converter A's counts, while the stream record carries both
        // converters' levels.
        EXPECT_EQ(f.TriggerLevel, uint16_t(c.countsA));
        EXPECT_EQ(s.LevelA, uint16_t(c.countsA));
        EXPECT_EQ(s.LevelB, uint16_t(c.countsB));
        EXPECT_EQ(f.TriggerType, uint8_t(c.trigger));
        EXPECT_EQ(f.TriggerChannel, c.channel);
        // Nothing lies before time zero without a trigger.
        EXPECT_EQ(f.PreTrigger, c.trigger == AdcTrigger::None ? 0u : 300u);
        EXPECT_EQ(s.PreTrigger, f.PreTrigger);
    }
    EXPECT_NE(VoltsToCounts(t, Converter::A, 4, 2, 3.0), VoltsToCounts(t, Converter::A, 0, 2, 3.0))
        << "the table above would not tell the ranges apart";
}

TEST(AcquisitionParams, LogicThresholdAndRecordFields)
{
    const CalibrationTables& t = builtInCalibrationTables();
    AcquisitionParams p = twoChannels();
    p.trigger = AdcTrigger::Logic;
    p.triggerChannel = kLogicInput;
    p.logicThreshold = 1.5;
    p.rising = false;
    TAdcFrameSetup f{};
    f.ChannelCount = 7; // stale values must not survive
    FillFrameSetup(p, t, f);
    // The logic trigger's threshold lands in the frame's TriggerLevel, converted with the logic
    // input's range 6.
    EXPECT_EQ(f.TriggerLevel, uint16_t(ThresholdToCounts(t, 6, 1.5)));
    EXPECT_EQ(f.ChannelCount, 0);
    EXPECT_EQ(f.Edge, uint8_t(AdcEdge::Falling));
    EXPECT_EQ(f.Length, 2000u);
    EXPECT_EQ(f.Rate, 100000);
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        EXPECT_EQ(f.Enabled[ch], p.enabled[ch]) << ch;
    EXPECT_EQ(f.Range[2], 4);
    EXPECT_EQ(f.Range[kLogicInput], 6);

    TAdcStreamSetup s{};
    FillStreamSetup(p, t, s);
    EXPECT_EQ(s.LogicThreshold, uint16_t(ThresholdToCounts(t, 6, 1.5)));
    // A logic trigger leaves the stream's converter A level at zero.
    EXPECT_EQ(s.LevelA, 0);
    // The recorder's display window stays within 500..10000 samples.
    for (auto [asked, kept] : {std::pair{100u, 500u}, {2000u, 2000u}, {50000u, 10000u}}) {
        // The same stream record is refilled on each pass, so a stale WindowLength from the pass
        // before would also fail: 100 becomes 500, and 50000 becomes 10000.
        p.length = asked;
        FillStreamSetup(p, t, s);
        EXPECT_EQ(s.WindowLength, kept) << asked;
    }
}

} // namespace
} // namespace rizud
