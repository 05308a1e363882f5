#pragma once
// Maximum, minimum, mean (DC) and RMS of the variation (AC) of one channel, over values in
// memory or over a recording read block by block, so that a chart series that holds only a
// window of a long recording never stands in for the whole of it.

#include "acquisition/sample_moments.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace rizud {

class SecBlockSource;

struct TSignalStats {
    double NumberMax = 0;
    double NumberMin = 0;
    double NumberDC = 0;
    double NumberAC = 0; // population standard deviation; 0 unless its square is above 0
    bool operator==(const TSignalStats&) const = default;
};

// All zeros for no values.
TSignalStats CalcSignalStats(const double* values, size_t count);

// Of moments gathered elsewhere (all zeros for none).
TSignalStats CalcSignalStats(const SampleMoments& moments);

// The channel's values over the whole of the source, blockSamples at a time (at least 1).
// False, with out left as it was, when a block cannot be read.
bool CalcSignalStats(SecBlockSource& source, int channel, bool invert, TSignalStats& out,
                     uint64_t blockSamples = 1u << 16);

// The last statistics and the data revision they were computed for: a repaint with the
// revision unchanged costs nothing, whatever the recording's length.
class SignalStatsCache {
public:
    // compute runs only when revision differs from the one of the kept result (or nothing is
    // kept); a failed compute keeps nothing, so the next call tries again.
    const TSignalStats& Get(uint64_t revision, const std::function<bool(TSignalStats&)>& compute);
    void Invalidate() { m_valid = false; }

private:
    TSignalStats m_stats;
    uint64_t m_revision = 0;
    bool m_valid = false;
};

} // namespace rizud
