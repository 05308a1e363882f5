#pragma once
// What the instrument was last told: the range word and the logic threshold. Commands leave
// them out when they are unchanged, so this mirrors the instrument's own state.

#include <array>
#include <cstdint>
#include <vector>

namespace rizud {

struct ConfigCache {
    std::array<uint8_t, 4> rangeWord{0, 0, 0, 0};
    uint16_t threshold = 0xC000;
};

// Process-wide copy; safe to call from the reader threads.
ConfigCache configCache();
// State after the instrument attaches (power-up values).
void resetConfigCache();
void setConfigCache(const ConfigCache& cache);
// Takes the range word and threshold that a sent command carried (frame, logic or stream
// command, full or shortened); other commands leave the cache alone.
void noteCommandSent(const std::vector<uint8_t>& command);

} // namespace rizud
