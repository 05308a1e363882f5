#pragma once
// What export and plot share: a .qx file, an optional frame and a stretch of its time axis,
// decoded in the units the program shows.

#include "base/file_handle.h"
#include "files/data_file_model.h"
#include "files/recording_series.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace rizud::cli {

struct RecordingSelection {
    std::string file;
    double from = std::numeric_limits<double>::quiet_NaN();
    double to = std::numeric_limits<double>::quiet_NaN();
    uint32_t frame = 0;

    // FILE, --from, --to and --frame.
    void addOptions(CLI::App* cmd);
};

// The selection's file opened, with the channels' sensors bound through the program folder's
// sensor catalog; from..to is the asked stretch (from > to: all of it).
struct OpenedSelection {
    DataFileContent content;
    FileHandle file;
    ChannelConversions conversions;
    double from = 1;
    double to = 0;
};

// False with one line reported through fail(): a bad range, an unreadable file, --frame on a
// recording without frames.
bool openSelection(const RecordingSelection& selection, OpenedSelection& out);

struct SelectedRecording {
    RecordingSeries rec;
    // The selection within the recording's own span.
    double min = 0;
    double max = 0;
};

// The selection within [firstTime, lastTime]; reports through fail() when nothing is left.
bool clipSelection(const RecordingSelection& selection, double firstTime, double lastTime,
                   double& min, double& max);

// Opens the file, binds the channels' sensors through the program folder's sensor catalog
// and decodes at most limit(channel count) samples per channel of the selection. On failure
// it reports one line through fail() and returns false; `beforeRange` may refuse the decoded
// recording before the range is checked against its span.
bool loadSelection(const RecordingSelection& selection,
                   const std::function<uint64_t(size_t channels)>& limit, SelectedRecording& out,
                   const std::function<bool(const RecordingSeries&)>& beforeRange = {});

} // namespace rizud::cli
