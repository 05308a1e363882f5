/*
 * Checks the knob and axis limits derived from a sensor's input range. sensorChannelSpan reads
 * MinIn and MaxIn into a ChannelSpan: one-sided, reversed, sign, knob ends, step, zero position
 * and unit. knobAxisSpan turns that span and a knob value into axis ends, and channelInputSpan
 * maps an axis span back to volts at the input. An untitled sensor gives a volts span with knob
 * ends of 1000 and 1.
 */
#include "catalogs/channel_span.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// A linear sensor over 0..5 V where only the input range varies, so each row tests just that
// range.
TSensorData sensor(double minIn, double maxIn)
{
    TSensorData s;
    s.SensorID = "0123456789ABCDEF0123456789ABCDEF";
    s.Conversion = uint8_t(SensorConversion::Linear);
    s.MinIn = minIn;
    s.MaxIn = maxIn;
    s.MinOut = 0;
    s.MaxOut = 5;
    s.Dimension = "бар";
    return s;
}

TEST(ChannelSpan, KnobFromSensorLimits)
{
    struct Case {
        double minIn, maxIn;
        bool oneSided, reversed;
        int sign;
        double up, down;
        int step;
        double zero;
    };
    const Case cases[] = {
        {0, 5, true, false, 1, 5, 0.001, kKnobStepFine, 0.5},   // floor, not trunc
        {0, 1000, true, false, 1, 1000, 1, kKnobStepFine, 0.5}, // exactly three decades
        {-50, 50, false, false, 1, 50, 0.01, kKnobStepFine, 0.5},
        {-20, 60, false, false, 1, 60, 0.01, kKnobStepFine, 0.25},
        {100, -100, false, true, 1, 100, 0.1, kKnobStepFine, 0.5},
        {10, 20, true, false, 1, 20, 10, kKnobStepAuto, 0.5}, // same sign: one-sided
        {0.001, 5000, true, false, 1, 5000, 1, kKnobStepAuto, 0.5},
        {-5, 0, true, false, -1, 5, 0.001, kKnobStepFine, 0.5},
        {-10, -30, true, true, -1, 30, 10, kKnobStepAuto, 0.5},
    };
    // In rows that touch or cross zero, knobDown sits three decades below knobUp's decade (5 →
    // 0.001, 50 → 0.01, 1000 → 1) and the step is fine. A single-sign range such as 10..20 keeps
    // its smaller end, 10, and uses the automatic step.
    for (const Case& c : cases) {
        const ChannelSpan s = sensorChannelSpan(sensor(c.minIn, c.maxIn));
        SCOPED_TRACE(testing::Message() << c.minIn << ".." << c.maxIn);
        EXPECT_FALSE(s.untitled);
        EXPECT_EQ(s.oneSided, c.oneSided);
        EXPECT_EQ(s.reversed, c.reversed);
        EXPECT_EQ(s.sign, c.sign);
        EXPECT_DOUBLE_EQ(s.knobUp, c.up);
        EXPECT_NEAR(s.knobDown, c.down, c.down * 1e-12);
        EXPECT_EQ(s.knobStep, c.step);
        // zeroShift marks where zero falls in a two-sided range: −20..60 puts it 20 / 80 = 0.25 of
        // the way up. Every other row gives 0.5.
        EXPECT_DOUBLE_EQ(s.zeroShift, c.zero);
        EXPECT_EQ(s.dimension, "бар");
    }
    const ChannelSpan untitled = sensorChannelSpan(untitledSensor());
    EXPECT_TRUE(untitled.untitled);
    EXPECT_EQ(untitled.dimension, "В");
    EXPECT_DOUBLE_EQ(untitled.knobUp, 1000);
    EXPECT_DOUBLE_EQ(untitled.knobDown, 1);
    EXPECT_FALSE(untitled.oneSided);
}

TEST(ChannelSpan, AxisFollowsTheKnob)
{
    struct Case {
        double minIn, maxIn, x, halfStep;
        double minimum, maximum;
    };
    const Case cases[] = {
        {-50, 50, 20, 0, -20, 20},
        {-20, 60, 30, 0, -20, 20}, // two-sided: the span scales around the middle
        {0, 5, 2, 0, 0.001, 2},
        {0, 5, 0.001, 0.0005, 0.001, 0.0015}, // collapsed: the knob's end moves
        {-5, 0, 2, 0, -2, -0.001},
        {-30, -10, 20, 0, -20, -10},
        {-10, -30, 20, 0, -30, -20}, // negative and reversed
    };
    for (const Case& c : cases) {
        const ChannelSpan s = sensorChannelSpan(sensor(c.minIn, c.maxIn));
        // For 0..5 with the knob at 2, the axis runs from knobDown (0.001) up to 2. When the knob
        // sits at knobDown itself, the upper end moves out by halfStep so the axis keeps some
        // width.
        const AxisSpan a = knobAxisSpan(s, c.x, c.halfStep);
        SCOPED_TRACE(testing::Message() << c.minIn << ".." << c.maxIn << " x=" << c.x);
        EXPECT_NEAR(a.minimum, c.minimum, 1e-12);
        EXPECT_NEAR(a.maximum, c.maximum, 1e-12);
        // Every row must produce an axis with a positive width.
        EXPECT_LT(a.minimum, a.maximum);
    }
    const AxisSpan volts = knobAxisSpan(sensorChannelSpan(untitledSensor()), 30, 0);
    EXPECT_DOUBLE_EQ(volts.minimum, -30);
    EXPECT_DOUBLE_EQ(volts.maximum, 30);
}

TEST(ChannelSpan, InputSpanGoesBackToVolts)
{
    // 0..5 bar from 0..5 V is one volt per bar; 10 bar per volt gives a tenth.
    TSensorData s = sensor(0, 50);
    // 20 units at 10 units per volt gives 2 V.
    EXPECT_NEAR(channelInputSpan(s, 20, {0, 20}), 2, 1e-12);
    EXPECT_DOUBLE_EQ(channelInputSpan(untitledSensor(), 30, {-30, 30}), 30);
    s.Conversion = uint8_t(SensorConversion::Limiting);
    // A limiting sensor is shown in volts, so the span passes through unchanged, as it does for
    // the untitled sensor.
    EXPECT_DOUBLE_EQ(channelInputSpan(s, 20, {0, 20}), 20);
}

} // namespace
} // namespace rizud
