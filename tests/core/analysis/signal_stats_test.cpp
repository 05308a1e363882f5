// Signal statistics over values in memory and over a source read in blocks, and their cache.
#include "analysis/block_source.h"
#include "analysis/signal_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace rizud {
namespace {

std::vector<double> ramp(int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = i;
    return v;
}

std::vector<double> sine(int periods, int perPeriod, double offset)
{
    std::vector<double> v;
    for (int i = 0; i < periods * perPeriod; ++i)
        v.push_back(offset + std::sin(2 * std::numbers::pi * i / perPeriod));
    return v;
}

TEST(SignalStats, SameNumbersInMemoryAndBlockByBlock)
{
    struct Case {
        const char* name;
        std::vector<double> values;
        TSignalStats expected;
        double tolerance; // 0: exact
    };
    const double n = 1001;
    const Case cases[] = {
        {"2.5 V DC", std::vector<double>(1000, 2.5), {2.5, 2.5, 2.5, 0}, 0},
        {"empty", {}, {0, 0, 0, 0}, 0},
        {"negative minimum", {-3, 1, 2}, {2, -3, 0, std::sqrt(14.0 / 3)}, 1e-12},
        {"ramp", ramp(1001), {1000, 0, 500, std::sqrt((n * n - 1) / 12)}, 1e-9},
        {"sine on 0.5 V", sine(10, 360, 0.5), {1.5, -0.5, 0.5, std::sqrt(0.5)}, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSignalStats> got{CalcSignalStats(c.values.data(), c.values.size())};
        MemoryBlockSource source;
        source.channels = {{}, {}, c.values};
        // Blocks that do not divide the length, one block, and a block per value.
        for (uint64_t block : {7u, 1u << 16, 1u}) {
            TSignalStats s{-1, -1, -1, -1};
            ASSERT_TRUE(CalcSignalStats(source, 2, false, s, block));
            got.push_back(s);
        }
        for (const TSignalStats& s : got) {
            const TSignalStats& e = c.expected;
            if (c.tolerance == 0) {
                EXPECT_EQ(s, e);
                continue;
            }
            EXPECT_NEAR(s.NumberMax, e.NumberMax, c.tolerance);
            EXPECT_NEAR(s.NumberMin, e.NumberMin, c.tolerance);
            EXPECT_NEAR(s.NumberDC, e.NumberDC, c.tolerance);
            EXPECT_NEAR(s.NumberAC, e.NumberAC, c.tolerance);
        }
    }

    // An inverted channel mirrors the extremes and the mean.
    MemoryBlockSource source;
    source.channels = {{-3, 1, 2}};
    TSignalStats s;
    ASSERT_TRUE(CalcSignalStats(source, 0, true, s, 2));
    EXPECT_EQ(s.NumberMax, 3);
    EXPECT_EQ(s.NumberMin, -2);
    EXPECT_NEAR(s.NumberAC, std::sqrt(14.0 / 3), 1e-12);
}

TEST(SignalStats, UnreadableBlockIsAFailureNotZeros)
{
    MemoryBlockSource source;
    source.channels = {ramp(100)};
    source.failAfter = true;
    source.failAt = 60;
    TSignalStats s{1, 2, 3, 4};
    EXPECT_FALSE(CalcSignalStats(source, 0, false, s, 16));
    EXPECT_EQ(s, (TSignalStats{1, 2, 3, 4}));
    EXPECT_FALSE(CalcSignalStats(source, 5, false, s, 16)); // no such channel
}

TEST(SignalStats, CacheComputesAgainOnlyForANewRevision)
{
    MemoryBlockSource source;
    source.channels = {std::vector<double>(50, 2.5)};
    auto compute = [&](TSignalStats& out) { return CalcSignalStats(source, 0, false, out, 8); };
    SignalStatsCache cache;
    EXPECT_EQ(cache.Get(1, compute).NumberDC, 2.5);

    // Data changed under the same revision: the kept result stands (a repaint reads nothing).
    source.channels[0].assign(50, -1.0);
    EXPECT_EQ(cache.Get(1, compute).NumberDC, 2.5);
    EXPECT_EQ(cache.Get(2, compute).NumberDC, -1.0);
    cache.Invalidate();
    source.channels[0].assign(50, 4.0);
    EXPECT_EQ(cache.Get(2, compute).NumberDC, 4.0);

    // A failed read gives zeros and is tried again at the next call.
    source.failAfter = true;
    EXPECT_EQ(cache.Get(3, compute), TSignalStats{});
    source.failAfter = false;
    EXPECT_EQ(cache.Get(3, compute).NumberMax, 4.0);
}

} // namespace
} // namespace rizud
