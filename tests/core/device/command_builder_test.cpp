// Expected bytes below were worked out by hand from the protocol description.
#include "device/command_builder.h"

#include <gtest/gtest.h>

using namespace rizud;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a frame setup from zero, so every channel not listed stays disabled and every `Range`
// entry stays 0 unless a test sets it afterwards.
TAdcFrameSetup frameSetup(std::initializer_list<int> channels, double rate, uint32_t length,
                          uint32_t pre, AdcTrigger type, uint8_t edge, uint16_t level,
                          uint8_t triggerChannel)
{
    TAdcFrameSetup s{};
    for (int ch : channels)
        s.Enabled[ch] = 1;
    s.Rate = rate;
    s.Length = length;
    s.PreTrigger = pre;
    s.TriggerType = static_cast<uint8_t>(type);
    s.Edge = edge;
    s.TriggerLevel = level;
    s.TriggerChannel = triggerChannel;
    return s;
}

// The cache as it stands before any command has been sent; every case that passes it expects the
// full-length command when comparing.
const ConfigCache kPowerUp{};

// One golden case: the input setup, whether to compare against the cache, the exact command bytes,
// and the three fields the encoder writes back into the setup.
struct FrameCase {
    const char* name;
    TAdcFrameSetup setup;
    bool compare;
    ConfigCache cache;
    Bytes expected;
    uint32_t triggerOffset;
    uint32_t frameBytes;
    uint16_t addressMask;
};

} // namespace

