#include "files/stream_exports.h"

#include "acquisition/stream_decode.h"
#include "base/atomic_file.h"
#include "base/cp1251.h"
#include "files/export_messages.h"
#include "files/raw_export.h"
#include "files/recording_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace rizud {

namespace {

constexpr uint32_t kBlock = 1u << 16;        // samples decoded at a time
constexpr uint64_t kProgressRows = 1u << 20; // fewer rows finish without a dialog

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

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t charCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

std::string firstChars(const std::string& s, size_t count)
{
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(s[i])) {
            if (chars == count)
                return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

// A title cell in UTF-8: padded, or cut with "…".
std::string titleCell(const std::string& text, size_t width)
{
    const size_t n = charCount(text);
    if (n > width && width > 0)
        return firstChars(text, width - 1) + "… ";
    if (n > width)
        return firstChars(text, width) + " ";
    return text + std::string(width - n, ' ') + " ";
}

// A value cell of single-byte text: padded or cut to width, then a space.
void valueCell(std::string& out, size_t from, size_t width)
{
    const size_t n = out.size() - from;
    if (n > width)
        out.resize(from + width);
    else
        out.append(width - n, ' ');
    out += ' ';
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

void appendGrouped(std::string& out, double value, int extraDecimals, const NumberSeparators& seps)
{
    const int decimals = 3 + std::max(extraDecimals, 0);
    const double a = std::fabs(value);
    static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (std::isfinite(value) && decimals <= 9) {
        const double s = a * kPow10[decimals];
        const double frac = s - std::floor(s);
        // Away from a tie and within exact integers, rounding the product rounds the value.
        if (s < 1099511627776.0 && std::fabs(frac - 0.5) > 1e-3) {
            const auto r = uint64_t(std::llround(s));
            const uint64_t scale = uint64_t(kPow10[decimals]);
            const uint64_t whole = r / scale;
            uint64_t part = r % scale;
            if (value < 0 && r != 0)
                out += '-';
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
            const auto n = size_t(end - digits);
            for (size_t i = 0; i < n; ++i) {
                out += digits[i];
                const size_t left = n - 1 - i;
                if (left > 0 && left % 3 == 0)
                    out += seps.thousands;
            }
            if (part != 0) {
                int len = decimals;
                while (part % 10 == 0) {
                    part /= 10;
                    --len;
                }
                out += seps.decimal;
                char frac[12];
                for (int i = len - 1; i >= 0; --i) {
                    frac[i] = char('0' + part % 10);
                    part /= 10;
                }
                out.append(frac, size_t(len));
            }
            return;
        }
    }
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
    for (int64_t first = rows.start; !rows.empty() && first <= rows.end; first += kBlock) {
        const auto count = uint32_t(std::min<int64_t>(kBlock, rows.end - first + 1));
        if (!decoder.read(first, count)) {
            error = msg::cannotReadRecordingData();
            return false;
        }
        const std::vector<const double*> columns = decoder.columns(outline.channels);
        for (uint32_t j = 0; j < count; ++j) {
            if (xColumn) {
                const size_t from = text.size();
                appendGrouped(text, rows.time(first + j), extra, seps);
                valueCell(text, from, w);
            }
            for (const double* column : columns) {
                const size_t from = text.size();
                appendGrouped(text, decoder.value(column, j), 0, seps);
                valueCell(text, from, w);
            }
            text += "\r\n";
        }
        done.rows += count;
        if (!out.write(text)) {
            error = msg::cannotWrite(fileName);
            return false;
        }
        done.bytes += text.size();
        text.clear();
        if (!shown.step(done.rows))
            return false; // cancelled: the old file stays
    }
    if (!out.write(text) || !out.commit()) {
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
