/*
 * Reads a CSV capture from a FILE or from an in-memory copy of text through the same getChar and
 * peekChar, so both share the line, header and row parsing. start skips comment lines and picks
 * the separator. It decides whether the first real line is a header and whether the first column
 * is time, records where the data rows start and rewinds. Each read parses rows into a block. The
 * first whole pass checks that time increases and derives the rate when none was given, and later
 * passes, after rewind, also hold every row to its sample time.
 */
#include "interop/csv_capture_reader.h"

#include "base/file_handle.h"
#include "interop/interop_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rizud {

namespace {

// Blank lines and lines whose first non-space character is ';' or '#' are skipped, before the
// header and among the rows alike.
bool isComment(const std::string& line)
{
    const std::string t = trimSpaces(line);
    return t.empty() || t[0] == ';' || t[0] == '#';
}

// Header fields, with "quoted" fields and doubled quotes inside them.
std::vector<std::string> splitHeader(const std::string& line, char sep)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote and a separator stays text: "a""b",c
            // gives a"b and c.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                out.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                out.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == sep) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    for (auto& f : out)
        f = trimSpaces(f);
    return out;
}

// Accepts one number between spaces or tabs (and a trailing CR), plus a leading '+' that
// from_chars would refuse. The whole field must be used, so "1.5x" and an empty field fail.
bool parseNumber(const char* b, const char* e, double& v)
{
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r'))
        --e;
    if (b < e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, v);
    return b < e && r.ec == std::errc() && r.ptr == e;
}

bool startsWithTimeWord(const std::string& title)
{
    for (const char* word : interop_text::TimeColumnWords) {
        if (title.rfind(word, 0) == 0)
            return true;
    }
    return false;
}

bool isTimeTitle(const std::string& title)
{
    // Only the built-in forms are compared lowercased; the words of TimeColumnWords are matched
    // against the title as written.
    std::string t;
    for (char c : title)
        t += char(std::tolower(static_cast<unsigned char>(c)));
    return t == "t" || t.rfind("time", 0) == 0 || t.rfind("t ", 0) == 0 || t.rfind("t/", 0) == 0 ||
           t.rfind("t[", 0) == 0 || startsWithTimeWord(title);
}

} // namespace

CsvCaptureReader::~CsvCaptureReader() = default;

bool CsvCaptureReader::openFile(const std::string& path, double rate, std::string& error)
{
    int code = 0;
    m_file.reset(openRegularStream(path, code));
    if (!m_file) {
        error = "cannot open " + path + ": " + openErrorText(code);
        return false;
    }
    return start(rate, error);
}

bool CsvCaptureReader::openText(const std::string& text, double rate, std::string& error)
{
    m_text = text;
    m_textPos = 0;
    return start(rate, error);
}

int CsvCaptureReader::getChar()
{
    // Text bytes come back as unsigned char, so a 0xFF byte is not taken for EOF.
    if (m_file)
        return std::getc(m_file.get());
    return m_textPos < m_text.size() ? static_cast<unsigned char>(m_text[m_textPos++]) : EOF;
}

int CsvCaptureReader::peekChar()
{
    if (m_file) {
        const int c = std::getc(m_file.get());
        if (c != EOF)
            std::ungetc(c, m_file.get());
        return c;
    }
    return m_textPos < m_text.size() ? static_cast<unsigned char>(m_text[m_textPos]) : EOF;
}

