/*
 * Exports the opened range of a RecordingBlocks as CSV through an AtomicFile. The header row is
 * built first and waits in the text buffer, so it goes out with the first block's rows. Samples
 * are then read 65536 at a time; each block's rows are appended, written and the buffer cleared,
 * so memory stays bounded for any length. Any failed read or write returns before commit with
 * error set.
 */
#include "interop/csv_export.h"

#include "base/atomic_file.h"
#include "base/unit_texts.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace rizud {

const char* const kCsvTimeTitle = unit_text::TimeColumnSeconds;

namespace {

// Rows per read and per write. For example, 100000 samples are done as 65536 and then 34464.
constexpr uint32_t kBlockSamples = 1u << 16;

// Quotes a header field that holds a separator, a quote or a line break.
std::string csvField(const std::string& text)
{
    // A field with nothing to escape passes unchanged, so "U1 (V)" stays as it is.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        // A quote is doubled and a line break becomes a space so the header stays one row. For
        // example, a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

// Shortest text that reads back as the same double.
void appendNumber(std::string& out, double v)
{
    char buf[32];
    // to_chars with no format gives the shortest round-trip text and always uses "." regardless of
    // locale. A shortest double fits well within 32 chars.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

bool writeCsv(RecordingBlocks& rec, const std::string& path, std::string& error)
{
    error.clear();
    AtomicFile file;
    if (!file.open(path)) {
        error = "cannot create " + path;
        return false;
    }
    std::string text = csvField(kCsvTimeTitle);
    for (const auto& a : rec.analog())
        text += "," + csvField(a.unit.empty() ? a.name : a.name + " (" + a.unit + ")");
    if (rec.hasLogic())
        text += "," + csvField(rec.logicName());
    text += "\n";

    bool ok = true;
    std::vector<std::vector<double>> values;
    std::vector<uint8_t> logic;
    for (uint64_t first = 0; ok && first < rec.samples(); first += kBlockSamples) {
        const auto count = uint32_t(std::min<uint64_t>(kBlockSamples, rec.samples() - first));
        if (!rec.read(first, count, values, logic, error)) {
            ok = false;
            break;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Time is computed from the absolute index instead of summing steps, so rounding does
            // not drift. For example, start -0.5 s at 1000 Hz gives 1.0 at index 1500.
            appendNumber(text, rec.startTime() + double(first + i) / rec.rate());
            for (const auto& v : values) {
                text += ',';
                appendNumber(text, v[i]);
            }
            if (rec.hasLogic())
                text += logic[i] ? ",1" : ",0";
            text += '\n';
        }
        if (!file.write(text)) {
            error = "cannot write " + path;
            ok = false;
        }
        // Clearing after each write means the header is only sent once, together with the first
        // block.
        text.clear();
    }
    // With no samples the loop never runs, so the header is written here on its own.
    if (ok && rec.samples() == 0 && !file.write(text)) {
        error = "cannot write " + path;
        ok = false;
    }
    // Only a committed file reaches path; every earlier failure skips this step.
    if (ok && !file.commit()) {
        error = "cannot write " + path;
        ok = false;
    }
    return ok;
}

} // namespace rizud
