#pragma once
// Why a data file could not be read. Every read message ends with one line naming the cause,
// so the window and rizud-cli tell a missing file from a cut or foreign one the same way.

#include <cstdint>
#include <string>

namespace rizud {

enum class ReadCause : uint8_t {
    None,
    NotFound,
    NoPermission,
    NotRegularFile, // a folder, pipe, device or socket
    Empty,
    CutShort,     // the file ends before its chunks do
    NotRecording, // no ".qx" signature or no known view chunk
    NoData,       // the chunks end without the recording's data
    Damaged,      // sizes and counts that contradict each other
    IoError,
};

struct ReadFailure {
    ReadCause cause = ReadCause::None;
    uint64_t fileBytes = 0;   // CutShort: what the file holds
    uint64_t neededBytes = 0; // CutShort: what its chunks promise
    int error = 0;            // IoError: the errno value
    // CutShort only: whole frames or stream samples before the cut can be opened on their own.
    bool readablePart = false;
};

// The cause of an open() or read() failure with this errno value (kNotRegularFile included).
ReadCause causeOfError(int error);

// The cause line, "Причина: …"; empty for ReadCause::None.
std::string readCauseText(const ReadFailure& failure);

// message + "\r\n" + the cause line (message alone when there is no cause).
std::string withReadCause(const std::string& message, const ReadFailure& failure);

} // namespace rizud
