#pragma once
// Raw little-endian doubles, one file per series (and one for x), no header.

#include "files/plain_series.h"

#include <string>

namespace rizud {

// The file fileName with its extension replaced by "_" + suffix + extension.
std::string rawSeriesFileName(const std::string& fileName, const std::string& suffix);

// Writes the x values of the first series in range (with writeX) and each series' y values,
// from its start index, end - start values. fileName itself is not written. Path separators
// in titles become '_' so a caption never points a file elsewhere.
bool SaveRawSeries(const std::string& fileName, const SeriesList& series, const std::string& xName,
                   bool writeX, double min, double max, std::string& error);

} // namespace rizud