TEST(BuildFrameCommand, GoldenBytes)
{
    // Two channels at 2 bytes a sample give 4 bytes per time step, so 2000 samples make 8000 frame
    // bytes and 100 pre-trigger steps put the trigger at byte 400.
    auto twoCh = frameSetup({1, 3}, 50000, 2000, 100, AdcTrigger::Level, 1, 0x0800, 3);
    twoCh.Range[1] = 4;
    twoCh.Range[3] = 5;
    twoCh.Range[8] = 2;
    auto oneCh = frameSetup({0}, 100000, 1000, 0, AdcTrigger::None, 1, 0, 255);
    oneCh.Range[0] = 6;
    auto dbl = frameSetup({7}, 1500000, 100000, 0, AdcTrigger::None, 0, 0, 255);
    dbl.Range[7] = 7;

    // Byte 3 of each command equals its total length minus 3. A full command is 33 bytes with
    // 0x1E, the cache hit is 27 bytes with 0x18, and the logic case is 29 bytes with 0x1A.
    const FrameCase cases[] = {
        {"1 channel, free running",
         oneCh,
         false,
         kPowerUp,
         {0x07, 0x00, 0x03, 0x1E, 0x0B, 0x00, 0x02, 0x01, 0x04, 0xE8, 0x04,
          0xE8, 0x00, 0x00, 0xFF, 0x06, 0xFE, 0x8E, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x94, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x06, 0x00, 0x00, 0x00},
         2,
         2000,
         65534},
        {"2 channels, rising level",
         twoCh,
         false,
         kPowerUp,
         {0x07, 0x00, 0x03, 0x1E, 0x0B, 0x01, 0x03, 0x01, 0x08, 0x6B, 0x08,
          0x6B, 0x01, 0x64, 0xFE, 0x0C, 0xFD, 0x17, 0x08, 0x00, 0x00, 0x00,
          0x00, 0xA5, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20, 0x0A, 0x00, 0x02},
         400,
         8000,
         65532},
        {"3 channels, falling level on a disabled channel, cache hit",
         frameSetup({0, 2, 5}, 200000, 500, 50, AdcTrigger::Level, 0, 0x1234, 4),
         true,
         kPowerUp,
         {0x07, 0x00, 0x03, 0x18, 0x0B, 0x02, 0x01, 0x01, 0x04, 0x83, 0x04, 0x83, 0x01, 0x64,
          0xFF, 0xC2, 0xFF, 0xA8, 0xFF, 0xFF, 0x12, 0x34, 0x00, 0x90, 0xB2, 0x90, 0xB2},
         404,
         4000,
         65532},
        {"5 channels, rising differential, cache miss",
         frameSetup({0, 1, 2, 3, 4}, 100000, 1000, 10, AdcTrigger::Differential, 1, 30, 2),
         true,
         ConfigCache{{1, 0, 0, 0}, 0xC000},
         {0x07, 0x00, 0x03, 0x1E, 0x0B, 0x02, 0x07, 0x01, 0x10, 0x77, 0x10,
          0x77, 0x01, 0x28, 0xFF, 0xC2, 0xFF, 0xA8, 0x00, 0x1E, 0x00, 0x00,
          0x00, 0x95, 0xA0, 0x96, 0x95, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00},
         164,
         16000,
         65532},
        {"8 channels, logic trigger, threshold changed",
         frameSetup({0, 1, 2, 3, 4, 5, 6, 7}, 100000, 1000, 20, AdcTrigger::Logic, 1, 0x2345, 8),
         true,
         kPowerUp,
         {0x07, 0x00, 0x03, 0x1A, 0x0B, 0x02, 0x0B, 0x01, 0x10, 0x3F, 0x10, 0x3F, 0x01, 0x50, 0xFF,
          0xC2, 0xFF, 0xA8, 0x00, 0x00, 0x00, 0x00, 0x04, 0x84, 0x81, 0x9A, 0x9F, 0x45, 0x23},
         388,
         16000,
         65532},
        {"1 channel, double rate, multi-page",
         dbl,
         false,
         kPowerUp,
         {0x07, 0x00, 0x03, 0x1E, 0x0B, 0x01, 0x00, 0x04, 0x40, 0x00, 0x04,
          0x50, 0x00, 0x00, 0xFF, 0xDF, 0xFF, 0xD4, 0x00, 0x00, 0x00, 0x00,
          0x00, 0xBF, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0xE0, 0x00},
         0,
         200000,
         65532},
        {"1 channel, rising level, multi-page",
         frameSetup({0}, 500000, 100000, 1000, AdcTrigger::Level, 1, 0x8000, 0),
         false,
         kPowerUp,
         {0x07, 0x00, 0x03, 0x1E, 0x0B, 0x00, 0x03, 0x04, 0x07, 0xA0, 0x7D,
          0x17, 0x04, 0xE8, 0xFF, 0xCE, 0xFF, 0xBA, 0x80, 0x00, 0x00, 0x00,
          0x00, 0x94, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00},
         2002,
         200000,
         65534},
    };
    // The encoder fills derived fields into the setup it is given, so each case works on a copy
    // and the table stays unchanged.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TAdcFrameSetup s = tc.setup;
        const Bytes got = encodeFrameCommand(s, tc.compare, builtInCalibrationTables(), tc.cache);
        EXPECT_EQ(got, tc.expected);
        // Unary plus hands each field to the comparison as a plain value, and an 8-bit field
        // prints as a number rather than a character.
        EXPECT_EQ(+s.TriggerOffset, tc.triggerOffset);
        EXPECT_EQ(+s.FrameBytes, tc.frameBytes);
        EXPECT_EQ(+s.AddressMask, tc.addressMask);
    }
}

