#pragma once
// How one analog channel's values are shown: volts, or the unit of the sensor bound to it when
// that sensor converts linearly, moved by the sensor's time shift. The chart, the recorder
// view, the command line and the exports all take their numbers from this one value.

#include "base/unit_texts.h"
#include "catalogs/catalog_records.h"
#include "device/adc_setup.h"
#include "device/calibration.h"

#include <array>
#include <cstdint>
#include <string>

namespace rizud {

struct ChannelConversion {
    bool linear = false; // units = scale.c × volts + scale.d; otherwise volts
    SensorScale scale;   // the identity unless linear
    int32_t prefix = 0;  // the unit's decimal exponent
    std::string dimension = unit_text::Volt;
    double xShiftMs = 0; // the sensor's time shift

    // The untitled or a limiting sensor gives volts (its time shift still applies).
    static ChannelConversion of(const TSensorData& sensor);

    // The prefix symbol and the dimension: "В", "КВ", "мбар".
    std::string unit() const;

    double toUnits(double volts) const { return scale.toUnits(volts); }
    // Trigger levels typed in units go back to the volts the instrument compares.
    double levelToVolts(double level) const { return scale.levelToVolts(level); }
    double deltaToVolts(double delta) const { return scale.deltaToVolts(delta); }
    bool reversesEdge() const { return scale.reversed; }

    // Folds the sensor into one converter's calibration pair; volts leave it as it is.
    void fold(double& offset, double& gain) const
    {
        if (linear)
            scale.fold(offset, gain);
    }
    // The stream decoder's factor (0 = volts) and offset.
    double decodeScale() const { return linear ? scale.c : 0; }
    double decodeShift() const { return linear ? scale.d : 0; }

    bool operator==(const ChannelConversion&) const = default;
};

// One per analog channel 0..7.
using ChannelConversions = std::array<ChannelConversion, kAnalogChannels>;

} // namespace rizud
