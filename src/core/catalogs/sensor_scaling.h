#pragma once
// How a sensor record turns volts into its physical unit, and back for trigger levels.

#include "catalogs/catalog_records.h"

#include <array>
#include <cstdint>
#include <string>

namespace rizud {

// The nine decimal prefixes in the order the setup dialog lists them.
inline constexpr std::array<int32_t, 9> kSensorPrefixes = {-12, -9, -6, -3, 0, 3, 6, 9, 12};

// "п", "н", "мк", "м", "", "К", "М", "Г", "Т"; an exponent outside the list gives "".
const char* prefixSymbol(int32_t prefix);
// The prefix symbol followed by Dimension, e.g. "КВ" for kilovolts.
std::string unitText(const TSensorData& sensor);

// value = gain * volts + offset.
struct SensorUnitScale {
    double gain = 1;
    double offset = 0;

    double toUnits(double volts) const { return gain * volts + offset; }
    // Absolute trigger level in sensor units to volts.
    double levelToVolts(double level) const { return (level - offset) / gain; }
    // Differential level in sensor units to volts (never negative).
    double deltaToVolts(double delta) const;
};

// The first name of SensorUnitScale, still used by callers. It must not meet the device
// layer's own SensorScale (device/calibration.h) in one source file; the two should become one.
using SensorScale = SensorUnitScale;

// A linear record with a usable range; a degenerate one (equal outputs or inputs, or values
// that are not finite) would divide by zero, so it is shown in volts like a limiting one.
bool hasLinearConversion(const TSensorData& sensor);
// Linear: gain = (MaxIn - MinIn) / (MaxOut - MinOut), offset = MinIn - gain * MinOut.
// Otherwise the identity (the channel shows volts).
SensorUnitScale sensorScale(const TSensorData& sensor);
// A linear record with a negative gain reverses the trigger edge.
bool sensorReversesEdge(const TSensorData& sensor);

// A calibration pair (volts = offset + gain * counts) folded with the sensor, so counts go
// straight to sensor units.
struct CountScale {
    double offset = 0;
    double gain = 1;
};
CountScale foldCalibration(const SensorUnitScale& sensor, const CountScale& calibration);

// The scale a record implies for the channel's axis: MinIn..MaxIn in the sensor's unit,
// lower value first.
struct AxisLimits {
    double minimum = -1000;
    double maximum = 1000;
};
AxisLimits sensorAxisLimits(const TSensorData& sensor);

} // namespace rizud
