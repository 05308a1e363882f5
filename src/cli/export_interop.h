#pragma once
// The exports for other tools (sigrok session, CSV), decoded block by block.

#include "recording_selection.h"

#include <string>

namespace rizud::cli {

// format "sr" or "csv". A frame recording without --frame gives one file per frame, named
// with "_<frame>" before the extension.
void runInteropExport(const RecordingSelection& selection, const std::string& format,
                      const std::string& out);

} // namespace rizud::cli
