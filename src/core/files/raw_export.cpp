/*
 * Writes the chosen series as headerless files of raw doubles, one per series plus an optional x
 * file, each named from the export's file name and a suffix. SaveRawSeries asks RangeIndices which
 * series cover min..max and from which indices, names each file with rawSeriesFileName using the
 * suffixes rawSeriesSuffixes keeps apart, and hands each slice to writeDoubles.
 */
#include "files/raw_export.h"

#include "base/atomic_file.h"
#include "files/export_messages.h"
#include "files/series_lookup.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace rizud {

namespace {

// Replaces '/', '\\' and NUL with '_', so a title can neither reach another folder nor end the
// path early.
std::string safeSuffix(std::string s)
{
    for (char& c : s)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return s;
}

bool writeDoubles(const std::string& path, const std::vector<double>& values, int start, int end,
                  std::string& error)
{
    AtomicFile f;
    if (!f.open(path)) {
        error = msg::cannotCreate(path);
        return false;
    }
    // Writes end - start values from index start; when end is not above start the file is still
    // committed, empty.
    const size_t count = end > start ? size_t(end - start) : 0;
    if ((count > 0 && !f.write(values.data() + start, sizeof(double) * count)) || !f.commit()) {
        error = msg::cannotWrite(path);
        return false;
    }
    return true;
}

} // namespace

std::string rawSeriesFileName(const std::string& fileName, const std::string& suffix)
{
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    // A dot counts as the extension only after the last '/': "/data/run.bin" with suffix "Ch1"
    // gives "/data/run_Ch1.bin", while "/a.b/run" gives "/a.b/run_Ch1".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? fileName.substr(0, dot) : fileName;
    const std::string ext = hasExt ? fileName.substr(dot) : std::string();
    return stem + "_" + safeSuffix(suffix) + ext;
}

std::vector<std::string> rawSeriesSuffixes(const SeriesList& series, const std::string& xName,
                                           bool writeX)
{
    std::vector<std::string> names;
    std::map<std::string, int> uses;
    if (writeX)
        ++uses[safeSuffix(xName)];
    for (const PlainSeries* s : series) {
        names.push_back(safeSuffix(s->shownTitle()));
        ++uses[names.back()];
    }
    // Two series titled "Pressure" with names "Ch1" and "Ch2" become "Pressure_Ch1" and
    // "Pressure_Ch2"; a series with no name takes its 1-based position instead.
    for (size_t i = 0; i < names.size(); ++i)
        if (uses[names[i]] > 1)
            names[i] +=
                "_" + safeSuffix(series[i]->name.empty() ? std::to_string(i + 1) : series[i]->name);
    // Qualified names can still meet a title or each other; never let two share a file.
    std::set<std::string> taken;
    if (writeX)
        taken.insert(safeSuffix(xName));
    for (std::string& name : names) {
        const std::string base = name;
        // Tries base_2, base_3, ... until one is free; the x name is reserved first, so no series
        // can take the x file.
        for (int k = 2; taken.count(name) > 0; ++k)
            name = base + "_" + std::to_string(k);
        taken.insert(name);
    }
    return names;
}

bool SaveRawSeries(const std::string& fileName, const SeriesList& series, const std::string& xName,
                   bool writeX, double min, double max, std::string& error,
                   std::vector<RawSeriesFile>* written)
{
    error.clear();
    if (written)
        written->clear();
    const RangeIndexList r = RangeIndices(series, min, max);
    // Nothing in range counts as success, and no file is written.
    if (r.series.empty())
        return true;
    const auto save = [&](const PlainSeries* owner, const std::string& suffix,
                          const std::vector<double>& values, size_t i) {
        const std::string path = rawSeriesFileName(fileName, suffix);
        if (!writeDoubles(path, values, r.start[i], r.end[i], error))
            return false;
        if (written)
            written->push_back({owner, path});
        return true;
    };
    // The x values come from the first covering series with its start and end; any failure returns
    // at once, and files already committed stay on disk.
    if (writeX && !save(nullptr, xName, r.series[0]->x, 0))
        return false;
    const std::vector<std::string> suffixes = rawSeriesSuffixes(r.series, xName, writeX);
    for (size_t i = 0; i < r.series.size(); ++i)
        if (!save(r.series[i], suffixes[i], r.series[i]->y, i))
            return false;
    return true;
}

} // namespace rizud
