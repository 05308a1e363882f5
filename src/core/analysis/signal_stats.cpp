#include "analysis/signal_stats.h"

#include "analysis/block_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rizud {
namespace {

// Count, extremes, mean and sum of squared deviations of a run of values; runs merge so that
// a long recording needs one pass and no more memory than one block.
struct Moments {
    uint64_t count = 0;
    double max = 0;
    double min = 0;
    double mean = 0;
    double m2 = 0;

    static Moments of(const double* values, size_t n)
    {
        Moments m;
        if (n == 0)
            return m;
        double sum = 0;
        m.max = m.min = values[0];
        for (size_t i = 0; i < n; ++i) {
            sum += values[i];
            m.max = std::max(m.max, values[i]);
            m.min = std::min(m.min, values[i]);
        }
        m.count = n;
        m.mean = sum / static_cast<double>(n);
        for (size_t i = 0; i < n; ++i) {
            const double d = values[i] - m.mean;
            m.m2 += d * d;
        }
        return m;
    }

    void merge(const Moments& b)
    {
        if (b.count == 0)
            return;
        if (count == 0) {
            *this = b;
            return;
        }
        const double n = static_cast<double>(count + b.count);
        const double delta = b.mean - mean;
        mean += delta * static_cast<double>(b.count) / n;
        m2 += b.m2 + delta * delta * static_cast<double>(count) * static_cast<double>(b.count) / n;
        max = std::max(max, b.max);
        min = std::min(min, b.min);
        count += b.count;
    }

    TSignalStats stats() const
    {
        TSignalStats s;
        if (count == 0)
            return s;
        s.NumberMax = max;
        s.NumberMin = min;
        s.NumberDC = mean;
        const double meanSquare = m2 / static_cast<double>(count);
        s.NumberAC = meanSquare > 0 ? std::sqrt(meanSquare) : 0;
        return s;
    }
};

} // namespace

TSignalStats CalcSignalStats(const double* values, size_t count)
{
    return values ? Moments::of(values, count).stats() : TSignalStats{};
}

bool CalcSignalStats(SecBlockSource& source, int channel, bool invert, TSignalStats& out,
                     uint64_t blockSamples)
{
    blockSamples = std::max<uint64_t>(blockSamples, 1);
    const uint64_t total = source.availableSamples();
    Moments all;
    for (uint64_t first = 0; first < total; first += blockSamples) {
        SecReadRequest request;
        request.first = first;
        request.count = std::min(blockSamples, total - first);
        request.channels[0] = channel;
        request.invert[0] = invert;
        SecBlock block;
        if (!source.read(request, block) || !block.values[0])
            return false;
        all.merge(Moments::of(block.values[0], static_cast<size_t>(request.count)));
    }
    out = all.stats();
    return true;
}

const TSignalStats& SignalStatsCache::Get(uint64_t revision,
                                          const std::function<bool(TSignalStats&)>& compute)
{
    if (m_valid && revision == m_revision)
        return m_stats;
    TSignalStats fresh;
    m_valid = compute && compute(fresh);
    m_stats = m_valid ? fresh : TSignalStats{};
    m_revision = revision;
    return m_stats;
}

} // namespace rizud
