#include "catalogs/sensor_scaling.h"

#include <algorithm>
#include <cmath>

namespace rizud {

const char* prefixSymbol(int32_t prefix)
{
    switch (prefix) {
    case -12:
        return "п";
    case -9:
        return "н";
    case -6:
        return "мк";
    case -3:
        return "м";
    case 3:
        return "К";
    case 6:
        return "М";
    case 9:
        return "Г";
    case 12:
        return "Т";
    default:
        return "";
    }
}

std::string unitText(const TSensorData& sensor)
{
    return std::string(prefixSymbol(sensor.Prefix)) + sensor.Dimension;
}

bool hasLinearConversion(const TSensorData& s)
{
    if (s.Conversion != static_cast<uint8_t>(SensorConversion::Linear))
        return false;
    const bool finite = std::isfinite(s.MinIn) && std::isfinite(s.MaxIn) &&
                        std::isfinite(s.MinOut) && std::isfinite(s.MaxOut);
    return finite && s.MaxOut != s.MinOut && s.MaxIn != s.MinIn;
}

SensorScale sensorScale(const TSensorData& s)
{
    if (!hasLinearConversion(s))
        return {};
    return SensorScale::fromRanges(s.MinIn, s.MaxIn, s.MinOut, s.MaxOut);
}

bool sensorReversesEdge(const TSensorData& s)
{
    // A falling output for a rising quantity (or the other way round) is a negative gain; an
    // output falling with a falling quantity needs no reversal.
    return sensorScale(s).reversed;
}

AxisLimits sensorAxisLimits(const TSensorData& s)
{
    if (!std::isfinite(s.MinIn) || !std::isfinite(s.MaxIn) || s.MinIn == s.MaxIn)
        return {};
    return {std::min(s.MinIn, s.MaxIn), std::max(s.MinIn, s.MaxIn)};
}

} // namespace rizud
