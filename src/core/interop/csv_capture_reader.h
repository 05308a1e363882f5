#pragma once
// Reads a CSV capture: optional comment lines (";" or "#"), an optional header row of channel
// names, then one row per sample. The first column is the time unless a rate is given and the
// header does not name a time column; every other column is a channel.

#include "interop/capture_source.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace rizud {

class CsvCaptureReader : public CaptureSource {
public:
    // rate > 0: samples are that far apart and only a named time column is skipped.
    bool openFile(const std::string& path, double rate, std::string& error);
    // The text is copied; used by the fuzz target and tests.
    bool openText(const std::string& text, double rate, std::string& error);

    bool rewind(std::string& error) override;
    bool read(size_t maxSamples, CaptureBlock& block, std::string& error) override;

    ~CsvCaptureReader() override;

private:
    bool start(double rate, std::string& error);
    // One line ending in "\n", "\r\n" or a lone "\r"; false at the end or when the line
    // breaks a limit (m_lineError then says which).
    bool nextLine(std::string& line);
    int getChar();
    int peekChar();
    bool parseRow(const std::string& line, std::vector<double>& fields, std::string& error);

    std::unique_ptr<FILE, int (*)(FILE*)> m_file{nullptr, &std::fclose};
    std::string m_text;
    size_t m_textPos = 0;
    double m_lastTime = 0;
    char m_separator = ',';
    bool m_timeColumn = false;
    long m_dataStart = 0; // file offset of the first sample row
    uint64_t m_line = 0;  // line number of the last line read
    uint64_t m_dataLine = 0;
    uint64_t m_rows = 0;
    double m_firstTime = 0;
    double m_givenRate = 0;
    bool m_timeChecked = false; // the time column has been checked against the rate
    std::vector<double> m_fields;
    std::string m_lineError;
};

// Far above any real capture, far below what would exhaust memory: a header is refused once
// it passes this many columns, before the rest of it is read.
inline constexpr size_t kMaxCsvColumns = 1024;
inline constexpr size_t kMaxCsvLineBytes = 1u << 20;

} // namespace rizud
