/*
 * Checks the encoders that turn instrument settings into command bytes. They choose a voltage
 * range index, build and decode multiplexer bytes, pack nine range codes into four bytes, derive a
 * timer reload from a sample rate, and produce the Enc16 and EncCount integer encodings. Each
 * encoder that has a decoder is checked against fixed expected bytes and by a full round trip.
 */
#include "device/command_encoding.h"

#include <gtest/gtest.h>

using namespace rizud;

// Each pair is a voltage and its expected index. The index falls as the voltage grows: 2 V still
// gets 7 while 2.01 V already needs 6, and everything from 1000 V up, 2000 included, stays at 0.
TEST(RangeIndexFor, PicksTheMostSensitiveRangeThatHoldsTheValue)
{
    const std::pair<double, int> cases[] = {
        {0.5, 7}, {2, 7},  {2.01, 6}, {3, 6},   {5, 6},    {16, 5},
        {30, 4},  {31, 3}, {200, 2},  {500, 1}, {1000, 0}, {2000, 0},
    };
    for (auto [volts, index] : cases)
        EXPECT_EQ(RangeIndexFor(volts), index) << volts;
}

TEST(CommandEncoding, MultiplexerBytesFromTheCodeTables)
{
    EXPECT_EQ(muxByte(0, 0), 0x94);
    EXPECT_EQ(muxByte(3, 1), 0xA5);
    EXPECT_EQ(muxByte(7, 7), 0xBF);
    EXPECT_EQ(muxByte(6, 3), 0x83);
    // After the fixed entries, the nested loop proves decodeMuxByte inverts muxByte for all 64
    // pairs of inputs 0..7.
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            // Both outputs are seeded with -1, so a decoder that returned true without writing
            // them would fail the comparisons.
            int da = -1, db = -1;
            ASSERT_TRUE(decodeMuxByte(muxByte(a, b), da, db));
            EXPECT_EQ(da, a);
            EXPECT_EQ(db, b);
        }
    }
    int a = 0, b = 0;
    EXPECT_FALSE(decodeMuxByte(0x14, a, b)); // bit 7 missing
}

TEST(CommandEncoding, RangeWordPutsTheLogicInputInTheLastByte)
{
    // The first eight codes take three bits each in a little-endian 24-bit word, so byte 0 holds
    // channels 0 and 1 and the low two bits of channel 2. The ninth code sits whole in byte 3.
    const uint8_t ranges[9] = {1, 2, 3, 4, 5, 6, 7, 0, 5};
    // 1 | 2<<3 | 3<<6 | 4<<9 | 5<<12 | 6<<15 | 7<<18 | 0<<21 | 5<<24
    const uint32_t word = 1 | 2 << 3 | 3 << 6 | 4 << 9 | 5 << 12 | 6 << 15 | 7 << 18 | 5 << 24;
    const auto bytes = PackRanges(ranges);
    EXPECT_EQ(bytes[0], uint8_t(word));
    EXPECT_EQ(bytes[1], uint8_t(word >> 8));
    EXPECT_EQ(bytes[2], uint8_t(word >> 16));
    // The logic code is stored as it is, not shifted into the word, so byte 3 is compared directly
    // with 5.
    EXPECT_EQ(bytes[3], 5);
    for (int ch = 0; ch < 9; ++ch)
        EXPECT_EQ(unpackRange(bytes, ch), ranges[ch]);
}

TEST(CommandEncoding, ClockReload)
{
    // Every expected value equals 65536 minus 25,000,000 divided by the rate, truncated. For
    // example, 100000 gives 250 ticks, and 3000 gives 8333.33, which is cut to 8333.
    EXPECT_EQ(ClockReload(100000), 65536 - 250);
    EXPECT_EQ(ClockReload(1000000), 65536 - 25);
    EXPECT_EQ(ClockReload(100000 / 1.5), 65536 - 375);
    EXPECT_EQ(ClockReload(3000), 65536 - 8333); // truncated
    // At 382 the count is 65445 ticks, still below 65536, so the reload is 65536 - 65445 = 91. At
    // 381 the count passes 65536 and the result is 0, as it is for a zero rate.
    EXPECT_EQ(ClockReload(382), 91);            // 65445 ticks still fit
    EXPECT_EQ(ClockReload(381), 0);             // 65616 ticks: out of reach
    EXPECT_EQ(ClockReload(0), 0);
}

TEST(CommandEncoding, Enc16RaisesTheHighByteWhenTheLowOneIsSet)
{
    // Enc16 yields {high, low}, and a non-zero low byte raises the high byte by one. So 100
    // (0x0064) becomes {0x01, 0x64} and 1000 (0x03E8) becomes {0x04, 0xE8}, while 0x0200 keeps its
    // high byte.
    EXPECT_EQ(Enc16(0), (std::array<uint8_t, 2>{0x00, 0x00}));
    EXPECT_EQ(Enc16(100), (std::array<uint8_t, 2>{0x01, 0x64}));
    EXPECT_EQ(Enc16(0x0200), (std::array<uint8_t, 2>{0x02, 0x00}));
    EXPECT_EQ(Enc16(1000), (std::array<uint8_t, 2>{0x04, 0xE8}));
    // 65280 is 0xFF00; its zero low byte leaves the high byte at 0xFF.
    for (uint32_t v : {0u, 1u, 255u, 256u, 257u, 1000u, 32000u, 65280u})
        EXPECT_EQ(decodeEnc16(Enc16(v).data()), v) << v;
}

TEST(CommandEncoding, EncCountBothWidths)
{
    using T = std::array<uint8_t, 3>;
    // The second argument is the bit width, 7 or 6 as in the loop below. The fixed triples pin the
    // carry cases named in the comments.
    EXPECT_EQ(EncCount(1000, 7), (T{0x01, 0x04, 0xE8}));
    EXPECT_EQ(EncCount(0x300, 7), (T{0x01, 0x03, 0x00}));
    EXPECT_EQ(EncCount(0x8000, 7), (T{0x01, 0x80, 0x00})); // middle byte 0 becomes 128
    EXPECT_EQ(EncCount(0x7FFF, 7), (T{0x01, 0x80, 0xFF})); // carry wraps the middle byte
    EXPECT_EQ(EncCount(50000, 6), (T{0x04, 0x04, 0x50}));
    EXPECT_EQ(EncCount(0x4000, 6), (T{0x01, 0x40, 0x00}));
    EXPECT_EQ(EncCount(0x3FFF, 6), (T{0x01, 0x40, 0xFF}));
    // Values from 1 up to 599198, in steps of 997, must round-trip at both widths. ASSERT stops at
    // the first mismatch instead of repeating it for every later value.
    for (int bits : {6, 7}) {
        for (uint32_t v = 1; v < 600000; v += 997)
            ASSERT_EQ(decodeEncCount(EncCount(v, bits).data(), bits), v) << v << " " << bits;
    }
}
