#pragma once
// What the recorder's ring could not absorb. While the ring is full the reader holds back; a
// real instrument's own buffer overflows meanwhile, so the recording has gaps about that long.

#include <cstdint>
#include <string>

namespace rizud {

struct RingPressure {
    uint64_t fullWaits = 0;        // times the reader found the ring full
    double waitedSeconds = 0;      // how long it held back in all
    double longestWaitSeconds = 0; // the longest single hold-back: the longest gap
    uint64_t peakBacklog = 0;      // most bytes waiting for the writer
    uint64_t ringBytes = 0;

    bool fellBehind() const { return fullWaits != 0; }
};

// The user's warning ("\r\n" between lines); empty when the ring kept up.
std::string ringPressureText(const RingPressure& pressure);

} // namespace rizud
