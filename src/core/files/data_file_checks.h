#pragma once
// What a data file may hold that no control of the panel accepts: damaged or foreign files
// carry NaN, inverted or out-of-range values. They are clamped or replaced by defaults once,
// after reading and before anything is applied, so the panel never sees them.

#include "files/data_file_model.h"

namespace rizud {

// Values the panel falls back to.
constexpr double kDefaultFileRate = 100000;
constexpr uint8_t kDefaultSignalBoxOptions = 0x0F; // maximum, minimum, DC, AC
constexpr uint8_t kDefaultMarkerBoxOptions = 0x07; // marker 1, marker 2, difference
constexpr int kMaxSeriesWidth = 10;

// Clamps or defaults every value of content that a control cannot take. Records of channels
// above 8 and repeated channels are dropped.
void sanitizeDataFileContent(DataFileContent& content);

// A stored box place on a chart of the given size: placed boxes go to the nearest pixel of
// their fractions; an unplaced one (Left or Top -1) is not placed and stays hidden.
struct BoxPixels {
    bool placed = false;
    int left = 0;
    int top = 0;
};
BoxPixels boxPlacePixels(const TFileBoxPlace& place, int chartWidth, int chartHeight);

} // namespace rizud
