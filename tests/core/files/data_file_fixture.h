#pragma once
// Recordings made by code for the data file tests: setups, sample bytes, swap files.

#include "files/data_file_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud::test {

// A deterministic byte pattern so copied data can be checked byte for byte.
std::vector<uint8_t> patternBytes(size_t n, uint32_t seed);

// Channels 0 and 3 of an oscilloscope frame: Length samples at 1 kHz, 50 pre-trigger.
TAdcFrameSetup frameSetup(uint32_t length);

// Channels 1 and 2 of a recorder stream of count samples per channel at 1 kHz.
TAdcStreamSetup streamSetup(uint32_t count);

// A request with every panel field filled with distinct values and Cyrillic captions.
DataFileWriteRequest panelRequest(const std::string& fileName);

// A frame store of frames frames (setup + samples each) and its index.
std::vector<uint8_t> frameStore(uint32_t frames, uint32_t length, FrameIndex& index);

} // namespace rizud::test
