#pragma once
// The axis tools' boxes in a data file: options and places applied on opening, read back for
// saving. Places are fractions of the chart's size, so a file from a chart of another size
// puts its boxes in the same proportions; a box saved hidden has no place.

#include "files/data_file_records.h"

namespace rizud {

class TAxisControlToolEx;

// With flags (rmAxisAddPrm) the boxes' move, size, anchor and snap settings are applied too.
void applyFileBoxes(TAxisControlToolEx& tool, const TFileChannelRecord& record, bool flags,
                    int chartWidth, int chartHeight);
// Fills the record's box options and places from the tool's boxes.
void storeFileBoxes(const TAxisControlToolEx& tool, TFileChannelRecord& record, int chartWidth,
                    int chartHeight);

} // namespace rizud
