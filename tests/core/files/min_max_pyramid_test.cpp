// Extremes of index ranges from the min/max pyramid against a plain scan.

#include "files/min_max_pyramid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace rizud {
namespace {

// 2000 random half-open ranges, every third one at most 40 samples long, must give exactly the
// minimum and maximum that a scan of the same slice finds.
TEST(MinMaxPyramid, MatchesAScanForRandomRanges)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1000, 1000);
    std::vector<double> y(100000);
    for (double& v : y)
        v = value(rng);
    MinMaxPyramid pyramid;
    pyramid.build(y.data(), y.data(), y.size());
    std::uniform_int_distribution<size_t> index(0, y.size() - 1);
    for (int i = 0; i < 2000; ++i) {
        size_t a = index(rng), b = index(rng);
        if (a > b)
            std::swap(a, b);
        if (i % 3 == 0)
            b = std::min(a + 1 + i % 40, y.size()); // short ranges inside one block
        // A range never comes out empty: equal ends are widened by one sample.
        if (a == b)
            ++b;
        double mn, mx;
        pyramid.query(a, b, mn, mx);
        const auto [lo, hi] =
            std::minmax_element(y.begin() + static_cast<long>(a), y.begin() + static_cast<long>(b));
        ASSERT_EQ(mn, *lo) << a << ".." << b;
        ASSERT_EQ(mx, *hi) << a << ".." << b;
    }
}

} // namespace
} // namespace rizud
