#pragma once
// An opened ".qx" recording read block by block in the units the program shows, so that an
// export of an hour-long stream never holds the whole recording.

#include "base/file_handle.h"
#include "files/data_file_model.h"
#include "files/recording_series.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

struct BlockChannel {
    int channel = 0;  // 0..7
    std::string name; // the caption, else the tab label
    std::string unit;
};

class RecordingBlocks {
public:
    // Frame recordings take frame `frame` (1-based; 0 = the one stored as shown). from/to
    // narrow the time axis when from <= to. The content and file must outlive this object.
    bool open(const DataFileContent& content, FileHandle& file,
              const ChannelConversions& conversions, uint32_t frame, double from, double to,
              std::string& error);

    const std::vector<BlockChannel>& analog() const { return m_analog; }
    bool hasLogic() const { return m_hasLogic; }
    const std::string& logicName() const { return m_logicName; }
    double rate() const { return m_rate; }
    double startTime() const { return m_startTime; } // time of the first sample read
    uint64_t samples() const { return m_count; }

    // Samples [first, first + count) of the opened range: values[c][i] per analog channel,
    // logic[i] 0 or 1 (left empty without the logic input).
    bool read(uint64_t first, uint32_t count, std::vector<std::vector<double>>& values,
              std::vector<uint8_t>& logic, std::string& error);

private:
    const DataFileContent* m_content = nullptr;
    FileHandle* m_file = nullptr;
    ChannelConversions m_conversions;
    std::vector<BlockChannel> m_analog;
    bool m_hasLogic = false;
    std::string m_logicName;
    double m_rate = 0;
    double m_startTime = 0;
    uint64_t m_first = 0; // first stream sample of the range
    uint64_t m_count = 0;
    RecordingSeries m_frame; // a frame is small: it is held whole
};

} // namespace rizud
