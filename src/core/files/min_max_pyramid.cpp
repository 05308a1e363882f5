/*
 * Answers minimum/maximum queries over a range of two parallel arrays without scanning the whole
 * range. build keeps only pointers to lo and hi, so they must stay valid and unchanged until the
 * next build or clear. It stacks levels in which each entry holds the extremes of up to kBlock
 * entries below it. query scans the partial blocks at both ends of the range, then moves the
 * whole-block middle up one level.
 */
#include "files/min_max_pyramid.h"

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
    // Short arrays get no levels, and query then scans the samples directly.
    if (count <= kBlock)
        return;
    // First level straight from the samples, further ones from the level below.
    Level first((count + kBlock - 1) / kBlock);
    for (size_t b = 0; b < first.size(); ++b) {
        const size_t a = b * kBlock;
        // The last block may be partial.
        const size_t e = std::min(a + kBlock, count);
        double mn = lo[a], mx = hi[a];
        for (size_t i = a + 1; i < e; ++i) {
            mn = std::min(mn, lo[i]);
            mx = std::max(mx, hi[i]);
        }
        first[b] = {mn, mx};
    }
    m_levels.push_back(std::move(first));
    // Levels are added until the top one has at most kBlock entries.
    while (m_levels.back().size() > kBlock) {
        const Level& below = m_levels.back();
        Level next((below.size() + kBlock - 1) / kBlock);
        for (size_t b = 0; b < next.size(); ++b) {
            const size_t a = b * kBlock;
            const size_t e = std::min(a + kBlock, below.size());
            Extremes x = below[a];
            for (size_t i = a + 1; i < e; ++i) {
                x.lo = std::min(x.lo, below[i].lo);
                x.hi = std::max(x.hi, below[i].hi);
            }
            next[b] = x;
        }
        m_levels.push_back(std::move(next));
    }
}

// An entry of a level covers kBlock to the power of level samples; level 0 is one sample.
size_t MinMaxPyramid::blockSize(int level)
{
    size_t size = 1;
    for (int i = 0; i < level; ++i)
        size *= kBlock;
    return size;
}

size_t MinMaxPyramid::blocks(int level) const
{
    // Level 0 and below count samples; a level above the top has no blocks.
    if (level <= 0)
        return m_count;
    return level <= levels() ? m_levels[static_cast<size_t>(level - 1)].size() : 0;
}

void MinMaxPyramid::query(int startLevel, size_t begin, size_t end, double& minimum,
                          double& maximum) const
{
    double mn, mx;
    auto scanSamples = [&](size_t a, size_t b) {
        for (size_t i = a; i < b; ++i) {
            mn = std::min(mn, m_lo[i]);
            mx = std::max(mx, m_hi[i]);
        }
    };
    auto scanLevel = [&](const Level& level, size_t a, size_t b) {
        for (size_t i = a; i < b; ++i) {
            mn = std::min(mn, level[i].lo);
            mx = std::max(mx, level[i].hi);
        }
    };
    // begin and end are half-open indices in units of startLevel, and begin must be a valid entry
    // there, because it seeds the extremes even when the range is empty.
    size_t level = static_cast<size_t>(std::max(startLevel, 0));
    if (level == 0) {
        mn = m_lo[begin];
        mx = m_hi[begin];
    } else {
        mn = m_levels[level - 1][begin].lo;
        mx = m_levels[level - 1][begin].hi;
    }
    // Partial blocks at both ends at each level, whole blocks one level up.
    while (begin < end) {
        const size_t up = (begin + kBlock - 1) / kBlock * kBlock;
        const size_t down = end / kBlock * kBlock;
        // At the top level, or when no whole block lies inside the range, everything left is
        // scanned and the query ends. For example, with a block of 4, begin 3 and end 14: samples
        // 3 and 12..13 are scanned first, then level-1 entries 1..2, which cover samples 4..11.
        const bool last = level >= m_levels.size() || up >= down;
        if (level == 0) {
            if (last) {
                scanSamples(begin, end);
                break;
            }
            scanSamples(begin, up);
            scanSamples(down, end);
        } else {
            const Level& current = m_levels[level - 1];
            if (last) {
                scanLevel(current, begin, end);
                break;
            }
            scanLevel(current, begin, up);
            scanLevel(current, down, end);
        }
        begin = up / kBlock;
        end = down / kBlock;
        ++level;
    }
    minimum = mn;
    maximum = mx;
}

} // namespace rizud
