#pragma once
// A capture of another tool (a sigrok session, a CSV file) read block by block, twice if
// need be: the importer looks at the values once to choose ranges, then again to write them.

#include <cstddef>
#include <string>
#include <vector>

namespace rizud {

struct CaptureChannel {
    std::string name;
    std::string unit; // as the capture states it, may be empty
    bool logic = false;
};

struct CaptureBlock {
    size_t count = 0;                        // samples per channel in this block
    std::vector<std::vector<double>> values; // per capture channel; logic channels hold 0 or 1
};

class CaptureSource {
public:
    virtual ~CaptureSource() = default;

    const std::vector<CaptureChannel>& channels() const { return m_channels; }
    // Samples per second; 0 when the capture does not say (a CSV file without a time column).
    double rate() const { return m_rate; }
    // Time of the first sample, seconds (a time column may start before 0).
    double startTime() const { return m_startTime; }

    // Samples per channel when the capture states them before it is read (a session's
    // archive directory); 0 when only reading tells.
    virtual uint64_t knownSamples() const { return 0; }

    // Goes back to the first sample.
    virtual bool rewind(std::string& error) = 0;
    // Reads the next block of at most maxSamples samples; count 0 at the end.
    virtual bool read(size_t maxSamples, CaptureBlock& block, std::string& error) = 0;

protected:
    std::vector<CaptureChannel> m_channels;
    double m_rate = 0;
    double m_startTime = 0;
};

// Index of the channel with this name, -1 when there is none.
int findCaptureChannel(const CaptureSource& source, const std::string& name);

// The text without leading and trailing spaces, tabs and carriage returns.
std::string trimSpaces(const std::string& text);

// Splits "Name (unit)" into the name and the unit; other texts are all name.
void splitNameAndUnit(const std::string& text, std::string& name, std::string& unit);

} // namespace rizud
