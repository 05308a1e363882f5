#include "acquisition/logic_preview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rizud {
namespace {

TEST(SpeedEstimate, FilterParameters)
{
    const SpeedFilter f = speedFilterFor(200000);
    EXPECT_EQ(f.window, 11);
    EXPECT_EQ(f.low, 3);
    EXPECT_EQ(f.high, 8);
    EXPECT_EQ(f.gap, 1000);
    const SpeedFilter slow = speedFilterFor(500);
    EXPECT_EQ(slow.window, 10);
    EXPECT_EQ(slow.low, 3);
    EXPECT_EQ(slow.high, 8);
}

// Pulses `width` samples wide every `period` samples, starting at `first`.
std::vector<uint8_t> pulses(size_t count, int first, int period, int width, bool high = true)
{
    std::vector<uint8_t> s(count, high ? 0 : 1);
    for (size_t i = size_t(first); i < count; i += size_t(period))
        for (int k = 0; k < width && i + size_t(k) < count; ++k)
            s[i + size_t(k)] = high ? 1 : 0;
    return s;
}

TEST(SpeedEstimate, OnePulsePerGroup)
{
    // 200 kHz, a pulse every 10000 samples: 120 × 20 per second = 2400 rpm.
    const auto speeds = estimateSpeed(pulses(32768, 700, 10000, 400), 200000);
    ASSERT_EQ(speeds.size(), 3u); // four pulses
    for (double v : speeds)
        EXPECT_NEAR(v, 2400, 1e-9);
    // Low-going pulses are the rarer state there, and are found just the same.
    const auto inverted = estimateSpeed(pulses(32768, 700, 10000, 400, false), 200000);
    ASSERT_EQ(inverted.size(), 3u);
    EXPECT_NEAR(inverted[0], 2400, 1e-9);
}

TEST(SpeedEstimate, SixteenPulsesCloseAGroup)
{
    // Pulses closer than the gap limit group by sixteen; a group spans 16 × 100 samples.
    const auto speeds = estimateSpeed(pulses(20000, 50, 100, 20), 200000);
    ASSERT_GE(speeds.size(), 2u);
    EXPECT_NEAR(speeds[0], 200000.0 * 120 / 1600, 1e-9);
}

TEST(SpeedEstimate, NoEdgesNoPoints)
{
    EXPECT_TRUE(estimateSpeed(std::vector<uint8_t>(5000, 0), 200000).empty());
    EXPECT_TRUE(estimateSpeed(std::vector<uint8_t>(5000, 1), 200000).empty());
    EXPECT_TRUE(estimateSpeed({}, 200000).empty());
    // Spikes shorter than the filter's high level never count as pulses.
    EXPECT_TRUE(estimateSpeed(pulses(32768, 100, 3000, 3), 200000).empty());
}

TEST(LogicPreviewData, DecodesWordsAndStates)
{
    TAdcLogicSetup s{};
    s.Rate = 1000;
    s.Length = 4;
    s.PreTrigger = 1;
    s.LogicGain = 0.5;
    s.LogicOffset = -1;
    const uint8_t words[] = {0x00, 0x10, 0x01, 0x10, 0x03, 0x00, 0xFF, 0xFF, 0x55, 0x55};
    const auto d = decodeLogicPreview(s, words, sizeof words);
    ASSERT_EQ(d.x.size(), 4u);
    EXPECT_DOUBLE_EQ(d.x[0], -0.001);
    EXPECT_DOUBLE_EQ(d.analog[0], 0x1000 * 0.5 - 1);
    EXPECT_DOUBLE_EQ(d.analog[1], 0x1000 * 0.5 - 1); // bit 0 is the state, not the value
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 1}), d.state);
    EXPECT_EQ(d.setCount, 3u);
    EXPECT_EQ(logicStartAddress(std::array<uint8_t, 2>{0x08, 0x00}.data(), 0x10), 0xFFFFF8u);
    EXPECT_EQ(logicStartAddress(std::array<uint8_t, 2>{0x34, 0x12}.data(), 0x10), 0x1224u);
}

} // namespace
} // namespace rizud
