#pragma once
// Raw little-endian doubles, one file per series (and one for x), no header.

#include "files/plain_series.h"

#include <string>
#include <vector>

namespace rizud {

// The file fileName with its extension replaced by "_" + suffix + extension.
std::string rawSeriesFileName(const std::string& fileName, const std::string& suffix);

// One written file: the series whose y values it holds, or none for the x values.
struct RawSeriesFile {
    const PlainSeries* series = nullptr;
    std::string path;
};

// The file-name suffix of each series of the list, in order: its shown title where that is
// unique among the titles and the x name, else the title, "_" and its component name (two
// identical sensors keep readable, stable names); a name still taken gets "_2", "_3", ...
std::vector<std::string> rawSeriesSuffixes(const SeriesList& series, const std::string& xName,
                                           bool writeX);

// Writes the x values of the first series in range (with writeX) and each series' y values,
// from its start index, end - start values. fileName itself is not written. Path separators
// in titles become '_' so a caption never points a file elsewhere. `written`, when given,
// receives the files in the order they were written.
bool SaveRawSeries(const std::string& fileName, const SeriesList& series, const std::string& xName,
                   bool writeX, double min, double max, std::string& error,
                   std::vector<RawSeriesFile>* written = nullptr);

} // namespace rizud
