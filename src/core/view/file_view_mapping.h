#pragma once
// Data file records to view values and back. Reading a record and storing the value again
// gives the same bytes for every field the value holds; the other fields of the record (the
// channel's caption, sensor and knob, the header's time base and trigger) are left as they
// are for their own owners.

#include "files/data_file_records.h"
#include "settings/read_data_file_mode.h"
#include "view/channel_axis_state.h"
#include "view/time_view_state.h"

namespace rizud {

ChannelAxisState axisStateFromFile(const TFileChannelRecord& record);
void storeAxisState(const ChannelAxisState& axis, TFileChannelRecord& record);

BoxPlaceState boxPlaceFromFile(const TFileBoxPlace& place);
TFileBoxPlace fileBoxPlace(const BoxPlaceState& place);

TimeViewState timeViewFromFile(const TFileViewHeader& header);
void storeTimeView(const TimeViewState& view, TFileViewHeader& header);

// The axis an opened file leaves: the stored range, position, zero, layout and box options
// always; the visibility flags and the boxes' move, size, anchor and snap settings only with
// rmAxisAddPrm, line width and colour only with rmAxisSecPrm, the rest as shown. A box the
// file gives no place was hidden when it was saved, and stays hidden.
ChannelAxisState openedAxisState(const ChannelAxisState& shown, const ChannelAxisState& stored,
                                 TReadDataFileSet mode);

} // namespace rizud
