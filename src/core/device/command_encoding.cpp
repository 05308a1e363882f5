/*
 * Converts instrument settings to and from the byte fields of its commands: range indices and the
 * packed range word, multiplexer bytes, timer reloads and two count forms. Each encoder has a
 * decoder that undoes it, so a command's contents can be read back. The functions keep no state
 * and share only the constant tables below.
 */
#include "device/command_encoding.h"

#include "device/adc_setup.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

constexpr std::array<uint8_t, 8> kCodeA = {0x00, 0x20, 0x01, 0x21, 0x02, 0x22, 0x03, 0x23};
constexpr std::array<uint8_t, 8> kCodeB = {0x14, 0x04, 0x10, 0x00, 0x08, 0x18, 0x0C, 0x1C};
constexpr uint8_t kCodeAMask = 0x23;
constexpr uint8_t kCodeBMask = 0x1C;

} // namespace

// Starts at the last index and steps down while the request exceeds that range's full scale. It
// stops at 0 even when the request exceeds every range.
int RangeIndexFor(double volts)
{
    int index = kRangeCount - 1;
    while (index > 0 && volts > kRangeFullScale[index])
        --index;
    return index;
}

uint8_t muxByte(int channelA, int channelB)
{
    return static_cast<uint8_t>(0x80 | kCodeA[channelA & 7] | kCodeB[channelB & 7]);
}

bool decodeMuxByte(uint8_t byte, int& channelA, int& channelB)
{
    // Bit 7 must be set and bit 6 clear, matching the 0x80 that muxByte forces.
    if (!(byte & 0x80) || (byte & 0x40))
        return false;
    // The A and B codes use disjoint bits, so each half identifies its channel alone.
    const auto a = std::find(kCodeA.begin(), kCodeA.end(), byte & kCodeAMask);
    const auto b = std::find(kCodeB.begin(), kCodeB.end(), byte & kCodeBMask);
    if (a == kCodeA.end() || b == kCodeB.end())
        return false;
    channelA = static_cast<int>(a - kCodeA.begin());
    channelB = static_cast<int>(b - kCodeB.begin());
    return true;
}

std::array<uint8_t, 4> PackRanges(const uint8_t (&range)[9])
{
    uint32_t word = 0;
    for (int i = 0; i < 9; ++i)
        word |= uint32_t(std::min<uint8_t>(range[i], kRangeCount - 1)) << (3 * i);
    return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}

int unpackRange(const std::array<uint8_t, 4>& word, int channel)
{
    const uint32_t w = word[0] | (word[1] << 8) | (word[2] << 16) | (uint32_t(word[3]) << 24);
    return static_cast<int>((w >> (3 * channel)) & 7);
}

uint16_t ClockReload(double rate)
{
    if (!(rate > 0))
        return 0;
    const double ticks = kTimeBase / rate;
    if (ticks >= 65536.0)
        return 0;
    // Example: 3 MHz gives 8.33 ticks, truncated to 8, so the reload is 65528.
    // rateForReload(65528) then gives 3.125 MHz.
    return static_cast<uint16_t>(65536 - static_cast<int64_t>(std::trunc(ticks)));
}

double rateForReload(uint16_t reload)
{
    return kTimeBase / (65536.0 - reload);
}

std::array<uint8_t, 2> Enc16(uint32_t v)
{
    // The high byte is raised by one whenever the low byte is non-zero. So 0x0102 becomes 02 02,
    // while 0x0100 stays 01 00.
    return {uint8_t(((v + 255) >> 8) & 0xFF), uint8_t(v & 0xFF)};
}

uint32_t decodeEnc16(const uint8_t* p)
{
    const uint32_t high = (p[0] - (p[1] != 0 ? 1 : 0)) & 0xFF;
    return (high << 8) | p[1];
}

std::array<uint8_t, 3> EncCount(uint32_t v, int bits)
{
    // Example with bits 6: 261 splits into b0 0, b1 1 and b2 5. The non-zero low byte raises b1 to
    // 2, and the non-zero b1 raises b0 to 1, giving 01 02 05. Zero gives 00 40 00.
    const uint32_t m = (1u << bits) - 1;
    uint32_t b2 = v & 0xFF;
    uint32_t b1 = (v >> 8) & m;
    uint32_t b0 = (v >> (8 + bits)) & 0xFF;
    if (b2 != 0) {
        b1 = (b1 + 1) & m;
        if (b1 == 0)
            b0 = b0 + 1;
    }
    if (b1 != 0)
        b0 = b0 + 1;
    else
        b1 = m + 1;
    return {uint8_t(b0), uint8_t(b1), uint8_t(b2)};
}

uint32_t decodeEncCount(const uint8_t* p, int bits)
{
    const uint32_t m = (1u << bits) - 1;
    uint32_t b0 = p[0];
    uint32_t b1 = p[1];
    const uint32_t b2 = p[2];
    // Undo the final step: a middle byte of m + 1 stood for 0, any other one raised b0.
    if (b1 == m + 1)
        b1 = 0;
    else
        b0 = (b0 - 1) & 0xFF;
    // Undo the carry of a non-zero low byte.
    if (b2 != 0) {
        if (b1 == 0)
            b0 = (b0 - 1) & 0xFF;
        b1 = (b1 - 1) & m;
    }
    return (b0 << (8 + bits)) | (b1 << 8) | b2;
}

} // namespace rizud
