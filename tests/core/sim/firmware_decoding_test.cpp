// The firmware model's own reading of command fields, against values worked out by hand from
// the protocol description (not from the program's encoders).
#include "sim/firmware_decoding.h"

#include <gtest/gtest.h>

using namespace rizud::sim;

TEST(FirmwareDecoding, MultiplexerBytes)
{
    struct Case {
        uint8_t byte;
        bool valid;
        int a, b;
    };
    // Each case gives the expected A and B channels, or false where the byte is refused.
    const Case cases[] = {
        {0x94, true, 0, 0},  // 0x80 | A 0x00 | B 0x14
        {0xB9, true, 3, 5},  // 0x80 | A 0x21 | B 0x18
        {0xBF, true, 7, 7},  // 0x80 | A 0x23 | B 0x1C
        {0xA4, true, 1, 1},  // 0x80 | A 0x20 | B 0x04
        {0x14, false, 0, 0}, // bit 7 missing
        {0xC0, false, 0, 0}, // bit 6 is no code bit
    };
    for (const Case& c : cases) {
        // Both outputs start at -1 so an unset value shows, and they are compared only when the
        // byte is accepted.
        int a = -1, b = -1;
        EXPECT_EQ(muxChannels(c.byte, a, b), c.valid) << int(c.byte);
        if (c.valid) {
            EXPECT_EQ(a, c.a) << int(c.byte);
            EXPECT_EQ(b, c.b) << int(c.byte);
        }
    }
}

TEST(FirmwareDecoding, RangeWordClockAndByteOrder)
{
    // Input 0 range 5 (bits 0..2), input 2 range 6 (bits 6..8, across a byte), input 8
    // range 7 (bits 24..26).
    const std::array<uint8_t, 4> word = {0x85, 0x01, 0x00, 0x07};
    // Each input's range takes three bits starting at bit 3 × input, counted from the low bit of
    // the first byte. For input 2, bit 7 of 0x85 and bit 0 of 0x01 are set and bit 6 is clear,
    // giving 2 + 4 = 6.
    EXPECT_EQ(inputRange(word, 0), 5);
    EXPECT_EQ(inputRange(word, 1), 0);
    EXPECT_EQ(inputRange(word, 2), 6);
    EXPECT_EQ(inputRange(word, 8), 7);
    // The expected rates fit 65536 minus the reload as the tick count: 65536 − 65511 = 25 ticks
    // for 1 MHz, 65536 − 40536 = 25000 for 1 kHz.
    EXPECT_DOUBLE_EQ(reloadRate(65511), 1000000.0); // 25 ticks
    EXPECT_DOUBLE_EQ(reloadRate(40536), 1000.0);    // 25000 ticks
    const uint8_t bytes[2] = {0x12, 0x34};
    // The same two bytes read as 0x1234 high byte first and 0x3412 low byte first.
    EXPECT_EQ(wireBE16(bytes), 0x1234);
    EXPECT_EQ(wireLE16(bytes), 0x3412);
}

TEST(FirmwareDecoding, CountForms)
{
    struct Two {
        uint8_t b[2];
        uint32_t value;
    };
    // The two-byte count is read high byte first: 0x01, 0x64 is 0x0164 = 100.
    for (const Two& c : {Two{{0x00, 0x00}, 0}, Two{{0x01, 0x64}, 100}, Two{{0x02, 0x00}, 512},
                         Two{{0x04, 0xE8}, 1000}, Two{{0x01, 0xFF}, 255}})
        EXPECT_EQ(twoByteCount(c.b), c.value) << c.value;
    struct Three {
        uint8_t b[3];
        int bits;
        uint32_t value;
    };
    const Three three[] = {
        {{0x00, 0x80, 0x00}, 7, 0},      {{0x01, 0x01, 0x01}, 7, 1},
        {{0x01, 0x04, 0xE8}, 7, 1000},   {{0x01, 0x80, 0x00}, 7, 0x8000},
        {{0x01, 0x80, 0xFF}, 7, 0x7FFF}, {{0x04, 0x04, 0x50}, 6, 50000},
        {{0x01, 0x40, 0xFF}, 6, 0x3FFF}, {{0x02, 0x40, 0x00}, 6, 0x8000},
    };
    // The second argument is the bit width: 0x8000 comes from 0x01, 0x80, 0x00 at 7 bits and from
    // 0x02, 0x40, 0x00 at 6.
    for (const Three& c : three)
        EXPECT_EQ(threeByteCount(c.b, c.bits), c.value) << c.value << " " << c.bits;
}

TEST(FirmwareDecoding, RecordingsLieWhereTheBlockReadsLook)
{
    struct Case {
        const char* name;
        uint32_t count, start;
        MemoryLayout layout;
        std::vector<MemoryBlock> blocks;
    };
    // Each case lists the page, offset and size of each block read. For the triggered frame,
    // 0x31234 splits into page 3 and offset 0x1234, and 80000 samples make one 65536 block plus
    // 14464 on the next page at the same offset. The free frame puts that remainder first.
    const Case cases[] = {
        {"triggered frame",
         80000,
         0x31234,
         MemoryLayout::TriggeredFrame,
         {{3, 0x1234, 65536}, {4, 0x1234, 14464}}},
        {"short triggered frame", 3000, 0x0FFF0, MemoryLayout::TriggeredFrame, {{0, 0xFFF0, 3000}}},
        {"free frame", 80000, 0, MemoryLayout::FreeFrame, {{0, 0, 14464}, {1, 14464, 65536}}},
        {"triggered logic",
         70000,
         0xFFF000,
         MemoryLayout::TriggeredLogic,
         {{0xFF, 0xF000, 65536}, {0x00, 0xF000, 4464}}},
        {"free logic", 8192, 0xF000, MemoryLayout::FreeLogic, {{0, 0xF000, 4096}, {1, 0, 4096}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blocks = memoryBlocks(c.count, c.start, c.layout);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].page, c.blocks[i].page) << i;
            EXPECT_EQ(blocks[i].offset, c.blocks[i].offset) << i;
            EXPECT_EQ(blocks[i].size, c.blocks[i].size) << i;
        }
    }
}
