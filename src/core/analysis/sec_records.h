/*
 * Plain value records filled in by the analysis steps. A candidate holds one detected sample with
 * the means on either side of it. A spark record holds what was measured for an accepted spark.
 * TParamStat accumulates one parameter's statistics, and StatSet indexes them by SecParam and
 * order slot. A cycle record holds, per slot, indices where -1 marks none.
 */
#pragma once
// The records of an analysis run: candidates, measured sparks, statistics, sync entries,
// cycles.

#include "analysis/sec_snapshot.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rizud {

struct TSparkCandidate {
    uint32_t position = 0; // absolute sample
    double raw = 0.0;
    double filtered = 0.0;
    double meanBehind = 0.0;
    double meanAhead = 0.0;
    // The step is positive when the level ahead of the candidate is higher than the level behind
    // it.
    double step() const { return meanAhead - meanBehind; }
};

struct TSparkRec {
    double breakdown = 0.0;
    uint32_t position = 0;
    uint32_t interval = 0;
    double burnVoltage = 0.0;
    double burnTime = 0.0; // ms, filled when entering the statistics
    uint32_t burnSamples = 0;
    uint32_t dwellSamples = 0;
    double dwellTime = 0.0;  // ms
    double dwellAngle = 0.0; // crank degrees
    double dwellRatio = 0.0; // percent
};

struct TParamStat {
    double minimum = 0.0;
    double maximum = 0.0;
    double total = 0.0;
    double mean = 0.0;
    uint32_t count = 0;
    void add(double v);
};

enum class SecParam : int { Breakdown, Burn, BurnTime, DwellTime, DwellAngle, DwellRatio };
// This must equal the number of SecParam enumerators (six), because it sizes the StatSet array
// that the enumerators index.
inline constexpr int kSecParamCount = 6;

struct StatSet {
    std::array<std::array<TParamStat, kMaxCylinders>, kSecParamCount> stat{};
    // There is no bounds check: slot must be below kMaxCylinders, and p must be a valid
    // enumerator.
    TParamStat& at(SecParam p, int slot) { return stat[static_cast<int>(p)][slot]; }
    const TParamStat& at(SecParam p, int slot) const { return stat[static_cast<int>(p)][slot]; }
};

struct TSyncPulseRec {
    bool interpolated = false;
    uint32_t position = 0;
    uint32_t width = 0;
    uint32_t interval = 0;
};

struct TCycleRec {
    double speed = 0.0; // rpm, 0 = not measurable
    uint32_t reference = 0;
    // Signed entries let -1 mean that no spark was assigned to the slot.
    std::array<int32_t, kMaxCylinders> working;
    std::array<int32_t, kMaxCylinders> waste;
    TCycleRec()
    {
        working.fill(-1);
        waste.fill(-1);
    }
};

} // namespace rizud
