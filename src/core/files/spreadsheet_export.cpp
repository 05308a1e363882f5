/*
 * Exports series as a spreadsheet made of binary records: a header row of titles, then one column
 * per series, with the x values first when writeX is set, and one row per point. SaveSpreadsheet
 * sizes the sheet from RangeIndices, and BiffWriter builds every record in memory. The bytes go
 * out in one atomic write only after the whole sheet is built.
 */
#include "files/spreadsheet_export.h"

#include "base/atomic_file.h"
#include "base/bytes.h"
#include "base/cp1251.h"
#include "files/export_messages.h"
#include "files/series_lookup.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace rizud {

namespace {

class BiffWriter {
public:
    // A record is its type, its byte length, its 16-bit words and then the raw tail bytes, each
    // word low byte first.
    void record(uint16_t type, const std::vector<uint16_t>& words, const void* tail = nullptr,
                size_t tailBytes = 0)
    {
        put16(type);
        put16(uint16_t(words.size() * 2 + tailBytes));
        for (uint16_t w : words)
            put16(w);
        const auto* t = static_cast<const uint8_t*>(tail);
        m_bytes.insert(m_bytes.end(), t, t + tailBytes);
    }

    void label(uint16_t row, uint16_t col, const std::string& utf8)
    {
        // Titles are stored in the code page utf8ToCp1251 produces.
        std::string text = utf8ToCp1251(utf8);
        if (text.size() > 255)
            text.resize(255); // the record's length field counts in 16 bits; keep cells short
        record(0x0204, {row, col, 0, uint16_t(text.size())}, text.data(), text.size());
    }

    void number(uint16_t row, uint16_t col, double value)
    {
        uint8_t v[8];
        writeLE(v, value);
        record(0x0203, {row, col, 0}, v, sizeof v);
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    void put16(uint16_t v)
    {
        m_bytes.push_back(uint8_t(v));
        m_bytes.push_back(uint8_t(v >> 8));
    }

    std::vector<uint8_t> m_bytes;
};

} // namespace

bool SaveSpreadsheet(const std::string& fileName, const SeriesList& series,
                     const std::string& xTitle, bool writeX, double min, double max,
                     std::string& error)
{
    error.clear();
    RangeIndexList r = RangeIndices(series, min, max);
    // No series in range counts as success, and no file is written.
    if (r.series.empty())
        return true;

    int rows = 0;
    for (size_t i = 0; i < r.series.size(); ++i) {
        // Rows are the inclusive value count plus the header row: start 10 and end 19 give 11. A
        // column of more than 65534 values is cut to kSpreadsheetMaxValues, counted from its start
        // index.
        if (r.end[i] - r.start[i] + 2 > 65535)
            r.end[i] = r.start[i] + kSpreadsheetMaxValues - 1;
        rows = std::max(rows, r.end[i] - r.start[i] + 2);
    }
    const uint16_t columns = uint16_t(r.series.size() + (writeX ? 1 : 0));

    BiffWriter w;
    w.record(0x0809, {0x0000, 0x0010, 0x0000, 0x0000});
    w.record(0x0200, {0, uint16_t(rows), 0, columns, 0});
    uint16_t col = 0;
    if (writeX)
        w.label(0, col++, xTitle);
    for (const PlainSeries* s : r.series)
        w.label(0, col++, s->shownTitle());
    col = 0;
    if (writeX) {
        uint16_t row = 1;
        // The x column uses the first series' indices, after any cut.
        for (int k = r.start[0]; k <= r.end[0]; ++k)
            w.number(row++, col, r.series[0]->x[size_t(k)]);
        ++col;
    }
    for (size_t i = 0; i < r.series.size(); ++i, ++col) {
        uint16_t row = 1;
        for (int k = r.start[i]; k <= r.end[i]; ++k)
            w.number(row++, col, r.series[i]->y[size_t(k)]);
    }
    w.record(0x000A, {});

    AtomicFile f;
    if (!f.open(fileName)) {
        error = msg::cannotCreate(fileName);
        return false;
    }
    const auto& bytes = w.bytes();
    if (!f.write(bytes.data(), bytes.size()) || !f.commit()) {
        error = msg::cannotWrite(fileName);
        return false;
    }
    return true;
}

} // namespace rizud
