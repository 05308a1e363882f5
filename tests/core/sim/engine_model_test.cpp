// The simulated engine: its "--engine" text and the signals it produces.

#include "sim/engine/engine_model.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace rizud::sim {
namespace {

TEST(EngineSpec, ParsesKeys)
{
    EngineConfig c;
    std::string err;
    // A single rpm value sets both the start and the end of the speed range, and a misfire with no
    // @ count hits every cycle.
    ASSERT_TRUE(
        parseEngineSpec("cylinders=4,order=1-3-4-2,rpm=800,ignition=classic,misfire=3", c, err))
        << err;
    EXPECT_EQ(c.cylinders, 4);
    EXPECT_EQ(c.order, (std::vector<int>{1, 3, 4, 2}));
    EXPECT_DOUBLE_EQ(c.rpmStart, 800);
    EXPECT_DOUBLE_EQ(c.rpmEnd, 800);
    EXPECT_EQ(c.misfireCylinders, std::vector<int>{3});
    EXPECT_EQ(c.misfireEvery, 1);

    // Without an order key, six cylinders get 1-5-3-6-2-4; 2+5 lists two misfiring cylinders and
    // @10 sets misfireEvery to 10.
    ASSERT_TRUE(parseEngineSpec("cylinders=6,rpm=800..3000,ignition=dis,misfire=2+5@10,"
                                "advance=15,noise=0.2,seed=9,sync-dropout=3",
                                c, err))
        << err;
    EXPECT_EQ(c.order, (std::vector<int>{1, 5, 3, 6, 2, 4}));
    EXPECT_DOUBLE_EQ(c.rpmEnd, 3000);
    EXPECT_EQ(c.ignition, EngineIgnition::Dis);
    EXPECT_EQ(c.misfireCylinders, (std::vector<int>{2, 5}));
    EXPECT_EQ(c.misfireEvery, 10);
    EXPECT_DOUBLE_EQ(c.advance, 15);
    EXPECT_DOUBLE_EQ(c.noise, 0.2);
    EXPECT_EQ(c.seed, 9u);
    EXPECT_EQ(c.syncDropoutEvery, 3);
}

// Numbers in the engine text use "." whatever the process locale (the window sets the user's).
TEST(EngineSpec, NumbersIgnoreTheProcessLocale)
{
    // The current locale name is copied before it is changed, so it can be put back.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    EngineConfig c;
    std::string err;
    const bool ok = parseEngineSpec("cylinders=4,rpm=1500.5..+3000,noise=0.25", c, err);
    // A sign followed by another sign is refused, while the single plus before 3000 above was
    // accepted.
    const bool refused = !parseEngineSpec("cylinders=4,rpm=+-800", c, err);
    // The locale is restored before any ASSERT, which would return early and leave ru_RU in force
    // for later tests.
    std::setlocale(LC_NUMERIC, before.c_str());
    ASSERT_TRUE(ok) << err;
    EXPECT_DOUBLE_EQ(c.rpmStart, 1500.5);
    EXPECT_DOUBLE_EQ(c.rpmEnd, 3000);
    EXPECT_DOUBLE_EQ(c.noise, 0.25);
    EXPECT_TRUE(refused);
}

TEST(EngineSpec, RefusesBadInput)
{
    const char* bad[] = {"cylinders=x",
                         "cylinders=4,order=1-2-3",
                         "rpm=fast",
                         "ignition=magneto",
                         "cylinders=5,ignition=dis",
                         "misfire=7",
                         "misfire=2@0",
                         "speed=800",
                         "cylinders",
                         "advance=120",
                         "order=1-1-3-4",
                         "sync-dropout=0",
                         "sync-dropout=x"};
    for (const char* text : bad) {
        EngineConfig c;
        std::string err;
        EXPECT_FALSE(parseEngineSpec(text, c, err)) << text;
        // Each refusal message begins with "engine: "; rfind at position 0 tests only that prefix.
        EXPECT_EQ(err.rfind("engine: ", 0), 0u) << text;
    }
}

TEST(EngineModel, SparkTimingPolarityAndSync)
{
    EngineConfig c;
    std::string err;
    ASSERT_TRUE(parseEngineSpec("cylinders=4,rpm=1200,ignition=dis,advance=0", c, err));
    EngineModel m(c, 1.0);
    // 1200 rpm: a cycle of 100 ms, a slot every 25 ms; a working and a waste spark each time.
    const auto& s = m.sparks();
    ASSERT_GE(s.size(), 16u);
    // Sparks come in same-time pairs, so s[2] is the next slot's working spark, 25 ms after s[0].
    EXPECT_NEAR(s[2].time - s[0].time, 0.025, 1e-9);
    EXPECT_TRUE(s[0].working);
    EXPECT_FALSE(s[1].working);
    EXPECT_EQ(s[0].time, s[1].time);
    EXPECT_NE(s[0].positive, s[1].positive) << "the coil's two plugs fire opposite ways";
    // The first waste spark is expected on order[2], two slots on in the firing order.
    EXPECT_EQ(s[1].cylinder, c.order[2]);

    // The negative pickup goes negative at a negative plug's spark, the positive one positive.
    const EngineSpark& w = s[0];
    // The pickup whose polarity matches the spark is read: input 1 for a positive plug, input 0
    // for a negative one.
    const int input = w.positive ? 1 : 0;
    const double v = m.inputVoltage(input, w.time + 10e-6);
    EXPECT_GT(std::fabs(v), 0.5);
    EXPECT_EQ(v > 0, w.positive);
    EXPECT_NEAR(m.inputVoltage(input, w.time + w.burnTime * 0.5) * (w.positive ? 1 : -1),
                w.burnVoltage * c.pickupGain, 0.05 * w.burnVoltage * c.pickupGain);

    // The clamp pulses at cylinder 1's working spark for its burn; narrower at its waste.
    for (const EngineSpark& k : s) {
        // Sparks after 0.99 s are skipped, leaving room in the run for the checks made after each
        // spark.
        if (k.cylinder != 1 || k.time > 0.99)
            continue;
        EXPECT_TRUE(m.syncHigh(k.time + 0.1e-3));
        EXPECT_FALSE(m.syncHigh(k.time - 0.1e-3));
        EXPECT_EQ(m.syncHigh(k.time + 0.6 * k.burnTime), k.working);
    }

    // A narrow clamp: 0.3 ms pulses, every second one low for 30 us and high 0.1 ms more.
    ASSERT_TRUE(parseEngineSpec("cylinders=4,rpm=1200,sync-dropout=2", c, err));
    EngineModel narrow(c, 1.0);
    int seen = 0;
    for (const EngineSpark& k : narrow.sparks()) {
        if (k.cylinder != 1 || k.time > 0.99)
            continue;
        // Counts cylinder 1's sparks so that every second one is expected to show the dropout.
        const bool dropout = ++seen % 2 == 0;
        EXPECT_TRUE(narrow.syncHigh(k.time + 0.29e-3));
        EXPECT_FALSE(narrow.syncHigh(k.time + 0.315e-3));
        // At 0.38 ms only a dropout pulse is high again: a pulse falls at 0.3 ms, and a dropout
        // one comes back at 0.33 ms and stays up until 0.43 ms.
        EXPECT_EQ(narrow.syncHigh(k.time + 0.38e-3), dropout);
        EXPECT_FALSE(narrow.syncHigh(k.time + 0.45e-3));
    }
    // At 1200 rpm a second holds ten cycles, enough for more than eight cylinder 1 sparks.
    EXPECT_GT(seen, 8);
}

TEST(EngineModel, MisfiresAndRampAndTruthJson)
{
    EngineConfig c;
    std::string err;
    ASSERT_TRUE(parseEngineSpec("cylinders=4,rpm=1000..2000,misfire=3@4", c, err));
    EngineModel m(c, 2.0);
    int misfires = 0;
    for (const EngineSpark& s : m.sparks()) {
        if (!s.misfire)
            continue;
        ++misfires;
        EXPECT_EQ(s.cylinder, 3);
        // misfire=3@4 picks cylinder 3 in cycles whose number modulo 4 is 3.
        EXPECT_EQ(s.cycle % 4, 3);
        // A misfired spark burns for under 0.3 ms.
        EXPECT_LT(s.burnTime, 0.3e-3);
    }
    EXPECT_GT(misfires, 2);
    EXPECT_EQ(misfires, m.misfireCount());
    // Halfway through the two-second run, the 1000..2000 ramp reads 1500.
    EXPECT_NEAR(m.rpmAt(1.0), 1500.0, 1e-9);
    // Sparks come faster as the engine speeds up.
    const auto& s = m.sparks();
    EXPECT_GT(s[1].time - s[0].time, s[s.size() - 1].time - s[s.size() - 2].time);
    const std::string json = m.groundTruthJson();
    // The ground-truth JSON reports the same misfire count as the sparks.
    EXPECT_NE(json.find("\"misfires\": " + std::to_string(misfires)), std::string::npos);
    EXPECT_NE(json.find("\"burn_ms\""), std::string::npos);
}

} // namespace
} // namespace rizud::sim
