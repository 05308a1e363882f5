#pragma once
// How a channel's sensor shapes its range knob and its axis: the knob's sign, end values and
// step kind from the sensor's input limits, the axis span for a knob setting, and the input
// voltage span that picks the instrument's range.

#include "base/unit_texts.h"
#include "catalogs/catalog_records.h"

#include <string>

namespace rizud {

// Values of the knob's step kind the sensor asks for: the fine 1-2-5 steps where the span
// fits them, else the knob decides.
inline constexpr int kKnobStepAuto = 0;
inline constexpr int kKnobStepFine = 4;

struct ChannelSpan {
    bool untitled = true;
    bool oneSided = false;
    bool reversed = false; // MinIn > MaxIn: the axis is drawn inverted
    double minIn = -1000;  // the sensor limits as the axis uses them
    double maxIn = 1000;
    int sign = 1;         // the knob's sign
    double knobUp = 1000; // its largest and smallest values
    double knobDown = 1;
    int knobStep = kKnobStepAuto;
    std::string dimension = unit_text::Volt;
    int exponent = 0;       // the sensor's decimal prefix
    double zeroShift = 0.5; // where the axis puts its zero, fraction of the band
};

ChannelSpan sensorChannelSpan(const TSensorData& sensor);

struct AxisSpan {
    double minimum = -1;
    double maximum = 1;
};

// The axis for knob value x. halfStep: half the distance to the neighbouring knob value,
// used when a one-sided span would collapse.
AxisSpan knobAxisSpan(const ChannelSpan& span, double x, double halfStep);

// The input voltage span a channel needs: the knob value, or for a linear sensor the larger
// magnitude of the axis ends turned back into volts.
double channelInputSpan(const TSensorData& sensor, double knobValue, const AxisSpan& axis);

} // namespace rizud
