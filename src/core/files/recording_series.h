#pragma once
// The values of an opened recording as the program shows them: volts, or sensor units where a
// channel's sensor converts linearly, on the recording's own time axis (0 at the trigger).

#include "base/file_handle.h"
#include "catalogs/channel_conversion.h"
#include "files/data_file_model.h"
#include "files/plain_series.h"

#include <string>
#include <vector>

namespace rizud {

struct RecordingSeries {
    std::vector<PlainSeries> series; // one per recorded channel, channel order
    std::vector<int> channels;       // 0..7 analog, 8 logic
    std::vector<std::string> units;
    double rate = 0;
    double firstTime = 0; // x range of the whole recording (or frame)
    double lastTime = 0;
    bool truncated = false; // the stream range was cut to maxSamples
};

// Label of a channel as on the panel's tabs: "1".."8", "L".
std::string channelLabel(int channel);

// Samples per channel of the recording, its rate and the time of sample 0.
struct RecordingExtent {
    uint64_t samples = 0;
    double rate = 0;
    double startTime = 0;
};
RecordingExtent recordingExtent(const DataFileContent& content);

// Reads frame `frame` (1-based) of a frame recording from its open file.
bool readStoredFrame(const DataFileContent& content, FileHandle& file, uint32_t frame,
                     TAdcFrameSetup& setup, std::vector<uint8_t>& samples, std::string& error);

// The recorder stream's series without values: titles, names, channels (analog in channel
// order, then the logic input), units, rate and time range. False when the stream holds no
// samples.
bool streamSeriesOutline(const DataFileContent& content, const ChannelConversions& conversions,
                         RecordingSeries& out);

// Builds the series of the recording between from and to seconds (the whole one when
// from > to). Frame recordings take frame `frame` (1-based; 0 = the frame stored as shown).
// Recorder streams are decoded only over the range asked for, and at most maxSamples per
// channel (the rest of the range is left out and truncated is set).
bool loadRecordingSeries(const DataFileContent& content, FileHandle& file,
                         const ChannelConversions& conversions, uint32_t frame, double from,
                         double to, uint64_t maxSamples, RecordingSeries& out, std::string& error);

} // namespace rizud
