#pragma once
// Reading a ".qx" file into DataFileContent. Reading never changes the file.

#include "base/file_handle.h"
#include "files/data_file_model.h"
#include "files/read_failure.h"

#include <string>

namespace rizud {

// Largest frame the instrument delivers; a bigger chunk 112 cannot be a frame.
constexpr uint32_t kMaxFrameChunkBytes = 524288;

// Reads fileName. On failure error holds the message for the "Ошибка чтения" box, its last
// line the cause, and failure (when given) the cause itself. For modes 2 and 3, keepOpen
// (when given) receives the read-only handle the panel keeps as its open data file; mode 1
// and failures always close the file. A recording cut short is refused whole.
bool ReadDataFile(const std::string& fileName, DataFileContent& content, std::string& error,
                  FileHandle* keepOpen = nullptr, ReadFailure* failure = nullptr);

// A frame or recorder file cut inside its data (failure.readablePart): its whole frames, or
// the stream samples every channel has whole before the cut, as a recording of their own
// with the counts, sizes, time range and duration cut to them. A file that is not cut reads
// as ReadDataFile reads it.
bool ReadReadablePart(const std::string& fileName, DataFileContent& content, std::string& error,
                      FileHandle* keepOpen = nullptr);

// The same over bytes in memory (no file name in messages); used by the fuzz target.
bool ReadDataFileBytes(const uint8_t* data, size_t size, DataFileContent& content,
                       std::string& error, ReadFailure* failure = nullptr);

} // namespace rizud
