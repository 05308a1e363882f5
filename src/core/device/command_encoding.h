#pragma once
// Field encodings of the instrument's commands: ranges, multiplexer bytes, clock reloads and
// the count forms the firmware expects.

#include <array>
#include <cstdint>

namespace rizud {

constexpr double kTimeBase = 25000000.0; // instrument clock, Hz

// Range index for a requested full scale in volts: the most sensitive range that holds it.
int RangeIndexFor(double volts);

// Multiplexer byte selecting channel a for converter A and channel b for converter B.
uint8_t muxByte(int channelA, int channelB);
// Inverse of muxByte; false when the byte is not a valid multiplexer setting.
bool decodeMuxByte(uint8_t byte, int& channelA, int& channelB);

// Range word of channels 0..8, three bits each, as the 4 bytes sent (little-endian).
std::array<uint8_t, 4> PackRanges(const uint8_t (&range)[9]);
// Range index of channel 0..8 in a range word.
int unpackRange(const std::array<uint8_t, 4>& word, int channel);

// Timer reload for a rate: 65536 - trunc(25 MHz / rate), 0 when that is out of reach.
uint16_t ClockReload(double rate);
// Rate produced by a reload value (the instrument's side of ClockReload).
double rateForReload(uint16_t reload);

std::array<uint8_t, 2> Enc16(uint32_t v);
uint32_t decodeEnc16(const uint8_t* p);

// bits is 6 or 7.
std::array<uint8_t, 3> EncCount(uint32_t v, int bits);
uint32_t decodeEncCount(const uint8_t* p, int bits);

} // namespace rizud
