#pragma once
// The address a triggered frame reply reports: low byte, then the high byte latched twice.

#include <cstdint>

namespace rizud {

// Hardware quirk: the high byte may be latched while the counter carries into it, so its two
// copies can differ; from this low byte up the first copy is the settled one, below it the second.
inline constexpr uint8_t kTriggerHighCopyLowByte = 252;

// The 16-bit trigger address of a three-byte reply.
inline uint16_t triggerAddress(const uint8_t reply[3])
{
    uint8_t high = reply[1];
    if (reply[1] != reply[2] && reply[0] < kTriggerHighCopyLowByte)
        high = reply[2];
    return static_cast<uint16_t>((high << 8) | reply[0]);
}

} // namespace rizud
