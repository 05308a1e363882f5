#pragma once
// Reading a ".qx" file into DataFileContent. Reading never changes the file.

#include "base/file_handle.h"
#include "files/data_file_model.h"

#include <string>

namespace rizud {

// Largest frame the instrument delivers; a bigger chunk 112 cannot be a frame.
constexpr uint32_t kMaxFrameChunkBytes = 524288;

// Reads fileName. On failure error holds the message for the "Ошибка чтения" box. For
// modes 2 and 3, keepOpen (when given) receives the read-only handle the panel keeps as
// its open data file; mode 1 and failures always close the file.
bool ReadDataFile(const std::string& fileName, DataFileContent& content, std::string& error,
                  FileHandle* keepOpen = nullptr);

// The same over bytes in memory (no file name in messages); used by the fuzz target.
bool ReadDataFileBytes(const uint8_t* data, size_t size, DataFileContent& content,
                       std::string& error);

} // namespace rizud
