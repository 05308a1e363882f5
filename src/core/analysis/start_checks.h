#pragma once
// The checks made before an analysis may start, with their result-list lines.

#include "analysis/analysis_texts.h"
#include "analysis/result_list.h"
#include "analysis/sec_snapshot.h"

#include <array>
#include <string>

namespace rizud {

// What the checks need to know about the recording and the oscilloscope window.
struct StartCheckInput {
    bool online = false;
    // Offline: the shown data are a recorder stream (dsRecSwap or dsRecFile).
    bool recorderStream = true;
    // Offline: channels present in the recording; online: channels switched on.
    std::array<bool, 8> channelOn{};
    double sampleRate = 0.0; // Hz
    double sampleCount = 0.0;
    bool orderValid = true;
    // The channel list texts ("1. Name") and sensors of the two secondary inputs.
    std::string negativeText;
    std::string positiveText;
    std::string negativeSensorId;
    std::string positiveSensorId;
    int negativePrefix = 0;
    int positivePrefix = 0;
};

// Clears the list, adds one line per finding; true when the run may start.
bool runStartChecks(const SecControls& controls, const StartCheckInput& input, ResultList& list);

} // namespace rizud
