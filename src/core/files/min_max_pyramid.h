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
    void query(size_t begin, size_t end, double& minimum, double& maximum) const
    {
        query(0, begin, end, minimum, maximum);
    }
    // The same over whole blocks of a level (level 0 = single samples; level k counts blocks
    // of blockSize(k) samples); end <= blocks(level).
    void query(int level, size_t begin, size_t end, double& minimum, double& maximum) const;
    int levels() const { return static_cast<int>(m_levels.size()); }
    static size_t blockSize(int level);
    size_t blocks(int level) const;

    static constexpr size_t kBlock = 8;

private:
    struct Extremes {
        double lo;
        double hi;
    };
    // Minimum and maximum side by side: one cache line serves both.
    using Level = std::vector<Extremes>;

    const double* m_lo = nullptr;
    const double* m_hi = nullptr;
    size_t m_count = 0;
    std::vector<Level> m_levels; // m_levels[k] holds blocks of kBlock^(k+1) samples
};

} // namespace rizud
