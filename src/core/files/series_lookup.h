#pragma once
// Finding values of a series at any x, and which series cover an x range.

#include "files/plain_series.h"

#include <vector>

namespace rizud {

// Fractional point index at x (x values ascending): -1 for an empty series, clamped to
// 0 .. count-1 otherwise.
double SeriesIndexAt(const PlainSeries& series, double x);

// y at x by linear interpolation; index receives the fractional index. NaN for an empty
// series or when neighbouring x values are equal.
double SeriesValueAt(const PlainSeries& series, double x, double& index);

// The series of list, in order, with points whose first x < max and last x > min.
SeriesList SeriesInRange(const SeriesList& list, double min, double max);

struct RangeIndexList {
    SeriesList series; // SeriesInRange of the list
    std::vector<int> start;
    std::vector<int> end; // inclusive
};

// SeriesInRange, then the truncated point indices of min and max on each series.
RangeIndexList RangeIndices(const SeriesList& list, double min, double max);

} // namespace rizud
