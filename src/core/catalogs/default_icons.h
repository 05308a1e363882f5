#pragma once
// The small icons of our delivered catalogs, drawn in code as 24 x 24 24-bit bitmaps.

#include "catalogs/catalog_records.h"

namespace rizud {

enum class DefaultIcon {
    Voltage,      // a sine wave
    Attenuator,   // a divider: two resistors
    Current,      // an open clamp jaw
    Pressure,     // a gauge with a needle
    Ignition,     // a spark (lightning bolt)
    EngineSensor, // a toothed wheel
    Lambda,       // the letter lambda
    Hall,         // a square pulse
    Inductive,    // a coil
    SyncClamp,    // a clamp with a pulse
    Workspace,    // a window with a trace
};

TBitmapBytes defaultIcon(DefaultIcon icon);

} // namespace rizud
