#include "files/stream_exports.h"

#include "acquisition/stream_decode.h"
#include "base/atomic_file.h"
#include "base/cp1251.h"
#include "base/utf8_chars.h"
#include "files/export_messages.h"
#include "files/raw_export.h"
#include "files/recording_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>

namespace rizud {

namespace {

constexpr uint32_t kBlock = 1u << 16;        // samples decoded at a time
constexpr uint64_t kProgressRows = 1u << 20; // fewer rows finish without a dialog
constexpr size_t kPieceBytes = 1u << 20;     // text handed to the file at a time

// The stretch of the stream the series exports would decode for min .. max, and the rows of
// it they would list: start .. end inclusive, as stream sample indices.
struct StreamRows {
    double t0 = 0;
    double rate = 0;
    int64_t loadedFirst = 0; // the decoded stretch: first sample, one past the last
    int64_t loadedLast = 0;
    int64_t start = 0;
    int64_t end = -1;
    double time(int64_t i) const { return t0 + double(i) / rate; }
    bool empty() const { return end < start; }
    uint64_t count() const { return empty() ? 0 : uint64_t(end - start + 1); }
};

// The truncated point index of x on the decoded series first .. last - 1, as SeriesIndexAt
// finds it.
int64_t indexAt(const StreamRows& r, int64_t first, int64_t last, double x)
{
    const int64_t count = last - first;
    if (count <= 1 || x < r.time(first))
        return 0;
    if (x > r.time(last - 1))
        return count - 1;
    int64_t lo = 0, hi = count - 1, mid = hi / 2;
    while (mid != lo && mid != hi) {
        if (x > r.time(first + mid)) {
            lo = mid;
            mid = (lo + hi) / 2;
        } else {
            hi = mid;
            mid = (lo + mid) / 2;
        }
    }
    const double xl = r.time(first + lo), xh = r.time(first + hi);
    double f = double(lo);
    if (xh != xl)
        f = double(lo) + (x - xl) / (xh - xl);
    return int64_t(std::clamp(f, 0.0, double(count - 1)));
}

StreamRows streamRows(const DataFileContent& content, double min, double max)
{
    StreamRows r;
    const RecordingExtent e = recordingExtent(content);
    r.t0 = e.startTime;
    r.rate = e.rate;
    if (!(e.rate > 0) || e.samples == 0)
        return r;
    int64_t first = 0, last = int64_t(e.samples);
    if (min <= max) {
        first = std::clamp<int64_t>(int64_t(std::floor((min - e.startTime) * e.rate)), 0, last);
        last = std::clamp<int64_t>(int64_t(std::ceil((max - e.startTime) * e.rate)) + 1, 0,
                                   int64_t(e.samples));
    }
    if (last <= first)
        return r;
    r.loadedFirst = first;
    r.loadedLast = last;
    // A series counts only when it reaches into the range.
    if (!(r.time(first) < max && r.time(last - 1) > min))
        return r;
    r.start = first + indexAt(r, first, last, min);
    r.end = first + indexAt(r, first, last, max);
    return r;
}

// A title cell in UTF-8: padded, or cut with "…".
std::string titleCell(const std::string& text, size_t width)
{
    const size_t n = utf8CharCount(text);
    if (n > width && width > 0)
        return utf8FirstChars(text, width - 1) + "… ";
    if (n > width)
        return utf8FirstChars(text, width) + " ";
    return text + std::string(width - n, ' ') + " ";
}

struct Decoder {
    const DataFileContent& content;
    FileHandle& file;
    const ChannelConversions& conversions;
    TStreamReadRequest req;

