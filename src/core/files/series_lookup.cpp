/*
 * Answers position questions on series with ascending x: SeriesIndexAt finds a fractional point
 * index by bisection, SeriesValueAt interpolates y around it, and SeriesInRange and RangeIndices
 * pick the series that cover an x range, with the point indices of its bounds.
 */
#include "files/series_lookup.h"

#include <cmath>
#include <limits>

namespace rizud {

double SeriesIndexAt(const PlainSeries& series, double x)
{
    const size_t count = series.count();
    if (count == 0)
        return -1;
    const auto& xs = series.x;
    if (count == 1 || x < xs[0])
        return 0;
    if (x > xs[count - 1])
        return double(count - 1);
    size_t lo = 0;
    size_t hi = count - 1;
    size_t mid = hi / 2;
    // Bisection keeps xs[lo] <= x <= xs[hi] until hi - lo <= 1; xs {0,1,2,4} with x 3 ends at lo
    // 2, hi 3, giving 2 + (3 - 2) / (4 - 2) = 2.5.
    while (mid != lo && mid != hi) {
        if (x > xs[mid]) {
            lo = mid;
            mid = (lo + hi) / 2;
        } else {
            hi = mid;
            mid = (lo + mid) / 2;
        }
    }
    double result = double(lo);
    if (xs[hi] != xs[lo])
        result = double(lo) + (x - xs[lo]) / (xs[hi] - xs[lo]);
    if (!(result >= 0)) // also catches NaN from a NaN x
        return 0;
    return std::min(result, double(count - 1));
}

double SeriesValueAt(const PlainSeries& series, double x, double& index)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    index = SeriesIndexAt(series, x);
    const size_t count = series.count();
    if (index < 0)
        return nan;
    // Outside the x range the end values are returned, without extrapolation.
    if (index == 0)
        return series.y[0];
    if (index == double(count - 1))
        return series.y[count - 1];
    size_t k = size_t(index);
    size_t j = (k == count - 1) ? k - 1 : k;
    const double dx = series.x[j + 1] - series.x[j];
    if (dx == 0)
        return nan;
    const double slope = (series.y[j + 1] - series.y[j]) / dx;
    // The line through points j and j+1 is evaluated at x itself; an infinite or NaN result
    // becomes NaN.
    const double result = x * slope + (series.y[j] - slope * series.x[j]);
    return std::isfinite(result) ? result : nan;
}

SeriesList SeriesInRange(const SeriesList& list, double min, double max)
{
    SeriesList result;
    for (const PlainSeries* s : list) {
        if (s == nullptr || s->count() == 0)
            continue;
        // Comparisons are strict: a series that only touches the range at an end, such as x 0..10
        // against 10..20, is left out.
        if (s->x.front() < max && s->x[s->count() - 1] > min)
            result.push_back(s);
    }
    return result;
}

RangeIndexList RangeIndices(const SeriesList& list, double min, double max)
{
    RangeIndexList r;
    r.series = SeriesInRange(list, min, max);
    for (const PlainSeries* s : r.series) {
        // Truncation takes the point at or before each bound: xs {0,1,2,4} with min 0.5 and max 3
        // gives start 0, end 2.
        r.start.push_back(int(std::trunc(SeriesIndexAt(*s, min))));
        r.end.push_back(int(std::trunc(SeriesIndexAt(*s, max))));
    }
    return r;
}

} // namespace rizud
