#pragma once
// Block minima and maxima of a value array, level upon level, so that the extremes of any
// index range come from a few dozen reads instead of a scan of the range.

#include <cstddef>
#include <vector>

namespace rizud {

class MinMaxPyramid {
public:
    // lo and hi are the per-index minima and maxima (the same array for plain samples). The
    // arrays must outlive the pyramid or the next build().
    void build(const double* lo, const double* hi, size_t count);
    void clear();
    size_t count() const { return m_count; }

    // Extremes over the indices [begin, end); end > begin, end <= count().
    void query(size_t begin, size_t end, double& minimum, double& maximum) const;

private:
    static constexpr size_t kBlock = 16;
    struct Level {
        std::vector<double> lo;
        std::vector<double> hi;
    };

    const double* m_lo = nullptr;
    const double* m_hi = nullptr;
    size_t m_count = 0;
    std::vector<Level> m_levels; // m_levels[k] holds blocks of kBlock^(k+1) samples
};

} // namespace rizud
