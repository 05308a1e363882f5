#include "sim/firmware_decoding.h"

#include <algorithm>

namespace rizud::sim {

namespace {

constexpr uint32_t kPage = 65536;

// Multiplexer codes per channel 0..7, as the instrument's front end is wired.
constexpr uint8_t kMuxA[8] = {0x00, 0x20, 0x01, 0x21, 0x02, 0x22, 0x03, 0x23};
constexpr uint8_t kMuxB[8] = {0x14, 0x04, 0x10, 0x00, 0x08, 0x18, 0x0C, 0x1C};

} // namespace

uint16_t wireBE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint16_t wireLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[1] << 8 | p[0]);
}

bool muxChannels(uint8_t byte, int& channelA, int& channelB)
{
    // The front end knows 64 settings; anything else it refuses.
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            if ((0x80 | kMuxA[a] | kMuxB[b]) == byte) {
                channelA = a;
                channelB = b;
                return true;
            }
        }
    }
    return false;
}

int inputRange(const std::array<uint8_t, 4>& word, int input)
{
    const int bit = 3 * input;
    int range = 0;
    for (int k = 0; k < 3; ++k) {
        const int at = bit + k;
        range |= ((word[at / 8] >> (at % 8)) & 1) << k;
    }
    return range;
}

double reloadRate(uint16_t reload)
{
    // The timer counts from the reload value up to 65536.
    return kFirmwareClockHz / double(65536 - reload);
}

uint32_t twoByteCount(const uint8_t* p)
{
    // First byte = the count of 256-byte steps rounded up, second = the remainder.
    const uint32_t steps = p[0];
    const uint32_t rest = p[1];
    return ((rest == 0 ? steps : steps - 1) & 0xFF) * 256 + rest;
}

uint32_t threeByteCount(const uint8_t* p, int bits)
{
    // Nested counters: outer p[0] (one more when the middle one runs), middle p[1] with
    // 2^bits standing for a full turn, inner p[2]; an inner remainder takes one middle step.
    const uint32_t turn = 1u << bits;
    const bool fullTurn = p[1] == turn;
    const uint32_t middle = fullTurn ? 0 : p[1];
    const uint32_t outer = (fullTurn ? p[0] : p[0] - 1u) & 0xFF;
    const int64_t value =
        (int64_t(outer) << (8 + bits)) + (int64_t(middle) << 8) + p[2] - (p[2] != 0 ? 256 : 0);
    return static_cast<uint32_t>(value & ((int64_t(1) << (16 + bits)) - 1));
}

std::vector<MemoryBlock> memoryBlocks(uint32_t count, uint32_t startAddress, MemoryLayout layout)
{
    std::vector<MemoryBlock> blocks;
    uint32_t page = startAddress >> 16;
    uint32_t offset = startAddress & 0xFFFF;
    uint32_t left = count;
    while (left > 0) {
        const uint32_t tail = left % kPage == 0 ? kPage : left % kPage;
        uint32_t size = 0;
        switch (layout) {
        case MemoryLayout::TriggeredFrame: // a whole first page, then page-sized rests
            size = blocks.empty() ? std::min(left, kPage) : tail;
            break;
        case MemoryLayout::FreeFrame:
            size = tail;
            break;
        case MemoryLayout::TriggeredLogic:
            size = std::min(left, kPage);
            break;
        case MemoryLayout::FreeLogic:
            size = std::min(left, kPage - offset);
            break;
        }
        blocks.push_back({page & 0xFF, offset, size});
        // Each block moves to the next page; the offset runs on from where the block ended.
        ++page;
        offset = (offset + size) & 0xFFFF;
        left -= size;
    }
    return blocks;
}

} // namespace rizud::sim
