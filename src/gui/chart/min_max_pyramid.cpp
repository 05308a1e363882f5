/*
 * Keeps levels of per-block minima and maxima over arrays owned by the caller, so that the
 * extremes of a range can be found without reading every index. build stores the caller's pointers
 * as the bottom layer. Each new level then summarises kBlock entries of the level below, until no
 * more than kBlock remain. query scans the unaligned ends of the range at the current level and
 * carries the block-aligned interior up one level. The number of reads therefore stays near two
 * blocks per level.
 */
#include "min_max_pyramid.h"

#include <algorithm>

namespace rizud {

void MinMaxPyramid::clear()
{
    m_lo = m_hi = nullptr;
    m_count = 0;
    m_levels.clear();
}

void MinMaxPyramid::build(const double* lo, const double* hi, size_t count)
{
    m_lo = lo;
    m_hi = hi;
    m_count = count;
    m_levels.clear();
    const double* srcLo = lo;
    const double* srcHi = hi;
    size_t n = count;
    // For example, a count of 1000 gives 63 blocks, then 4 blocks, and the loop stops there with
    // two levels. A count of 16 or less builds no levels, and query then scans directly.
    while (n > kBlock) {
        Level level;
        const size_t blocks = (n + kBlock - 1) / kBlock;
        level.lo.resize(blocks);
        level.hi.resize(blocks);
        for (size_t b = 0; b < blocks; ++b) {
            const size_t first = b * kBlock;
            const size_t last = std::min(first + kBlock, n);
            double mn = srcLo[first];
            double mx = srcHi[first];
            for (size_t i = first + 1; i < last; ++i) {
                mn = std::min(mn, srcLo[i]);
                mx = std::max(mx, srcHi[i]);
            }
            level.lo[b] = mn;
            level.hi[b] = mx;
        }
        m_levels.push_back(std::move(level));
        // The next level reads the level just pushed. The pointers are taken after push_back, so
        // they stay valid even though moving the outer vector may relocate the Level objects.
        srcLo = m_levels.back().lo.data();
        srcHi = m_levels.back().hi.data();
        n = blocks;
    }
}

void MinMaxPyramid::query(size_t begin, size_t end, double& minimum, double& maximum) const
{
    const double* lo = m_lo;
    const double* hi = m_hi;
    // Seeding from begin relies on end > begin; an empty range would read an index outside the
    // requested range.
    double mn = lo[begin];
    double mx = hi[begin];
    auto scan = [&](size_t a, size_t b) {
        for (size_t i = a; i < b; ++i) {
            mn = std::min(mn, lo[i]);
            mx = std::max(mx, hi[i]);
        }
    };
    size_t level = 0;
    while (begin < end) {
        // For example, begin 5 and end 300 give up 16 and down 288. The code scans 5..16 and
        // 288..300, then continues at level 0 with 1..18. There up and down are both 16, so 1..18
        // is scanned and the loop ends.
        const size_t up = (begin + kBlock - 1) / kBlock * kBlock;
        const size_t down = end / kBlock * kBlock;
        // With no level left above, or no whole block inside the range, the remainder is scanned
        // directly.
        if (level >= m_levels.size() || up >= down) {
            scan(begin, end);
            break;
        }
        // Partial blocks at both ends at this level, whole blocks one level up.
        scan(begin, up);
        scan(down, end);
        begin = up / kBlock;
        end = down / kBlock;
        lo = m_levels[level].lo.data();
        hi = m_levels[level].hi.data();
        ++level;
    }
    minimum = mn;
    maximum = mx;
}

} // namespace rizud
