#pragma once
// Turns a capture of another tool into a recorder-mode ".qx" recording: up to 8 analog
// channels, each given the narrowest input range that holds its values and quantised to the
// instrument's 12-bit counts with its nominal calibration, and one channel as the logic input.

#include "interop/capture_source.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rizud {

// What a recording can carry.
constexpr double kImportMinRate = 1.0;
constexpr double kImportMaxRate = 25e6; // the instrument's time base

struct ImportChoice {
    std::vector<std::string> channels; // analog channels in input order; empty = all of them
    std::string logic; // the channel for the logic input; empty = "L", else the first logic one
    // Free bytes in a folder; empty: what the file system says (statvfs). Tests set it.
    std::function<uint64_t(const std::string& folder)> freeSpace;
};

// Bytes an import of this many samples of this many analog channels needs on the disk at
// its peak: the scratch stream and the recording beside it.
uint64_t importDiskNeed(uint64_t samples, int channels);

// Writes outPath; notes receive what was mapped, each channel's quantisation step and what was
// dropped. On failure error holds one line and nothing is written.
bool importCapture(CaptureSource& source, const ImportChoice& choice, const std::string& outPath,
                   std::vector<std::string>& notes, std::string& error);

} // namespace rizud
