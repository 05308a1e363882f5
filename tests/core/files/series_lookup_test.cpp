// Series look-up by x and the range selection the exports share.

#include "files/series_lookup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rizud;

namespace {

// Moves the given x and y into a series; every call here passes equal lengths with x never
// decreasing.
PlainSeries line(std::vector<double> x, std::vector<double> y)
{
    PlainSeries s;
    s.x = std::move(x);
    s.y = std::move(y);
    return s;
}

} // namespace

TEST(SeriesLookup, IndexAndValueAt)
{
    // The x steps are uneven (1, 1, 2, 4), so look-up works by x rather than by index: x = 6 is
    // midway between 4 and 8, giving index 3.5 and a value midway between 50 and 90, which is 70.
    const PlainSeries s = line({0, 1, 2, 4, 8}, {10, 20, 30, 50, 90});
    double index = 0;
    // An x outside the series is clamped to its end points, reporting index 0 or the last index.
    EXPECT_EQ(SeriesValueAt(s, -5, index), 10); // below the first point
    EXPECT_EQ(index, 0);
    EXPECT_EQ(SeriesValueAt(s, 100, index), 90); // above the last point
    EXPECT_EQ(index, 4);
    EXPECT_DOUBLE_EQ(SeriesValueAt(s, 0.5, index), 15); // exactly between: the mean
    EXPECT_DOUBLE_EQ(index, 0.5);
    EXPECT_DOUBLE_EQ(SeriesValueAt(s, 6, index), 70);
    EXPECT_DOUBLE_EQ(index, 3.5);
    EXPECT_DOUBLE_EQ(SeriesIndexAt(s, 2), 2);
    // x = 3 lies halfway between x = 2 (index 2) and x = 4 (index 3), so the fractional index is
    // 2.5.
    EXPECT_DOUBLE_EQ(SeriesIndexAt(s, 3), 2.5);
}

TEST(SeriesLookup, EmptyOnePointAndEqualX)
{
    double index = 0;
    const PlainSeries empty;
    // An empty series has no index, reported as -1, and no value, reported as NaN.
    EXPECT_EQ(SeriesIndexAt(empty, 1), -1);
    EXPECT_TRUE(std::isnan(SeriesValueAt(empty, 1, index)));
    const PlainSeries one = line({5}, {7});
    EXPECT_EQ(SeriesValueAt(one, 100, index), 7);
    // Two points share x = 1, so the step between them is zero; asked at that x, the look-up gives
    // NaN rather than either y.
    const PlainSeries flat = line({0, 1, 1, 2}, {0, 5, 6, 7});
    EXPECT_TRUE(std::isnan(SeriesValueAt(flat, 1, index))); // interpolation over a zero step
}

TEST(SeriesLookup, InRangeAndIndices)
{
    const PlainSeries a = line({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0});
    const PlainSeries b = line({3, 4, 5, 6}, {1, 1, 1, 1});
    const PlainSeries empty;
    const SeriesList all = {&a, &empty, &b};
    EXPECT_EQ(SeriesInRange(all, 4.5, 10), (SeriesList{&b}));
    EXPECT_EQ(SeriesInRange(all, -3, 0), SeriesList{}); // first x < max is strict
    // For a, start index 1 (x = 1) is the point before 1.5 and end index 3 (x = 3) is the last
    // point not past 3.7; b begins at x = 3, so both of its indices are 0.
    const RangeIndexList r = RangeIndices(all, 1.5, 3.7);
    ASSERT_EQ(r.series, (SeriesList{&a, &b}));
    EXPECT_EQ(r.start, (std::vector<int>{1, 0}));
    EXPECT_EQ(r.end, (std::vector<int>{3, 0}));
}
