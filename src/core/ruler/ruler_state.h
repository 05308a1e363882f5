#pragma once
// The ruler as data files (and the panel's settings) keep it: its ends relative to the view,
// its scale, valve angles and show flags, and the places of the ruler and its marker box.

#include "files/data_file_records.h"
#include "ruler/ruler_lines.h"
#include "view/channel_axis_state.h"

#include <cstdint>

namespace rizud {

// The panel's ruler settings ("RulerMin" ... "RulerBoxAlign").
struct RulerSettings {
    double rulerMin = 0;
    double rulerMax = 720;
    ValveTimeAngles angles;
    bool showBox = true;
    bool showDP = true;
    bool showVT = true;
    bool showArrow = true;
    bool showIcon = true;
    uint8_t boxAlign = 0; // 0 horizontal, 1 vertical

    bool operator==(const RulerSettings&) const = default;
};

struct RulerFileState {
    bool visible = false;
    // The ends as fractions of the view they were saved in (origin 0, unit 1 once applied).
    double startPos = 0.1;
    double endPos = 0.9;
    RulerSettings settings;
    BoxPlaceState rulerPlace;
    BoxPlaceState markerPlace;

    bool operator==(const RulerFileState&) const = default;
};

RulerFileState rulerStateFromFile(const TFileRulerRecord& record);
TFileRulerRecord fileRulerRecord(const RulerFileState& state);

// Settings a file or the options may carry that would break the scale or the lines (a scale
// of no width, a non-finite angle) fall back to their defaults one by one.
RulerSettings checkedRulerSettings(RulerSettings settings);

} // namespace rizud
