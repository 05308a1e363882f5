#pragma once
// The recorder's software trigger: scans the packed stream in the ring as it arrives and finds
// the byte offset where the recording starts (the pre-trigger point).

#include "device/adc_setup.h"

#include <cstddef>
#include <cstdint>

namespace rizud {

class TriggerSearch {
public:
    // ring: base of the ring; ringSize a power of two.
    TriggerSearch(const TAdcStreamSetup& setup, const uint8_t* ring, size_t ringSize);

    bool needed() const { return m_type != 0; }
    // Scans what `received` stream bytes allow, at most about `budget` bytes per call so the
    // caller can look at its stop flag; true once the trigger has fired.
    bool advance(uint64_t received, uint64_t budget = 1u << 20);
    bool fired() const { return m_fired; }
    // Byte offset of the recording start in the stream (valid once fired).
    uint64_t offset() const { return m_offset; }
    // Stream bytes before this position can no longer become part of the recording.
    // True when the scan has used up the bytes received so far.
    bool caughtUp(uint64_t received) const { return received < m_p; }
    uint64_t neededFrom() const { return m_p - m_x - m_stepPlus; }

private:
    uint16_t formA(uint64_t h) const;
    uint16_t formB(uint64_t h) const;
    uint8_t at(uint64_t h) const { return m_ring[h & m_mask]; }
    // Level test with the arm-then-fire state: true when it fires.
    bool levelTest(uint16_t sample, uint16_t level);

    const uint8_t* m_ring;
    uint64_t m_mask;
    int m_type;
    int m_n;
    uint64_t m_x;    // pre-trigger bytes
    uint64_t m_step; // StepBytes
    uint64_t m_stepPlus;
    uint64_t m_c; // ceil(1.5 n)
    uint64_t m_b; // trunc(1.5 n)
    uint16_t m_levelA;
    uint16_t m_levelB;
    uint64_t m_h;
    uint64_t m_p;
    bool m_state;
    bool m_armed = false;
    bool m_haveRef = false;
    int32_t m_o = 0;
    int32_t m_e = 0;
    bool m_fired = false;
    uint64_t m_offset = 0;
};

} // namespace rizud
