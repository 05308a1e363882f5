#pragma once
// The writer's view header, channel table and ruler built from the panel's state: the
// navigation bar's view, the model's time base and trigger, and each channel's caption,
// sensor, knob, axis tool and its boxes. What the panel has no tool for yet (the ruler) is
// written back as the opened file held it.

#include "files/data_file_writer.h"

#include <array>

namespace rizud {

class OscCatalogs;
class OscChartView;
class OscModel;

// Kept from the last opened file so a save writes them back unchanged.
struct StoredFileExtras {
    std::array<TFileChannelRecord, kFileChannels> channels{};
    TFileRulerRecord ruler{};
};
StoredFileExtras defaultFileExtras();

struct PanelState {
    const OscModel& model;
    OscCatalogs& catalogs;
    OscChartView& chart;
    int activeTab = 0;
    const StoredFileExtras& extras;
};

TFileViewHeader buildViewHeader(const PanelState& panel);
TFileChannelRecord buildChannelRecord(const PanelState& panel, int channel);
// Header, channel table and ruler of a save request; the caller adds the recording.
DataFileWriteRequest buildWriteRequest(const PanelState& panel);

} // namespace rizud
