#pragma once
// Saving a recording, or a part of it, as a ".qx" file.

#include "acquisition/stream_overview.h"
#include "base/file_handle.h"
#include "base/job_progress.h"
#include "files/data_file_model.h"
#include "files/saved_file_switch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace rizud {

// Copies above this size show progress and can be cancelled.
constexpr uint64_t kProgressThreshold = 4u * 1024 * 1024;
constexpr size_t kCopyBlock = 1024 * 1024;

// The progress of a long copy, in bytes: begin() above the threshold, update() at most every
// 50 ms, false from it once Cancel was pressed.
using SaveProgress = JobProgress;

// The current recording as the oscilloscope panel keeps it; the writer updates it when a
// whole frame or stream recording has been saved (the saved file becomes the open file).
struct RecordingState {
    TDataSource source = dsNone;
    std::string swapFileName;
    std::string openFileName;
    FileHandle openFile;     // read-only handle of the open data file
    uint64_t dataOffset = 0; // payload position of its data chunk
    // Called before the swap file is deleted, so the engines close their handles on it.
    std::function<void()> releaseSwap;
};

enum class SelectionMode : uint8_t {
    Whole = 0,
    Selection = 1, // the selection tool's range
    Visible = 2,   // the navigation bar's view
};

struct DataFileWriteRequest {
    std::string fileName;
    SelectionMode selection = SelectionMode::Whole;
    double selStart = 0; // Selection: the selection tool's bounds on the time axis
    double selEnd = 0;
    uint8_t lastZoomStep = 0; // the navigation bar's last zoom step (parts)

    TFileViewHeader view{}; // from the navigation bar and the panel's controls
    uint8_t activeTab = 0;
    uint8_t channelOn[kFileChannels] = {};
    std::array<TFileChannelRecord, kFileChannels> channels{}; // the panel's view of 0..8
    TFileRulerRecord ruler{};

    // The frame on screen (oscilloscope, or the displayed frame of a frame recording).
    TAdcFrameSetup frameSetup{};
    const uint8_t* frameSamples = nullptr;
    size_t frameSampleBytes = 0;
    // Frame recordings: the index of the frame store.
    FrameIndex frameIndex;
    // Recorder: the stream setup with StreamBytes and SampleCount set.
    TAdcStreamSetup streamSetup{};
    // The whole stream's overview, made while it was recorded (nullptr: none). A whole stream
    // saved with a finished one caches it for the new file, which then opens without a build.
    const StreamOverview* streamOverview = nullptr;

    SaveProgress* progress = nullptr;
};

// Writes the file; false with error set on failure (no file is left behind then, and the
// recording stays reachable through state).
bool WriteDataFile(const DataFileWriteRequest& request, RecordingState& state, std::string& error,
                   const SavedFileOps& ops = SavedFileOps::system());

// The channel table's records for a setup: enabled analog channels, plus the logic input
// for the recorder, in channel order.
std::vector<uint8_t> recordedChannels(const uint8_t (&enabled)[kAnalogChannels], bool withLogic);

} // namespace rizud
