#pragma once
// Writes a recording as CSV for other tools: one header row of captions with their units, one
// row per sample, "." as the decimal separator, decoded block by block with no ceiling.

#include "interop/recording_blocks.h"

#include <string>

namespace rizud {

// Title of the time column; the importer recognises it.
extern const char* const kCsvTimeTitle;

// The opened range of rec. On failure error is set and nothing is left at path.
bool writeCsv(RecordingBlocks& rec, const std::string& path, std::string& error);

} // namespace rizud
