#pragma once
// The exports for other tools (sigrok session, CSV), decoded block by block.

#include "recording_selection.h"

#include <string>
#include <vector>

namespace rizud::cli {

struct InteropFile {
    std::string path;
    std::vector<std::string> channels; // tab labels: "1".."8", "L"
};

// format "sr" or "csv". A frame recording without --frame gives one file per frame, named
// with "_<frame>" before the extension. False with the failure printed.
bool runInteropExport(const RecordingSelection& selection, const std::string& format,
                      const std::string& out, std::vector<InteropFile>& written);

} // namespace rizud::cli
