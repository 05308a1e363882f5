#pragma once
// Applying an opened data file to the oscilloscope panel: mode, channels, time base and
// trigger, each channel's caption, sensor, knob and axis, and the navigation bar's view.
// The content has been read and checked whole before; nothing here can fail.

#include "acquisition/time_base.h"
#include "files/data_file_model.h"
#include "settings/read_data_file_mode.h"

namespace rizud {

class ChannelTabs;
class OscCatalogs;
class OscChartView;
class OscModel;

struct FileApplyTarget {
    OscModel& model;
    OscCatalogs& catalogs;
    ChannelTabs& tabs;
    OscChartView& chart;
};

// The panel's mode for a file's mode.
TMetMode metModeOf(DataFileMode mode);

// Mode, channel switches, the active tab and (with rmReadPrm) rate, lengths and trigger.
void applyFileSettings(const FileApplyTarget& t, const DataFileContent& content,
                       TReadDataFileSet mode);
// Each stored channel's caption, sensor, inversion, knob and axis; the visibility flags with
// rmAxisAddPrm, width and colour with rmAxisSecPrm. A box without a place stays hidden.
void applyFileChannels(const FileApplyTarget& t, const DataFileContent& content,
                       TReadDataFileSet mode);
// The navigation bar's range, span, zoom step and view window.
void applyFileView(OscChartView& chart, const DataFileContent& content);

} // namespace rizud
