#pragma once
// A chart series reduced to what the look-ups and exports need: ascending x values, y values
// of the same count, a title and a component name.

#include <string>
#include <vector>

namespace rizud {

struct PlainSeries {
    std::vector<double> x;
    std::vector<double> y;
    std::string title; // UTF-8
    std::string name;  // component name, used where the title is empty

    size_t count() const { return x.size() < y.size() ? x.size() : y.size(); }
    const std::string& shownTitle() const { return title.empty() ? name : title; }
};

// An ordered list of series references; the series are owned elsewhere.
using SeriesList = std::vector<const PlainSeries*>;

} // namespace rizud