// Channel 4 is not enabled, so channel 0, the lowest enabled one, becomes the trigger channel.
// Three channels occupy four slots, with the unused slot left at channel 0.
TEST(BuildFrameCommand, CompletesTheSetup)
{
    // Trigger channel disabled: the lowest enabled channel takes its place and slot 0.
    auto s = frameSetup({0, 2, 5}, 200000, 500, 50, AdcTrigger::Level, 0, 0x1234, 4);
    s.Range[2] = 3;
    encodeFrameCommand(s, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_EQ(+s.ChannelCount, 3);
    EXPECT_EQ(+s.SlotCount, 4);
    EXPECT_EQ(+s.TriggerChannel, 0);
    EXPECT_EQ((std::vector<int>(+s.SlotChannel, +s.SlotChannel + 8)),
              (std::vector<int>{0, 2, 5, 0, 0, 0, 0, 0}));
    // The requested 200000 Hz is written back as the reachable rate 25 MHz / 62 / 2, about 201613
    // Hz.
    EXPECT_DOUBLE_EQ(+s.Rate, 25000000.0 / 62 / 2);
    EXPECT_EQ(+s.DoubleRate, 0);
    // Slot 1 holds channel 2 in range 3.
    const auto& t = builtInCalibrationTables();
    // Each slot gets the calibration pair of its channel at that channel's range. Slot 2 holds
    // channel 5, which was left at range 0.
    EXPECT_EQ(+s.GainA[1], t.GainA[3][2]);
    EXPECT_EQ(+s.OffsetB[1], t.OffsetB[3][2]);
    EXPECT_EQ(+s.GainB[2], t.GainB[0][5]);

    // One channel above 1 MHz: both converters, the rate halved, quantised and doubled back.
    auto d = frameSetup({7}, 1500000, 100000, 0, AdcTrigger::None, 0, 0, 255);
    // 1.5 MHz is halved to 750 kHz, quantised to 25 MHz / 33 (about 757576 Hz), then doubled back
    // to about 1.515 MHz.
    encodeFrameCommand(d, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_EQ(+d.DoubleRate, 1);
    EXPECT_DOUBLE_EQ(+d.Rate, 2 * 25000000.0 / 33);
    EXPECT_EQ(+d.AddressMask, 65532);
    EXPECT_EQ(+d.Length, 100000u);

    // Nothing enabled: channel 0 alone.
    TAdcFrameSetup none{};
    none.Rate = 1000;
    none.Length = 100;
    // With nothing enabled, channel 0 is switched on, and byte 23 matches the one-channel
    // free-running golden command.
    const auto cmd = encodeFrameCommand(none, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_EQ(+none.Enabled[0], 1);
    EXPECT_EQ(+none.ChannelCount, 1);
    EXPECT_EQ(cmd[23], 0x94);
}

TEST(BuildFrameCommand, ClampsRatesLengthsAndPreTrigger)
{
    // Four channels at 5 MHz are held to 250 kHz each. At 8 bytes per step the frame is capped at
    // 524288 bytes, which is 65536 samples, and the pre-trigger is capped at 65520 / 8 = 8190.
    auto s = frameSetup({0, 1, 2, 3}, 5e6, 1u << 30, 1u << 30, AdcTrigger::Level, 1, 0, 0);
    encodeFrameCommand(s, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_DOUBLE_EQ(+s.Rate, 250000);    // 1 MHz shared by four slots
    EXPECT_EQ(+s.PreTrigger, 65520u / 8); // A = 8 bytes per time step
    EXPECT_EQ(+s.Length, 524288u / 8);
    EXPECT_EQ(+s.FrameBytes, 524288u);

    // At the low end the rate rises from 1 Hz to 25 MHz / 50000 = 500 Hz. The pre-trigger rises
    // from 0 to 4, and the length becomes 4 + 4 + 4 = 12.
    auto low = frameSetup({0}, 1, 0, 0, AdcTrigger::Logic, 1, 0, 255);
    encodeFrameCommand(low, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_EQ(+low.PreTrigger, 4u);
    EXPECT_EQ(+low.Length, 4u + 4 + 4); // pre-trigger and the logic extra count
    EXPECT_DOUBLE_EQ(+low.Rate, 25000000.0 / 50000);
}

TEST(BuildFrameCommand, StepsThePreTriggerOffALowByteOfOne)
{
    // Two channels, 1000 samples, 230 pre-trigger: the count 1000 - 231 = 0x301 ends in 1,
    // so one pre-trigger sample is dropped and the count becomes 0x302.
    auto s = frameSetup({0, 1}, 10000, 1000, 230, AdcTrigger::Level, 1, 100, 0);
    // Bytes 7 to 13 hold the counts after the pre-trigger has been lowered from 230 to 229.
    const auto c = encodeFrameCommand(s, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_EQ(+s.PreTrigger, 229u);
    EXPECT_EQ((Bytes(c.begin() + 7, c.begin() + 14)),
              (Bytes{0x01, 0x04, 0x02, 0x04, 0x02, 0x01, 0xE5}));
    // 4 bytes per step times 229 steps, minus 4, plus 4, gives a trigger offset of 916.
    EXPECT_EQ(+s.TriggerOffset, 4u * 229 - 4 + 4);
}

TEST(BuildFrameCommand, SecondCommandIsShortenedAgainstTheCache)
{
    // The first command is built with the cache still empty, so it is the full 33 bytes.
    auto s = frameSetup({0, 1}, 10000, 1000, 100, AdcTrigger::Level, 1, 100, 0);
    s.Range[0] = 3;
    ConfigCache cache;
    auto first = encodeFrameCommand(s, true, builtInCalibrationTables(), cache);
    ASSERT_EQ(first.size(), 33u);
    // The cache is loaded from the first command: the range word from bytes 29 to 32 and the
    // threshold from bytes 27 and 28, low byte first.
    cache.rangeWord = {first[29], first[30], first[31], first[32]};
    cache.threshold = uint16_t(first[27] | first[28] << 8);
    // With nothing changed, comparing drops those 6 bytes and gives 27. Without comparing the
    // cache is ignored and the command stays at 33 bytes.
    EXPECT_EQ(encodeFrameCommand(s, true, builtInCalibrationTables(), cache).size(), 27u);
    EXPECT_EQ(encodeFrameCommand(s, false, builtInCalibrationTables(), cache).size(), 33u);
    // Logic trigger with a new threshold: the ranges stay out, the threshold goes.
    s.TriggerType = uint8_t(AdcTrigger::Logic);
    s.TriggerLevel = 0x1111;
    const auto third = encodeFrameCommand(s, true, builtInCalibrationTables(), cache);
    // Only the 2 threshold bytes return, giving 27 + 2 = 29 bytes, and byte 3 is therefore 26.
    EXPECT_EQ(third.size(), 29u);
    EXPECT_EQ(third[3], 26);
}

TEST(BuildLogicCommand, GoldenBytes)
{
    TAdcLogicSetup s{};
    s.Range = 3;
    s.Rate = 100000;
    s.Length = 2000;
    s.PreTrigger = 100;
    s.TriggerType = 3;
    s.Edge = 1;
    s.LogicThreshold = 0x1234;
    const ConfigCache cache{{0x11, 0x22, 0x33, 0x44}, 0xC000};
    // The cache's range word differs from this setup's, so the range word is sent, and byte 3
    // (0x10) again equals 19 bytes minus 3.
    EXPECT_EQ(encodeLogicCommand(s, true, builtInCalibrationTables(), cache),
              (Bytes{0x07, 0x00, 0x02, 0x10, 0x0A, 0x03, 0x08, 0x68, 0x01, 0x64, 0xFF, 0x06, 0x04,
                     0x34, 0x12, 0x11, 0x22, 0x33, 0x03}));
    // 2000 samples at 2 bytes each give 4000 frame bytes; the logic gain and offset are taken from
    // range 3.
    EXPECT_EQ(+s.FrameBytes, 4000u);
    EXPECT_EQ(+s.TriggerOffset, 208u);
    EXPECT_EQ(+s.LogicGain, builtInCalibrationTables().LogicGain[3]);
    EXPECT_EQ(+s.LogicOffset, builtInCalibrationTables().LogicOffset[3]);

    TAdcLogicSetup free{};
    free.Range = 0;
    free.Rate = 100000;
    free.Length = 2000;
    free.PreTrigger = 500;
    free.LogicThreshold = 0x1234;
    const ConfigCache same{{0x11, 0x22, 0x33, 0x00}, 0xC000};
    // With trigger type 0 the 500 pre-trigger samples are dropped to 0 and the trigger offset is
    // 0, so the command shrinks to 15 bytes.
    EXPECT_EQ(encodeLogicCommand(free, true, builtInCalibrationTables(), same),
              (Bytes{0x07, 0x00, 0x02, 0x0C, 0x0A, 0x00, 0x08, 0xD0, 0x00, 0x00, 0xFF, 0x06, 0x00,
                     0x34, 0x12}));
    EXPECT_EQ(+free.PreTrigger, 0u);
    EXPECT_EQ(+free.TriggerOffset, 0u);

    TAdcLogicSetup clamp{};
    clamp.Rate = 1e7;
    clamp.Length = 100000;
    clamp.PreTrigger = 100000;
    clamp.TriggerType = 3;
    // 10 MHz is held to 200 kHz, the length to 32768, and the pre-trigger to 32000.
    encodeLogicCommand(clamp, false, builtInCalibrationTables(), kPowerUp);
    EXPECT_DOUBLE_EQ(+clamp.Rate, 200000);
    EXPECT_EQ(+clamp.PreTrigger, 32000u);
    EXPECT_EQ(+clamp.Length, 32768u);
}

TEST(BuildStreamCommand, GoldenBytes)
{
    TAdcStreamSetup three{};
    three.Enabled[1] = three.Enabled[4] = three.Enabled[6] = 1;
    three.Range[1] = 2;
    three.Range[4] = 3;
    three.Range[6] = 4;
    three.Range[8] = 1;
    three.Rate = 10000;
    three.WindowLength = 100;
    three.PreTrigger = 101;
    three.TriggerType = 1;
    three.TriggerChannel = 6;
    three.LogicThreshold = 0x0500;
    // The trigger channel 6 takes the first slot, followed by the other enabled channels in
    // ascending order, 1 then 4.
    EXPECT_EQ(encodeStreamCommand(three, false, builtInCalibrationTables(), kPowerUp),
              (Bytes{0x08, 0x17, 0x0C, 0x01, 0xF9, 0x7E, 0xF9, 0x62, 0x03, 0x2A, 0x87, 0x8E,
                     0xA8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x10, 0x30, 0x10, 0x01}));
    EXPECT_EQ(+three.ChannelCount, 3);
    // 10000 Hz is written back as 25 MHz / 1666 / 1.5, about 10004 Hz. The window grows from 100
    // to 500, and the pre-trigger drops from 101 to 100.
    EXPECT_DOUBLE_EQ(+three.Rate, 25000000.0 / 1666 / 1.5);
    EXPECT_EQ(+three.WindowLength, 500);
    EXPECT_EQ(+three.PreTrigger, 100u);
    EXPECT_EQ(+three.StepBytes, 9u);
    EXPECT_EQ(+three.StepBytesPlus, 11u);
    EXPECT_EQ(+three.PairBytesPlus, 8u);
    EXPECT_EQ(+three.TransferBytes, 8192u);
    EXPECT_EQ((std::vector<int>(+three.SlotChannel, +three.SlotChannel + 3)),
              (std::vector<int>{6, 1, 4}));

    TAdcStreamSetup one{};
    one.Enabled[2] = 1;
    one.Rate = 200000;
    one.WindowLength = 20000;
    one.PreTrigger = 77;
    one.LogicThreshold = 0xC000;
    EXPECT_EQ(encodeStreamCommand(one, true, builtInCalibrationTables(), kPowerUp),
              (Bytes{0x08, 0x11, 0x0C, 0x00, 0xFF, 0x06, 0xFE, 0x8E, 0x01, 0x80, 0x91, 0x00, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_DOUBLE_EQ(+one.Rate, 200000);
    EXPECT_EQ(+one.WindowLength, 10000);
    EXPECT_EQ(+one.PreTrigger, 0u);
    EXPECT_EQ(+one.TransferBytes, 32768u);
    EXPECT_EQ(+one.PairBytesPlus, 5u);

    TAdcStreamSetup two{};
    two.Enabled[0] = two.Enabled[5] = 1;
    two.Rate = 1000;
    two.LogicThreshold = 0xC000;
    EXPECT_EQ(encodeStreamCommand(two, false, builtInCalibrationTables(), kPowerUp),
              (Bytes{0x08, 0x17, 0x0C, 0x00, 0x9E, 0x58, 0x6D, 0x89, 0x02, 0x40, 0x98, 0x98,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00}));
    // Two channels at 1 kHz use 512-byte transfers, against 32768 bytes for one channel at 200
    // kHz.
    EXPECT_EQ(+two.TransferBytes, 512u);
    // Threshold changed only: 20 bytes.
    two.LogicThreshold = 0x0100;
    // When only the threshold has changed, the comparing command is 20 bytes instead of 24.
    EXPECT_EQ(encodeStreamCommand(two, true, builtInCalibrationTables(), kPowerUp).size(), 20u);

    TAdcStreamSetup eight{};
    for (auto& e : eight.Enabled)
        e = 1;
    eight.Rate = 1e6;
    encodeStreamCommand(eight, false, builtInCalibrationTables(), kPowerUp);
    // Eight channels asking for 1 MHz get 62500 Hz each, with 65536-byte transfers.
    EXPECT_DOUBLE_EQ(+eight.Rate, 62500);
    EXPECT_EQ(+eight.TransferBytes, 65536u);
}
