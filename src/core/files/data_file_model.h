#pragma once
// What a ".qx" file holds, as plain data: the panels fill it before saving and apply it after
// opening. Nothing here touches a window.

#include "device/adc_setup.h"
#include "files/data_file_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

// What is shown and where it lives; kept by the oscilloscope panel.
enum TDataSource : uint8_t {
    dsNone = 0,
    dsOscMemory = 1,
    dsFrameSwap = 2,
    dsFrameFile = 3,
    dsRecSwap = 4,
    dsRecFile = 5,
};

// The file's mode: the id of its view header chunk.
enum class DataFileMode : uint8_t {
    Osc = 1,
    Frames = 2,
    Stream = 3,
};

// Frame index: entry k is the byte offset just past frame k in the frame store.
struct FrameIndex {
    uint32_t CurrentFrame = 0; // 1-based frame shown
    std::vector<uint32_t> entries;

    uint32_t frameCount() const { return uint32_t(entries.size()); }
    uint64_t storeBytes() const { return entries.empty() ? 0 : entries.back(); }
    // Offset of frame k (0-based) in the frame store.
    uint64_t frameStart(uint32_t k) const { return k == 0 ? 0 : entries[k - 1]; }
};

struct DataFileContent {
    DataFileMode mode = DataFileMode::Osc;
    TFileViewHeader view{};
    TFileChannelHead channelHead{};
    std::vector<TFileChannelRecord> channels; // in file order, Count records
    bool hasRuler = false;
    TFileRulerRecord ruler{};

    TAdcFrameSetup frameSetup{};       // mode 1
    TAdcStreamSetup streamSetup{};     // mode 3
    FrameIndex frameIndex;             // mode 2
    std::vector<uint8_t> frameSamples; // mode 1: the frame's big-endian samples

    // Modes 2 and 3: where the data chunk's payload lies in the file.
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;
};

} // namespace rizud
