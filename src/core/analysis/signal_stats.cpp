/*
 * Computes the maximum, minimum, mean and AC value of a channel from SampleMoments, either over an
 * in-memory array or over a whole source read block by block with the partial moments merged. The
 * source path holds only one block at a time. SignalStatsCache keeps the last result together with
 * the data revision it was computed for.
 */
#include "analysis/signal_stats.h"

#include "analysis/block_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rizud {

TSignalStats CalcSignalStats(const SampleMoments& m)
{
    TSignalStats s;
    if (m.count == 0)
        return s;
    s.NumberMax = m.max;
    s.NumberMin = m.min;
    s.NumberDC = m.mean;
    // The population variance gives the AC value, e.g. values 1 and 3: mean 2, mean square 1, AC
    // 1. A non-positive result yields 0 rather than a square root of a negative number.
    const double meanSquare = m.m2 / static_cast<double>(m.count);
    s.NumberAC = meanSquare > 0 ? std::sqrt(meanSquare) : 0;
    return s;
}

TSignalStats CalcSignalStats(const double* values, size_t count)
{
    return values ? CalcSignalStats(SampleMoments::of(values, count)) : TSignalStats{};
}

bool CalcSignalStats(SecBlockSource& source, int channel, bool invert, TSignalStats& out,
                     uint64_t blockSamples)
{
    blockSamples = std::max<uint64_t>(blockSamples, 1);
    const uint64_t total = source.availableSamples();
    SampleMoments all;
    // Only each block's moments are kept, merged into all; out is written only after every block
    // has been read.
    for (uint64_t first = 0; first < total; first += blockSamples) {
        SecReadRequest request;
        request.first = first;
        request.count = std::min(blockSamples, total - first);
        request.channels[0] = channel;
        request.invert[0] = invert;
        SecBlock block;
        if (!source.read(request, block) || !block.values[0])
            return false;
        all.merge(SampleMoments::of(block.values[0], static_cast<size_t>(request.count)));
    }
    out = CalcSignalStats(all);
    return true;
}

const TSignalStats& SignalStatsCache::Get(uint64_t revision,
                                          const std::function<bool(TSignalStats&)>& compute)
{
    if (m_valid && revision == m_revision)
        return m_stats;
    TSignalStats fresh;
    // A missing or failing compute leaves the cache invalid and the stats zeroed, so the next call
    // tries again even with the same revision.
    m_valid = compute && compute(fresh);
    m_stats = m_valid ? fresh : TSignalStats{};
    m_revision = revision;
    return m_stats;
}

} // namespace rizud
