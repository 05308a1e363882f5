#pragma once
// Writes a recording as a sigrok session (format version 2): a ZIP archive with "version",
// "metadata", the logic input as one logic channel and every analog channel as float32
// samples in the units the program shows, in chunks decoded only while the archive is written.

#include "interop/recording_blocks.h"

#include <string>

namespace rizud {

// Samples per chunk file; a chunk of every channel is decoded at a time.
constexpr uint32_t kSigrokChunkSamples = 1u << 18;

// The opened range of rec. On failure error is set and nothing is left at path.
bool writeSigrokSession(RecordingBlocks& rec, const std::string& path, std::string& error);

} // namespace rizud
