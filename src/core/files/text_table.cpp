/*
 * Writes series as a fixed-width text table. RangeIndices clips each series to [min, max], and
 * each series then gets its own cursor. The leading series gives each row's x, and the next lead
 * is the series with the smallest next x. Cells are width characters plus a space, counted in
 * UTF-8 characters. SaveTextTable converts the table to code page 1251 and writes it through
 * AtomicFile.
 */
#include "files/text_table.h"

#include "base/atomic_file.h"
#include "base/cp1251.h"
#include "base/utf8_chars.h"
#include "files/export_messages.h"
#include "files/series_lookup.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace rizud {

namespace {

constexpr size_t kMinFree = 64 * 1024;

// Text longer than width characters is cut without a marker, and shorter text is padded with
// spaces, so every cell spans width plus one columns.
void valueCell(std::string& out, const std::string& text, size_t width)
{
    const size_t n = utf8CharCount(text);
    if (n > width)
        out += utf8FirstChars(text, width);
    else
        out += text + std::string(width - n, ' ');
    out += ' ';
}

// A title that does not fit is cut to width - 1 characters and an ellipsis. Width 0 is left to
// valueCell.
void titleCell(std::string& out, const std::string& text, size_t width)
{
    if (utf8CharCount(text) > width && width > 0) {
        out += utf8FirstChars(text, width - 1) + "…";
        out += ' ';
    } else {
        valueCell(out, text, width);
    }
}

// Separators the code page 1251 file can hold.
NumberSeparators forCodePage1251(NumberSeparators seps)
{
    if (utf8ToCp1251(seps.thousands).find('?') != std::string::npos)
        seps.thousands = "\u00a0";
    return seps;
}

} // namespace

std::string BuildTextTable(const SeriesList& series, const std::string& xTitle, bool header,
                           int width, bool xColumn, double min, double max,
                           const NumberSeparators& seps, size_t ceiling)
{
    std::string out;
    if (series.empty())
        return out;
    const RangeIndexList r = RangeIndices(series, min, max);
    const SeriesList& list = r.series;
    if (list.empty())
        return out;
    const size_t w = size_t(std::max(width, 0));
    std::vector<int> cursor = r.start;

    if (header) {
        if (xColumn)
            titleCell(out, xTitle, w);
        for (const PlainSeries* s : list)
            titleCell(out, s->shownTitle(), w);
        out += "\r\n";
    }

    size_t c = 0;
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i]->x.front() < list[c]->x.front())
            c = i;

    // This sets the extra digits for the x column from the leading series' first step. A step of
    // 1e-5 (or 1e5, as the absolute logarithm is taken) gives e = 5, so extra is 2. It is bounded
    // by the cell width and by 246.
    int extra = 0;
    if (list[c]->count() >= 2) {
        const double step = std::fabs(list[c]->x[1] - list[c]->x[0]);
        if (step > 0) {
            const double e = std::ceil(std::fabs(std::log10(step)));
            if (e > 3)
                extra = std::min(int(std::min(e, double(w))) - 3, 246);
        }
    }

    for (;;) {
        if (out.size() + kMinFree > ceiling)
            break; // the buffer cannot grow any further: the table ends here
        const double x = list[c]->x[size_t(cursor[c])];
        const int before = cursor[c];
        if (xColumn)
            valueCell(out, formatGrouped(x, extra, seps), w);
        for (size_t i = 0; i < list.size(); ++i) {
            const PlainSeries& s = *list[i];
            // A series gets a cell only while x lies within its span and its cursor is in range.
            // The value printed is the one at its cursor, so series are matched row by row in
            // order, not by equal x.
            if (s.x.front() <= x && x <= s.x[s.count() - 1] && cursor[i] <= r.end[i]) {
                valueCell(out, formatGrouped(s.y[size_t(cursor[i])], 0, seps), w);
                ++cursor[i];
            } else {
                out.append(w + 1, ' ');
            }
        }
        out += "\r\n";
        if (cursor[c] == before)
            ++cursor[c]; // a NaN x matches no range; never list the same point forever
        if (cursor[c] <= r.end[c])
            continue;
        // Once the leading series has passed its range end, the new lead is the series whose next
        // x is smallest, among those still in range that reach at least x. Finding none ends the
        // table.
        bool found = false;
        double best = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const PlainSeries& s = *list[i];
            if (s.x[s.count() - 1] >= x && cursor[i] <= r.end[i]) {
                const double next = s.x[size_t(cursor[i])];
                if (!found || next < best) {
                    found = true;
                    best = next;
                    c = i;
                }
            }
        }
        if (!found)
            break;
    }
    return out;
}

bool SaveTextTable(const std::string& fileName, const SeriesList& series, const std::string& xTitle,
                   int width, bool xColumn, bool header, double min, double max, std::string& error,
                   const NumberSeparators& seps)
{
    error.clear();
    if (series.empty())
        return true;
    const std::string bytes = utf8ToCp1251(
        BuildTextTable(series, xTitle, header, width, xColumn, min, max, forCodePage1251(seps)));
    AtomicFile f;
    if (!f.open(fileName)) {
        error = msg::cannotCreate(fileName);
        return false;
    }
    if (!f.write(bytes) || !f.commit()) {
        error = msg::cannotWrite(fileName);
        return false;
    }
    return true;
}

} // namespace rizud