    bool read(int64_t first, uint32_t count)
    {
        const TAdcStreamSetup& setup = content.streamSetup;
        req = TStreamReadRequest{};
        req.Setup = &setup;
        req.SourceKind = StreamSource::File;
        req.FileHandle = file.fd();
        req.DataOffset = uint32_t(content.dataOffset);
        req.FileBytes = uint32_t(std::min<uint64_t>(content.dataBytes, setup.StreamBytes));
        req.First = int32_t(first);
        req.Last = int32_t(first + count);
        applyConversions(req, conversions);
        return ReadStreamBlock(req) && req.OutCount == int32_t(count);
    }
    // Where each series' values of the block start (null: the logic input's bytes).
    std::vector<const double*> columns(const std::vector<int>& channels) const
    {
        std::vector<const double*> out;
        for (int channel : channels)
            out.push_back(channel == 8 ? nullptr
                                       : req.OutValues.data() + StreamChannelOffset(channel, req));
        return out;
    }
    double value(const double* column, uint32_t j) const
    {
        return column ? column[j] : double(req.OutLogic[j]);
    }
};

// Writes one block on a thread of its own while the next block is formatted; the file sees
// the blocks in order, one write at a time.
class OverlappedWriter {
public:
    explicit OverlappedWriter(AtomicFile& out) : m_out(out) {}
    ~OverlappedWriter() { finish(); }
    // Takes the text (leaving it empty) once the previous block is written.
    bool write(std::string& text)
    {
        if (!finish())
            return false;
        m_writing.swap(text);
        text.clear();
        m_pending = std::async(std::launch::async, [this] { return m_out.write(m_writing); });
        return true;
    }
    // Waits for the block being written; false when any write failed.
    bool finish()
    {
        if (m_pending.valid())
            m_ok = m_pending.get() && m_ok;
        return m_ok;
    }

private:
    AtomicFile& m_out;
    std::string m_writing;
    std::future<bool> m_pending;
    bool m_ok = true;
};

// Progress over rows, shown only for long exports.
struct RowProgress {
    JobProgress* progress;
    uint64_t total;
    bool shown = false;
    bool step(uint64_t done)
    {
        if (!progress || total < kProgressRows)
            return true;
        if (!shown) {
            progress->begin(total);
            shown = true;
        }
        return progress->update(done);
    }
    ~RowProgress()
    {
        if (shown)
            progress->end();
    }
};

} // namespace

namespace {

// Separators of one byte each (or no grouping), the form the fast path writes.
struct ByteSeps {
    char decimal = '.';
    char thousands = 0; // 0: no grouping
    bool usable = false;
};

ByteSeps byteSeps(const NumberSeparators& seps)
{
    ByteSeps b;
    b.usable = seps.decimal.size() == 1 && seps.thousands.size() <= 1;
    if (b.usable) {
        b.decimal = seps.decimal[0];
        b.thousands = seps.thousands.empty() ? 0 : seps.thousands[0];
    }
    return b;
}

template <int D> constexpr uint64_t pow10u()
{
    uint64_t v = 1;
    for (int i = 0; i < D; ++i)
        v *= 10;
    return v;
}

// r = |value| x 10^D rounded: the grouped integer part, then the decimals without trailing
// zeros. Returns the end of what was written (at most 40 bytes).
template <int D> char* writeScaled(char* p, uint64_t r, bool negative, const ByteSeps& seps)
{
    constexpr uint64_t scale = pow10u<D>();
    uint64_t whole = r / scale;
    uint64_t part = r % scale;
    if (negative && r != 0)
        *p++ = '-';
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    for (int i = n - 1; i >= 0; --i) {
        *p++ = digits[i];
        if (seps.thousands && i > 0 && i % 3 == 0)
            *p++ = seps.thousands;
    }
    if (part != 0) {
        int len = D;
        while (part % 10 == 0) {
            part /= 10;
            --len;
        }
        *p++ = seps.decimal;
        for (int i = len - 1; i >= 0; --i) {
            p[i] = char('0' + part % 10);
            part /= 10;
        }
        p += len;
    }
    return p;
}

// The pattern's text of value into p (64 bytes), or null when only the general formatter
// writes it exactly (ties, huge values, NaN, many decimals).
char* writeGrouped(char* p, double value, int decimals, const ByteSeps& seps)
{
    static constexpr double kPow10[] = {1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (!seps.usable || decimals < 3 || decimals > 9 || !std::isfinite(value))
        return nullptr;
    const double s = std::fabs(value) * kPow10[decimals - 3];
    // Away from a tie and within exact integers, rounding the product rounds the value.
    if (!(s < 1099511627776.0))
        return nullptr;
    const double frac = s - std::floor(s);
    if (std::fabs(frac - 0.5) <= 1e-3)
        return nullptr;
    const auto r = uint64_t(s + 0.5);
    const bool negative = value < 0;
    switch (decimals) {
    case 3:
        return writeScaled<3>(p, r, negative, seps);
    case 4:
        return writeScaled<4>(p, r, negative, seps);
    case 5:
        return writeScaled<5>(p, r, negative, seps);
    case 6:
        return writeScaled<6>(p, r, negative, seps);
    case 7:
        return writeScaled<7>(p, r, negative, seps);
    case 8:
        return writeScaled<8>(p, r, negative, seps);
    default:
        return writeScaled<9>(p, r, negative, seps);
    }
}

// A value cell of width bytes already holding spaces: the number, cut to the width.
void putCell(char* cell, size_t width, double value, int extraDecimals, const ByteSeps& fast,
             const NumberSeparators& seps)
{
    char buffer[64];
    const int decimals = 3 + std::max(extraDecimals, 0);
    if (const char* end = writeGrouped(buffer, value, decimals, fast)) {
        std::memcpy(cell, buffer, std::min(size_t(end - buffer), width));
        return;
    }
    const std::string text = formatGrouped(value, extraDecimals, seps);
    std::memcpy(cell, text.data(), std::min(text.size(), width));
}

} // namespace

void appendGrouped(std::string& out, double value, int extraDecimals, const NumberSeparators& seps)
{
    char buffer[64];
    if (const char* end =
            writeGrouped(buffer, value, 3 + std::max(extraDecimals, 0), byteSeps(seps)))
        out.append(buffer, size_t(end - buffer));
    else
        out += formatGrouped(value, extraDecimals, seps);
}

bool SaveStreamTextTable(const DataFileContent& content, FileHandle& file,
                         const ChannelConversions& conversions, const std::string& fileName,
                         const std::string& xTitle, int width, bool xColumn, bool header,
                         double min, double max, JobProgress* progress, std::string& error,
                         StreamExportResult* result, const NumberSeparators& userSeps)
{
    error.clear();
    StreamExportResult done;
    RecordingSeries outline;
    if (!streamSeriesOutline(content, conversions, outline)) {
        error = msg::cannotReadRecordingData();
        return false;
    }
    // Separators the code-page file can hold, as single bytes.
    NumberSeparators seps = userSeps;
    if (utf8ToCp1251(seps.thousands).find('?') != std::string::npos)
        seps.thousands = "\u00a0";
    seps.thousands = utf8ToCp1251(seps.thousands);
    seps.decimal = utf8ToCp1251(seps.decimal);
    const ByteSeps fast = byteSeps(seps);

    AtomicFile out;
    if (!out.open(fileName)) {
        error = msg::cannotCreate(fileName);
        return false;
    }
    const StreamRows rows = streamRows(content, min, max);
    const size_t w = size_t(std::max(width, 0));
    std::string text;
    if (!rows.empty() && header) {
        std::string line;
        if (xColumn)
            line += titleCell(xTitle, w);
        for (const PlainSeries& s : outline.series)
            line += titleCell(s.shownTitle(), w);
        text = utf8ToCp1251(line) + "\r\n";
    }
    int extra = 0;
    if (rows.loadedLast - rows.loadedFirst >= 2) {
        const double step =
            std::fabs(rows.time(rows.loadedFirst + 1) - rows.time(rows.loadedFirst));
        if (step > 0) {
            const double e = std::ceil(std::fabs(std::log10(step)));
            if (e > 3)
                extra = std::min(int(std::min(e, double(w))) - 3, 246);
        }
    }

    Decoder decoder{content, file, conversions, {}};
    RowProgress shown{progress, rows.count()};
    OverlappedWriter writer(out);
    for (int64_t first = rows.start; !rows.empty() && first <= rows.end; first += kBlock) {
        const auto count = uint32_t(std::min<int64_t>(kBlock, rows.end - first + 1));
        if (!decoder.read(first, count)) {
            error = msg::cannotReadRecordingData();
            return false;
        }
        const std::vector<const double*> columns = decoder.columns(outline.channels);
        // Every cell is width + 1 bytes: rows are laid out in spaces first. A piece of about
        // a megabyte goes to the file while the next is formatted, still in the cache.
        const size_t cell = w + 1;
        const size_t rowBytes = (columns.size() + (xColumn ? 1 : 0)) * cell + 2;
        const uint32_t piece = uint32_t(std::max<size_t>(1, kPieceBytes / rowBytes));
        for (uint32_t from = 0; from < count; from += piece) {
            const uint32_t to = std::min(count, from + piece);
            const size_t at = text.size();
            text.resize(at + size_t(to - from) * rowBytes, ' ');
            char* row = text.data() + at;
            for (uint32_t j = from; j < to; ++j, row += rowBytes) {
                char* c = row;
                if (xColumn) {
                    putCell(c, w, rows.time(first + j), extra, fast, seps);
                    c += cell;
                }
                for (const double* column : columns) {
                    putCell(c, w, decoder.value(column, j), 0, fast, seps);
                    c += cell;
                }
                c[0] = '\r';
                c[1] = '\n';
            }
            done.bytes += text.size();
            if (!writer.write(text)) {
                error = msg::cannotWrite(fileName);
                return false;
            }
        }
        done.rows += count;
        if (!shown.step(done.rows))
            return false; // cancelled: the old file stays
    }
    if (!writer.write(text) || !writer.finish() || !out.commit()) {
        error = msg::cannotWrite(fileName);
        return false;
    }
    done.bytes += text.size();
    if (result)
        *result = done;
    return true;
}

bool SaveStreamRawSeries(const DataFileContent& content, FileHandle& file,
                         const ChannelConversions& conversions, const std::string& fileName,
                         const std::string& xName, bool writeX, double min, double max,
                         JobProgress* progress, std::string& error,
                         std::vector<std::string>* written)
{
    error.clear();
    if (written)
        written->clear();
    RecordingSeries outline;
    if (!streamSeriesOutline(content, conversions, outline)) {
        error = msg::cannotReadRecordingData();
        return false;
    }
    StreamRows rows = streamRows(content, min, max);
    if (rows.empty())
        return true;
    // The raw files stop before the end index.
    rows.end -= 1;
    SeriesList list;
    for (const PlainSeries& s : outline.series)
        list.push_back(&s);
    const std::vector<std::string> suffixes = rawSeriesSuffixes(list, xName, writeX);
    std::vector<std::string> paths;
    if (writeX)
        paths.push_back(rawSeriesFileName(fileName, xName));
    for (const std::string& suffix : suffixes)
        paths.push_back(rawSeriesFileName(fileName, suffix));
    std::vector<std::unique_ptr<AtomicFile>> files;
    for (const std::string& path : paths) {
        files.push_back(std::make_unique<AtomicFile>());
        if (!files.back()->open(path)) {
            error = msg::cannotCreate(path);
            return false;
        }
    }
    Decoder decoder{content, file, conversions, {}};
    RowProgress shown{progress, rows.count()};
    std::vector<double> column;
    uint64_t done = 0;
    for (int64_t first = rows.start; !rows.empty() && first <= rows.end; first += kBlock) {
        const auto count = uint32_t(std::min<int64_t>(kBlock, rows.end - first + 1));
        if (!decoder.read(first, count)) {
            error = msg::cannotReadRecordingData();
            return false;
        }
        const std::vector<const double*> columns = decoder.columns(outline.channels);
        size_t f = 0;
        const auto put = [&](const auto& valueAt) {
            column.resize(count);
            for (uint32_t j = 0; j < count; ++j)
                column[j] = valueAt(j);
            if (!files[f]->write(column.data(), column.size() * sizeof(double))) {
                error = msg::cannotWrite(paths[f]);
                return false;
            }
            ++f;
            return true;
        };
        if (writeX && !put([&](uint32_t j) { return rows.time(first + j); }))
            return false;
        for (const double* col : columns)
            if (!put([&](uint32_t j) { return decoder.value(col, j); }))
                return false;
        done += count;
        if (!shown.step(done))
            return false;
    }
    for (size_t f = 0; f < files.size(); ++f) {
        if (!files[f]->commit()) {
            error = msg::cannotWrite(paths[f]);
            return false;
        }
        if (written)
            written->push_back(paths[f]);
    }
    return true;
}

} // namespace rizud
