/*
 * Checks ChannelConversion::of, which turns a sensor record into what a channel uses: linear or
 * not, the unit text, the mapping from volts to units, the X shift and the factor handed to the
 * stream decoder. Every table row runs the same checks, and each row must round-trip a level
 * through toUnits and then levelToVolts.
 */
#include "catalogs/channel_conversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace rizud {
namespace {

// Builds a titled sensor on top of untitledSensor(), with the given conversion and limits, a
// prefix of 3 on pascals and an X shift of -2.5.
TSensorData sensor(uint8_t conversion, double minIn, double maxIn, double minOut, double maxOut)
{
    TSensorData s = untitledSensor();
    s.SensorID = "0123456789ABCDEF0123456789ABCDEF";
    s.Conversion = conversion;
    s.MinIn = minIn;
    s.MaxIn = maxIn;
    s.MinOut = minOut;
    s.MaxOut = maxOut;
    s.Dimension = "Па";
    s.Prefix = 3;
    s.XShift = -2.5;
    return s;
}

constexpr uint8_t kLinear = uint8_t(SensorConversion::Linear);
constexpr uint8_t kLimiting = uint8_t(SensorConversion::Limiting);

TEST(ChannelConversion, SensorsGiveUnitsOrVolts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        TSensorData record;
        bool linear;
        const char* unit;
        double at2V; // the value shown for 2 V at the input
        double xShiftMs;
    } cases[] = {
        {"untitled", untitledSensor(), false, "В", 2, 0},
        {"linear", sensor(kLinear, 0, 100, 0, 5), true, "КПа", 40, -2.5},
        {"falling output", sensor(kLinear, 0, 100, 5, 0), true, "КПа", 60, -2.5},
        {"limiting", sensor(kLimiting, 0, 100, 0, 5), false, "В", 2, -2.5},
        {"equal outputs", sensor(kLinear, 0, 100, 5, 5), false, "В", 2, -2.5},
        {"not a number", sensor(kLinear, 0, nan, 0, 5), false, "В", 2, -2.5},
    };
    // Worked rows: 0..100 units over 0..5 V maps 2 V to 2 / 5 × 100 = 40, and the falling pair
    // gives (5 − 2) / 5 × 100 = 60. Limiting records, equal outputs and a NaN limit fall back to
    // volts, so 2 V stays 2.
    for (const Case& c : cases) {
        const ChannelConversion conv = ChannelConversion::of(c.record);
        EXPECT_EQ(conv.linear, c.linear) << c.what;
        EXPECT_EQ(conv.unit(), c.unit) << c.what;
        EXPECT_DOUBLE_EQ(conv.toUnits(2), c.at2V) << c.what;
        EXPECT_EQ(conv.xShiftMs, c.xShiftMs) << c.what;
        // The stream decoder reads a zero factor as volts.
        EXPECT_EQ(conv.decodeScale() != 0, c.linear) << c.what;
        EXPECT_DOUBLE_EQ(conv.levelToVolts(conv.toUnits(1.25)), 1.25) << c.what;
    }
}

TEST(ChannelConversion, FoldAndTriggerInverse)
{
    const ChannelConversion rising = ChannelConversion::of(sensor(kLinear, -1, 1, 0.5, 4.5));
    const ChannelConversion falling = ChannelConversion::of(sensor(kLinear, 0, 100, 5, 0));
    EXPECT_FALSE(rising.reversesEdge());
    EXPECT_TRUE(falling.reversesEdge());
    // The falling sensor has −20 units per volt, so −40 units corresponds to 2 V.
    EXPECT_DOUBLE_EQ(falling.deltaToVolts(-40), 2);

    // A folded calibration pair gives the units of the volts the plain pair gives.
    double offset = -33.9, gain = 0.00103;
    // rising has 0.5 units per volt and an offset of −1.25, so fold turns (offset, gain) into (0.5
    // × offset − 1.25, 0.5 × gain).
    rising.fold(offset, gain);
    EXPECT_DOUBLE_EQ(offset + gain * 30000, rising.toUnits(-33.9 + 0.00103 * 30000));
    // Volts fold nothing.
    double o = -33.9, g = 0.00103;
    // A default ChannelConversion is in volts, so both values come back unchanged.
    ChannelConversion{}.fold(o, g);
    EXPECT_EQ(o, -33.9);
    EXPECT_EQ(g, 0.00103);
}

} // namespace
} // namespace rizud
