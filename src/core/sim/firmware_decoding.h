#pragma once
// How the instrument's firmware reads the fields of the commands it is sent, written from the
// protocol description on the instrument's side: the simulator must not judge the program's
// encoders with the program's own decoders.

#include <array>
#include <cstdint>
#include <vector>

namespace rizud::sim {

constexpr double kFirmwareClockHz = 25000000.0;

uint16_t wireBE16(const uint8_t* p);
uint16_t wireLE16(const uint8_t* p);

// Channels a multiplexer byte selects for converter A and converter B; false for a byte that
// is not one of the 64 settings.
bool muxChannels(uint8_t byte, int& channelA, int& channelB);
// Range index of input 0..8 in the 4-byte range word.
int inputRange(const std::array<uint8_t, 4>& word, int input);
// Rate of the converter clock for a timer reload value.
double reloadRate(uint16_t reload);
// The two-byte count form (high byte raised when the low byte is set).
uint32_t twoByteCount(const uint8_t* p);
// The three-byte count form with a 6- or 7-bit middle byte.
uint32_t threeByteCount(const uint8_t* p, int bits);

// How a recording of `count` bytes from startAddress lies in 64 KiB pages, so that the
// program's block-by-block memory reads find it.
enum class MemoryLayout { TriggeredFrame, FreeFrame, TriggeredLogic, FreeLogic };
struct MemoryBlock {
    uint32_t page = 0;
    uint32_t offset = 0; // within the page; a block wraps inside its page
    uint32_t size = 0;
};
std::vector<MemoryBlock> memoryBlocks(uint32_t count, uint32_t startAddress, MemoryLayout layout);

} // namespace rizud::sim
