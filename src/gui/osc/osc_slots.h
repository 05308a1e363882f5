#pragma once
// The oscilloscope panel's channel slots: what every per-slot array of the panel is sized by.

#include "device/adc_setup.h"

namespace rizud {

inline constexpr int kOscSlots = 10; // analog 0..7, the logic input 8, the reference 9
inline constexpr int kEtalonSlot = 9;
static_assert(kLogicInput == kAnalogChannels && kEtalonSlot == kLogicInput + 1 &&
              kOscSlots == kEtalonSlot + 1);

} // namespace rizud
