/*
 * Builds a channel's display conversion from its bound sensor: the time shift always carries over,
 * while scale, prefix and dimension come over only when the sensor converts linearly.
 */
#include "catalogs/channel_conversion.h"

#include "catalogs/sensor_scaling.h"

namespace rizud {

ChannelConversion ChannelConversion::of(const TSensorData& sensor)
{
    ChannelConversion c;
    c.xShiftMs = sensor.XShift;
    if (!hasLinearConversion(sensor))
        return c;
    c.linear = true;
    c.scale = sensorScale(sensor);
    c.prefix = sensor.Prefix;
    c.dimension = sensor.Dimension;
    return c;
}

std::string ChannelConversion::unit() const
{
    return prefixSymbol(prefix) + dimension;
}

} // namespace rizud