bool CsvCaptureReader::nextLine(std::string& line)
{
    ++m_line;
    line.clear();
    // Before the header is known, its columns are counted as they come: a header of
    // millions of columns is refused without being held.
    const bool header = m_fields.empty();
    size_t separators[3] = {0, 0, 0};
    bool any = false;
    for (int c = getChar(); c != EOF; c = getChar()) {
        any = true;
        if (c == '\n')
            break;
        if (c == '\r') { // "\r\n", or a lone "\r" of old Mac files
            if (peekChar() == '\n')
                getChar();
            break;
        }
        // The limit is checked before a character is added, so a line is refused at its first byte
        // past kMaxCsvLineBytes.
        if (line.size() >= kMaxCsvLineBytes) {
            m_lineError = "CSV line " + std::to_string(m_line) + " is longer than " +
                          std::to_string(kMaxCsvLineBytes / 1024) + " KiB";
            return false;
        }
        if (header) {
            const int k = c == ',' ? 0 : c == ';' ? 1 : c == '\t' ? 2 : -1;
            if (k >= 0 && ++separators[k] >= kMaxCsvColumns) {
                m_lineError = "CSV line " + std::to_string(m_line) + " has more than " +
                              std::to_string(kMaxCsvColumns) + " columns";
                return false;
            }
        }
        line += char(c);
    }
    if (!any)
        return false;
    // Spreadsheet programs start their CSV files with a UTF-8 byte order mark.
    if (m_line == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
        line.erase(0, 3);
    return true;
}

bool CsvCaptureReader::start(double rate, std::string& error)
{
    m_givenRate = rate;
    std::string line;
    long offset = 0;
    m_lineError.clear();
    // UTF-16 text reads as bytes with a zero in every other place: say so by name.
    const int first = peekChar();
    if (first == 0xFF || first == 0xFE) {
        error = "the CSV file is UTF-16 text (it starts with a byte order mark); save it as "
                "UTF-8 or plain text";
        return false;
    }
    do {
        // The offset before each line is kept so that, when the first real line turns out to be
        // data, reading can start again at it.
        offset = m_file ? std::ftell(m_file.get()) : long(m_textPos);
        if (!nextLine(line)) {
            error = m_lineError.empty() ? "the CSV file holds no rows" : m_lineError;
            return false;
        }
        if (line.find('\0') != std::string::npos) {
            error = "the CSV file holds zero bytes, as UTF-16 text does; save it as UTF-8 or "
                    "plain text";
            return false;
        }
    } while (isComment(line));

    // A tab anywhere picks tabs. A semicolon picks semicolons only when the line has no comma, and
    // otherwise commas stay.
    if (line.find('\t') != std::string::npos)
        m_separator = '\t';
    else if (line.find(';') != std::string::npos && line.find(',') == std::string::npos)
        m_separator = ';';
    const std::vector<std::string> titles = splitHeader(line, m_separator);
    double probe = 0;
    // The first line is a header only when its first field is not a number. Otherwise it is the
    // first data row, and channels are named by column number.
    const bool header = !parseNumber(titles[0].data(), titles[0].data() + titles[0].size(), probe);
    // With no rate given the first column is always time; with a rate, only when a header names it
    // as time.
    m_timeColumn = rate <= 0 || (header && isTimeTitle(titles[0]));
    for (size_t i = m_timeColumn ? 1 : 0; i < titles.size(); ++i) {
        CaptureChannel ch;
        if (header)
            splitNameAndUnit(titles[i], ch.name, ch.unit);
        if (ch.name.empty())
            ch.name = std::to_string(i + 1);
        m_channels.push_back(ch);
    }
    m_fields.resize(titles.size());
    // After a header, data starts at the next line. Otherwise it starts at the saved offset of the
    // line just read, one line number back.
    m_dataStart = header ? (m_file ? std::ftell(m_file.get()) : long(m_textPos)) : offset;
    m_dataLine = header ? m_line : m_line - 1;
    m_rate = rate > 0 ? rate : 0;
    return rewind(error);
}

bool CsvCaptureReader::rewind(std::string& error)
{
    if (m_file) {
        if (std::fseek(m_file.get(), m_dataStart, SEEK_SET) != 0) {
            error = "cannot read the CSV file again";
            return false;
        }
    } else {
        m_textPos = size_t(m_dataStart);
    }
    m_line = m_dataLine;
    // Clearing the row count makes the next row the first time again, so each pass restarts the
    // time checks.
    m_rows = 0;
    return true;
}

bool CsvCaptureReader::parseRow(const std::string& line, std::vector<double>& fields,
                                std::string& error)
{
    size_t column = 0;
    const char* p = line.data();
    const char* end = p + line.size();
    while (true) {
        const char* sep = std::find(p, end, m_separator);
        if (column >= fields.size()) {
            error = "CSV line " + std::to_string(m_line) + " has more fields than the first row (" +
                    std::to_string(fields.size()) + ")";
            return false;
        }
        if (!parseNumber(p, sep, fields[column])) {
            error = "CSV line " + std::to_string(m_line) + ", column " +
                    std::to_string(column + 1) + ": \"" +
                    std::string(p, std::min<size_t>(size_t(sep - p), 32)) + "\" is not a number";
            return false;
        }
        ++column;
        if (sep == end)
            break;
        p = sep + 1;
    }
    // Fewer fields than the first row fail too. A trailing separator leaves an empty last field,
    // which is not a number.
    if (column != fields.size()) {
        error = "CSV line " + std::to_string(m_line) + " has " + std::to_string(column) +
                " fields, the first row " + std::to_string(fields.size());
        return false;
    }
    return true;
}

bool CsvCaptureReader::read(size_t maxSamples, CaptureBlock& block, std::string& error)
{
    const size_t channels = m_channels.size();
    block.values.resize(channels);
    for (auto& v : block.values)
        v.clear();
    block.count = 0;
    const size_t first = m_timeColumn ? 1 : 0;
    // Blocks of at most about 8 million values, however many columns there are.
    maxSamples = std::min(maxSamples, std::max<size_t>(1, (size_t(1) << 23) / (channels + 1)));
    std::string line;
    m_lineError.clear();
    while (block.count < maxSamples && nextLine(line)) {
        if (isComment(line))
            continue;
        if (!parseRow(line, m_fields, error))
            return false;
        for (size_t c = 0; c < channels; ++c)
            block.values[c].push_back(m_fields[first + c]);
        if (m_timeColumn) {
            const double t = m_fields[0];
            // Equal times fail as well as decreasing ones.
            if (!std::isfinite(t) || (m_rows > 0 && !(t > m_lastTime))) {
                error = "CSV line " + std::to_string(m_line) + ": the time does not increase";
                return false;
            }
            if (m_rows == 0) {
                m_firstTime = t;
                m_startTime = t;
            }
            // Once the rate is known, every row must sit on its sample time.
            if (m_timeChecked) {
                // A row may stray from its ideal time by under half a period plus a relative 1e-9.
                // At 1000 samples per second with a first time of 0, row 10 must fall within
                // 0.0095 to 0.0105 s.
                const double expected = m_firstTime + double(m_rows) / m_rate;
                if (std::fabs(t - expected) > 0.5 / m_rate + 1e-9 * std::fabs(t)) {
                    error = "CSV line " + std::to_string(m_line) +
                            ": the time column is not evenly spaced";
                    return false;
                }
            }
            m_lastTime = t;
        }
        ++m_rows;
        ++block.count;
    }
    // nextLine returns false both at the end and on a broken limit, and only m_lineError tells
    // them apart.
    if (!m_lineError.empty()) {
        error = m_lineError;
        return false;
    }
    // A pass ends with the first read that gets no rows. For example, 101 rows from 0 to 0.1 s
    // give a rate of 100 / 0.1 = 1000 per second. A single row or a zero span leaves the rate 0
    // and the per-row checks off for later passes.
    if (block.count == 0 && !m_timeChecked && m_timeColumn) {
        // The first pass is over: the rate follows from the time span when not given.
        if (m_givenRate <= 0)
            m_rate = m_rows > 1 && m_lastTime > m_firstTime
                         ? double(m_rows - 1) / (m_lastTime - m_firstTime)
                         : 0;
        m_timeChecked = m_rate > 0;
    }
    return true;
}

} // namespace rizud
