/*
 * Checks AutoFitRuler, which moves a ruler's two ends onto nearby maxima of a signal, or onto
 * minima when the axis is inverted, and reports a status, fractions of the given signal range and
 * scored candidates. The signal is read only through a callback that copies a stretch of a shared
 * sample vector. The synthetic cases use triangular pulses on a one-second, 10 kHz trace and cover
 * a clean pair, mismatched heights, a better pair in a wider window, a peak cut by a window edge,
 * a flat trace and ends outside the data. A source that cannot be read and a simulated engine's
 * sparks close the checks.
 */
#include "ruler/ruler_fit.h"
#include "sim/engine/engine_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rizud {
namespace {

struct Pulse {
    double time;
    double height; // negative: a trough
};

// One second at 10 kHz (index = time * 1e4) with triangular pulses 2 ms wide either side.
std::vector<double> pulses(const std::vector<Pulse>& list)
{
    // There are 10001 samples, so index 10000 is exactly 1 s.
    std::vector<double> v(10001, 0.0);
    for (const Pulse& p : list) {
        // Built on whole indexes, so that each pulse is exactly symmetric.
        const long centre = std::lround(p.time * 1e4);
        for (long i = 0; i < long(v.size()); ++i)
            v[size_t(i)] += p.height * std::max(0.0, 1 - double(std::labs(i - centre)) / 20);
    }
    return v;
}

// lastTime is (count - 1) / rate, so 10001 samples at 1e4 end at 1 s. The read lambda holds the
// shared_ptr, which keeps the samples alive while the signal is used; it copies [first, first +
// count) and always reports success.
RulerFitSignal signalOf(std::shared_ptr<const std::vector<double>> values, double rate,
                        bool inverted = false)
{
    RulerFitSignal s;
    s.count = int64_t(values->size());
    s.firstTime = 0;
    s.lastTime = double(values->size() - 1) / rate;
    s.inverted = inverted;
    s.read = [values](int64_t first, int64_t count, std::vector<double>& out) {
        out.assign(values->begin() + first, values->begin() + first + count);
        return true;
    };
    return s;
}

TEST(RulerFit, WindowsPeaksAndScores)
{
    struct Case {
        std::string name;
        std::vector<Pulse> pulses;
        double start, end; // ruler end times
        bool inverted;
        RulerFitStatus status;
        double startFraction, endFraction, firstWeight;
    };
    const auto fitted = RulerFitStatus::Fitted;
    // startFraction and endFraction hold expected times in seconds; firstWeight is the Weight
    // expected on the first candidate.
    const Case cases[] = {
        {"clean pair inside the first windows",
         {{0.2, 1}, {0.6, 1.2}, {1.0, 1}},
         0.21,
         0.59,
         false,
         fitted,
         0.2,
         0.6,
         1.0},
        {"heights a factor of ten apart",
         {{0.2, 1}, {0.6, 10}},
         0.21,
         0.59,
         false,
         RulerFitStatus::NoMaxima,
         0,
         0,
         0},
        {"a wider window finds a better-matched pair",
         {{0.2, 1}, {0.15, 8}, {0.6, 10}},
         0.21,
         0.59,
         false,
         fitted,
         0.15,
         0.6,
         0.9},
        {"troughs on an inverted axis",
         {{0.2, -1}, {0.6, -1}, {0.4, 3}},
         0.21,
         0.59,
         true,
         fitted,
         0.2,
         0.6,
         1.0},
        {"a peak cut by the window's edge waits for a wider window",
         {{0.248, 1}, {0.6, 1}},
         0.21,
         0.59,
         false,
         fitted,
         0.248,
         0.6,
         0.9},
        {"flat signal", {}, 0.21, 0.59, false, RulerFitStatus::NoMaxima, 0, 0, 0},
        {"left end before the data",
         {{0.2, 1}, {0.6, 1}},
         -0.01,
         0.59,
         false,
         RulerFitStatus::OutsideData,
         0,
         0,
         0},
        {"right end after the data",
         {{0.2, 1}, {0.6, 1}},
         0.21,
         1.2,
         false,
         RulerFitStatus::OutsideData,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto values = std::make_shared<const std::vector<double>>(pulses(c.pulses));
        // Positions are fractions of a signal range of 0..2 s here.
        const RulerFitResult r =
            AutoFitRuler(signalOf(values, 1e4, c.inverted), c.start, c.end, 0, 2);
        EXPECT_EQ(r.status, c.status);
        if (c.status != RulerFitStatus::Fitted)
            continue;
        // The range is 0..2 s, so a fraction times 2 is a time: 0.1 becomes 0.2 s, the first
        // pulse.
        EXPECT_NEAR(r.startFraction * 2, c.startFraction, 1e-9);
        EXPECT_NEAR(r.endFraction * 2, c.endFraction, 1e-9);
        ASSERT_FALSE(r.candidates.empty());
        EXPECT_DOUBLE_EQ(r.candidates.front().Weight, c.firstWeight);
    }
}

TEST(RulerFit, UnreadableSourceFitsNothing)
{
    const auto values = std::make_shared<const std::vector<double>>(pulses({{0.2, 1}, {0.6, 1}}));
    RulerFitSignal s = signalOf(values, 1e4);
    s.read = [](int64_t, int64_t, std::vector<double>&) { return false; };
    // When reading fails, no maxima can be found, even though both ends lie inside the data.
    EXPECT_EQ(AutoFitRuler(s, 0.21, 0.59, 0, 1).status, RulerFitStatus::NoMaxima);
    s.count = 1; // a single point has no time span
    EXPECT_EQ(AutoFitRuler(s, 0, 0, 0, 1).status, RulerFitStatus::OutsideData);
}

TEST(RulerFit, LandsOnTheSparksOfASimulatedEngine)
{
    sim::EngineConfig config; // four cylinders, 1-3-4-2, 800 rpm: a cycle of 150 ms
    sim::EngineModel engine(config, 0.6);
    const double rate = 100e3;
    // 0.6 s at 100 kHz gives 60000 samples of channel 0's input voltage.
    auto values = std::make_shared<std::vector<double>>(size_t(0.6 * rate));
    for (size_t i = 0; i < values->size(); ++i)
        (*values)[i] = engine.inputVoltage(0, double(i) / rate);
    // Two successive sparks of cylinder 1.
    std::vector<double> cylinder1;
    // Only working sparks of cylinder 1 are kept, and only those at least 10 ms from either end of
    // the trace.
    for (const sim::EngineSpark& s : engine.sparks())
        if (s.cylinder == 1 && s.working && s.time > 0.01 && s.time < 0.58)
            cylinder1.push_back(s.time);
    ASSERT_GE(cylinder1.size(), 2u);
    const double a = cylinder1[0], b = cylinder1[1];
    ASSERT_NEAR(b - a, 0.15, 1e-6);

    // The pickup sees the sparks negative: the channel's axis is inverted on screen. The
    // ruler was dropped a few milliseconds off both sparks.
    const RulerFitResult r =
        AutoFitRuler(signalOf(values, rate, true), a + 0.004, b - 0.003, 0, 0.6);
    ASSERT_EQ(r.status, RulerFitStatus::Fitted);
    // The allowed error of 30 µs is three samples at 100 kHz; fractions are scaled by 0.6 because
    // the range passed is 0..0.6 s.
    EXPECT_NEAR(r.startFraction * 0.6, a, 30e-6);
    EXPECT_NEAR(r.endFraction * 0.6, b, 30e-6);
}

} // namespace
} // namespace rizud
