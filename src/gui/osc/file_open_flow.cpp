/*
 * Does the part of opening a data file that can fail. It reads the whole file, or with
 * readablePart only its readable part, and sanitizes the content. It then loads into the
 * PreparedFile what the mode shows first: the stored frame, or a stream opened over the file's
 * data.
 */
#include "osc/file_open_flow.h"

#include "files/data_file_checks.h"
#include "files/data_file_reader.h"
#include "files/export_messages.h"
#include "files/overview_cache.h"
#include "files/recording_series.h"

namespace rizud {

bool prepareDataFile(const std::string& fileName, PreparedFile& out, std::string& error,
                     ReadFailure* failure, bool readablePart)
{
    const bool read = readablePart ? ReadReadablePart(fileName, out.content, error, &out.file)
                                   : ReadDataFile(fileName, out.content, error, &out.file, failure);
    if (!read)
        return false;
    DataFileContent& c = out.content;
    sanitizeDataFileContent(c);
    std::string detail;
    switch (c.mode) {
    case DataFileMode::Osc:
        out.frame = c.frameSetup;
        // The oscilloscope frame's samples move out of the content; clear puts the moved-from
        // vector into a known empty state.
        out.samples = std::move(c.frameSamples);
        c.frameSamples.clear();
        return true;
    case DataFileMode::Frames:
        // Frame files load the frame at the stored current index through the open file handle.
        if (readStoredFrame(c, out.file, c.frameIndex.CurrentFrame, out.frame, out.samples, detail))
            return true;
        break;
    case DataFileMode::Stream:
        out.stream = std::make_unique<FileStreamSource>();
        // The stream gets the file's data range and an overview cache path derived from the file
        // name.
        if (out.stream->open(fileName, c.streamSetup, c.dataOffset, c.dataBytes,
                             overviewCachePath(fileName)))
            return true;
        // A stream that failed to open is not left in out.
        out.stream.reset();
        break;
    }
    // The file's chunks were sound but its data cannot be shown.
    error = msg::cannotReadRecordingData();
    // On failure the file handle is closed, but out.content stays filled.
    out.file.close();
    return false;
}

} // namespace rizud
