#include "files/raw_export.h"

#include "files/export_messages.h"
#include "files/series_lookup.h"

#include <cstdio>
#include <memory>

namespace rizud {

namespace {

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
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) {
        error = msg::cannotCreate(path);
        return false;
    }
    const size_t count = end > start ? size_t(end - start) : 0;
    if (count > 0 && std::fwrite(values.data() + start, sizeof(double), count, f.get()) != count) {
        error = msg::cannotWrite(path);
        return false;
    }
    if (std::fclose(f.release()) != 0) {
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
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? fileName.substr(0, dot) : fileName;
    const std::string ext = hasExt ? fileName.substr(dot) : std::string();
    return stem + "_" + safeSuffix(suffix) + ext;
}

bool SaveRawSeries(const std::string& fileName, const SeriesList& series, const std::string& xName,
                   bool writeX, double min, double max, std::string& error)
{
    error.clear();
    const RangeIndexList r = RangeIndices(series, min, max);
    if (r.series.empty())
        return true;
    if (writeX && !writeDoubles(rawSeriesFileName(fileName, xName), r.series[0]->x, r.start[0],
                                r.end[0], error))
        return false;
    for (size_t i = 0; i < r.series.size(); ++i) {
        const PlainSeries& s = *r.series[i];
        if (!writeDoubles(rawSeriesFileName(fileName, s.shownTitle()), s.y, r.start[i], r.end[i],
                          error))
            return false;
    }
    return true;
}

} // namespace rizud
