#pragma once
// How a sensor record turns volts into its physical unit, and back for trigger levels.

#include "catalogs/catalog_records.h"
#include "device/calibration.h"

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

// A linear record with a usable range; a degenerate one (equal outputs or inputs, or values
// that are not finite) would divide by zero, so it is shown in volts like a limiting one.
bool hasLinearConversion(const TSensorData& sensor);
// Linear: units = c * volts + d from the record's ranges. Otherwise the identity (the channel
// shows volts).
SensorScale sensorScale(const TSensorData& sensor);
// A linear record with a negative gain reverses the trigger edge.
bool sensorReversesEdge(const TSensorData& sensor);

// The scale a record implies for the channel's axis: MinIn..MaxIn in the sensor's unit,
// lower value first.
struct AxisLimits {
    double minimum = -1000;
    double maximum = 1000;
};
AxisLimits sensorAxisLimits(const TSensorData& sensor);

} // namespace rizud
