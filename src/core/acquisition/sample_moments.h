#pragma once
// Count, extremes, mean and sum of squared deviations of a run of samples. Runs merge
// exactly enough that a long recording needs one pass and no more memory than one run.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace rizud {

struct SampleMoments {
    uint64_t count = 0;
    double max = 0;
    double min = 0;
    double mean = 0;
    double m2 = 0;

    static SampleMoments of(const double* values, size_t n)
    {
        SampleMoments m;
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

    void merge(const SampleMoments& b)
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

    // The same samples taken through value * scale + shift.
    SampleMoments folded(double scale, double shift) const
    {
        SampleMoments m = *this;
        m.max = max * scale + shift;
        m.min = min * scale + shift;
        if (m.min > m.max)
            std::swap(m.min, m.max);
        m.mean = mean * scale + shift;
        m.m2 = m2 * scale * scale;
        return m;
    }
};

} // namespace rizud
