#pragma once
// Opening a data file in two steps: everything that can fail (reading, checking, loading
// the frame or opening the stream) happens first, into a PreparedFile; only a file that
// got through is applied to the panel, so a failed open leaves the current recording as it
// was.

#include "base/file_handle.h"
#include "files/data_file_model.h"
#include "files/read_failure.h"
#include "files/stream_view_source.h"

#include <memory>
#include <string>
#include <vector>

namespace rizud {

struct PreparedFile {
    DataFileContent content;
    FileHandle file;        // frames and recorder: kept as the open data file
    TAdcFrameSetup frame{}; // oscilloscope and frames: the frame to show
    std::vector<uint8_t> samples;
    std::unique_ptr<FileStreamSource> stream; // recorder: the stream the recorder view shows
};

// Reads and checks fileName and opens what it shows first. False with the message for the
// "Ошибка чтения" box, and why in failure (when given). readablePart: of a file cut short,
// its whole frames or whole stream samples.
bool prepareDataFile(const std::string& fileName, PreparedFile& out, std::string& error,
                     ReadFailure* failure = nullptr, bool readablePart = false);

} // namespace rizud
