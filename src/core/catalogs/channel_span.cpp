/*
 * Turns a sensor's input limits into range-knob settings and an axis span, then turns an axis back
 * into an input voltage span. sensorChannelSpan's result feeds knobAxisSpan, and channelInputSpan
 * converts that axis back to volts to pick the instrument range.
 */
#include "catalogs/channel_span.h"

#include "catalogs/sensor_scaling.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rizud {

namespace {

// The knob's smallest value for a largest value d: three decades below, rounded down to a
// power of ten (5 gives 0.001, 1000 gives 1).
double lowerDecade(double d)
{
    // Zero, negative or NaN input gives 1, so log10 never sees a non-positive value.
    if (!(d > 0))
        return 1;
    return std::pow(10.0, std::floor(std::log10(d / 1000)));
}

} // namespace

ChannelSpan sensorChannelSpan(const TSensorData& sensor)
{
    ChannelSpan s;
    s.untitled = sensor.SensorID.empty();
    if (s.untitled)
        return s;
    s.dimension = sensor.Dimension;
    s.exponent = sensor.Prefix;
    double minIn = sensor.MinIn;
    double maxIn = sensor.MaxIn;
    // Non-finite or equal limits fall back to ±1000, the span's defaults.
    if (!std::isfinite(minIn) || !std::isfinite(maxIn) || minIn == maxIn) {
        minIn = -1000;
        maxIn = 1000;
    }
    double d = 0;
    double c = 0;
    // A limit within 0.001 of zero makes the span one-sided from zero. For example, MinIn 0 and
    // MaxIn 35 give sign 1, knobUp 35 and knobDown lowerDecade(35) = 0.01, and the near-zero limit
    // is set to exactly 0.
    if (std::fabs(minIn) < 0.001 || std::fabs(maxIn) < 0.001) {
        const bool fromMax = std::fabs(minIn) < 0.001;
        const double end = fromMax ? maxIn : minIn;
        s.sign = end < 0 ? -1 : 1;
        d = std::fabs(end);
        c = lowerDecade(d);
        (fromMax ? minIn : maxIn) = 0;
        s.oneSided = true;
    } else {
        d = std::max(std::fabs(minIn), std::fabs(maxIn));
        // When both limits lie on one side of zero, the knob runs between their magnitudes, unless
        // those magnitudes are more than three decades apart.
        if ((minIn > 0) == (maxIn > 0)) {
            s.oneSided = true;
            s.sign = maxIn < 0 ? -1 : 1;
            c = std::min(std::fabs(minIn), std::fabs(maxIn));
            if (d / c > 1000)
                c = lowerDecade(d);
        } else {
            c = lowerDecade(d);
        }
    }
    s.minIn = minIn;
    s.maxIn = maxIn;
    s.knobUp = d;
    s.knobDown = c;
    s.knobStep = (d >= 1 && d <= 1000 && c >= 0.001 && c <= 1) ? kKnobStepFine : kKnobStepAuto;
    s.reversed = minIn > maxIn;
    if (s.oneSided)
        s.zeroShift = 0.5;
    else
        s.zeroShift = s.reversed ? maxIn / (maxIn - minIn) : minIn / (minIn - maxIn);
    return s;
}

AxisSpan knobAxisSpan(const ChannelSpan& span, double x, double halfStep)
{
    AxisSpan a;
    // Non-finite x, or a span without a positive knobUp, gives a band of ±|x| around zero.
    if (!std::isfinite(x) || !(span.knobUp > 0)) {
        a = {-std::fabs(x), std::fabs(x)};
    } else if (!span.oneSided) {
        // The sensor band is scaled by x / knobUp around its centre. For example, limits
        // -1000..1000 with knobUp 1000 and x 200 give -200..200.
        const double k = x / span.knobUp;
        a.minimum = (span.minIn - span.maxIn) / 2 * k;
        a.maximum = (span.maxIn - span.minIn) / 2 * k;
        if (a.minimum > a.maximum)
            std::swap(a.minimum, a.maximum);
    } else {
        // x sets one end, and the other stays at knobDown, or at knobUp for a reversed span. A
        // negative sign then mirrors the pair.
        a = span.reversed ? AxisSpan{x, span.knobUp} : AxisSpan{span.knobDown, x};
        if (span.sign < 0)
            a = {-a.maximum, -a.minimum};
        if (a.minimum == a.maximum) {
            const double move = halfStep > 0 ? halfStep : 1e-6;
            // The end the knob sets moves outwards; the sensor's limit stays.
            if (span.reversed == (span.sign < 0))
                a.maximum += move;
            else
                a.minimum -= move;
        }
    }
    // A band narrower than 1e-6, or a NaN width, is widened upwards to 1e-6. Non-finite ends then
    // fall back to -1..1.
    if (!(a.maximum - a.minimum >= 1e-6))
        a.maximum = a.minimum + 1e-6;
    if (!std::isfinite(a.minimum) || !std::isfinite(a.maximum))
        a = {-1, 1};
    return a;
}

double channelInputSpan(const TSensorData& sensor, double knobValue, const AxisSpan& axis)
{
    if (!hasLinearConversion(sensor))
        return std::fabs(knobValue);
    // Both axis ends go back through the sensor's scale, so the end with the larger magnitude in
    // volts decides the span.
    const SensorScale scale = sensorScale(sensor);
    return std::max(std::fabs(scale.levelToVolts(axis.minimum)),
                    std::fabs(scale.levelToVolts(axis.maximum)));
}

} // namespace rizud
