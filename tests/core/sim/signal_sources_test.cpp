/*
 * Checks the simulated signal sources at known times and that seeded noise repeats.
 */
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rizud::sim;

TEST(SignalSources, ShapesAtKnownTimes)
{
    SineSource sine(2.0, 50.0, 1.0);
    EXPECT_NEAR(sine.voltageAt(0.0), 1.0, 1e-12);
    // 50 Hz gives a 20 ms period; a quarter in, the value has risen from 1.0 to 3.0.
    EXPECT_NEAR(sine.voltageAt(0.005), 3.0, 1e-12); // a quarter period
    SquareSource square(-1.0, 4.0, 100.0, 0.25);
    EXPECT_EQ(square.voltageAt(0.0), -1.0);
    EXPECT_EQ(square.voltageAt(0.0074), -1.0);
    // The 100 Hz square stays low for the first 7.5 ms of each 10 ms period and is high for the
    // last quarter.
    EXPECT_EQ(square.voltageAt(0.0076), 4.0);
    EXPECT_EQ(square.voltageAt(0.0101), -1.0);
    RampSource ramp(0.0, 10.0, 10.0);
    EXPECT_NEAR(ramp.voltageAt(0.05), 5.0, 1e-9);
    // 0.125 s is 25 ms into the second 100 ms period, a quarter of the way up to 10.
    EXPECT_NEAR(ramp.voltageAt(0.125), 2.5, 1e-9);
    DcSource dc(-7.5);
    EXPECT_EQ(dc.voltageAt(123.0), -7.5);
}

TEST(SignalSources, NoiseIsRepeatableAndCentred)
{
    NoiseSource a(1.0, 0.5, 42), b(1.0, 0.5, 42);
    double sum = 0, sq = 0;
    for (int i = 0; i < 20000; ++i) {
        const double v = a.voltageAt(0);
        ASSERT_EQ(v, b.voltageAt(0));
        sum += v;
        sq += (v - 1.0) * (v - 1.0);
    }
    EXPECT_NEAR(sum / 20000, 1.0, 0.02);
    EXPECT_NEAR(std::sqrt(sq / 20000), 0.5, 0.02);
}
