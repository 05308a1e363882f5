#include "catalogs/sensor_scaling.h"

#include "base/unit_texts.h"

#include <algorithm>
#include <cmath>

namespace rizud {

const char* prefixSymbol(int32_t prefix)
{
    if (prefix % 3 != 0 || prefix < -12 || prefix > 12)
        return "";
    return unit_text::EngPrefixes[prefix / 3 + 4];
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
