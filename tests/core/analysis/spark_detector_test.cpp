// Spark detection: filter rows, interval classes, close pairs, forced search, time-outs.

#include "analysis/secondary_analysis.h"
#include "engine_run.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(Detection, FilterRowChoice)
{
    struct Case {
        double fs;
        double row;
    };
    const Case cases[] = {
        {1000000, 1000000}, {1100000, 1000000}, {1125000, 1000000}, {1130000, 1250000},
        {2500000, 2000000}, {2000000, 2000000}, {60000, 60000},     {40000, 60000},
        {65000, 60000},     {66000, 70000},     {125000, 125000},   {240000, 250000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterRowFor(c.fs).fs, c.row) << c.fs;
}

TEST(Detection, IntervalClass)
{
    struct Case {
        double a;
        int cls;
    };
    const Case cases[] = {
        {1.9, 0}, // reduced to 0.9
        {1.0, 0}, {0.8, 0}, {1.2, 0},  {0.7, 1}, {1.4, 1},
        {1.5, 2}, {0.5, 2}, {2.75, 1}, {2.7, 2}, // 2.75 -> 0.75; 2.7 stops at 1.7
        {3.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(intervalClass(c.a * 1000, 1000), c.cls) << c.a;
}

TEST(Detection, DerivedCounts)
{
    SecSnapshot snap;
    snap.cylinders = 4;
    SecSettings s;
    SecDerived d = SecDerived::compute(250000, snap, s, 0);
    EXPECT_EQ(d.meanWin, 125);
    EXPECT_EQ(d.burnWinMax, 875);
    EXPECT_EQ(d.cycleMax, 60000);
    EXPECT_EQ(d.intervalMin, 1250);
    EXPECT_EQ(d.intervalMax, 15000);
    EXPECT_EQ(d.filtMeanWin, 19); // 18.75
    EXPECT_DOUBLE_EQ(d.sparkDecision, 1.0);
    snap.mode = SecMode::SingleCylinder;
    snap.ignitionType = IgnitionType::Dis;
    d = SecDerived::compute(250000, snap, s, 3);
    EXPECT_EQ(d.intervalMax, 30000);
    EXPECT_DOUBLE_EQ(d.degPerInterval, 360.0);
    EXPECT_DOUBLE_EQ(d.pctPerInterval, 200.0);
    EXPECT_DOUBLE_EQ(d.sparkMin, 0.0005); // scaled by the kilo prefix
}

// A locked input over a quiet signal whose newest spark had the interval P, so B = P.
class PairTest : public ::testing::Test {
protected:
    static constexpr uint32_t kPeriod = 20000;

    void arm(bool twoInputs)
    {
        source.channels.assign(2, std::vector<double>(400000, 0.0));
        SecControls c;
        c.ignitionType = twoInputs ? IgnitionType::Dis : IgnitionType::Classic;
        bool valid;
        SecRunSetup setup;
        setup.snap = buildSnapshot(c, {1, 3, 4, 2}, valid);
        setup.sampleRate = 250000;
        ASSERT_TRUE(analysis.start(setup, list));
        ASSERT_TRUE(analysis.feed(source, list));
        TSparksPrm& in = input();
        in.locked = true;
        in.period = kPeriod;
        in.sparks.clear();
        TSparkRec last;
        last.position = 290000; // inside what the run still holds
        last.interval = kPeriod;
        in.sparks.push_back(last);
        in.firstSpark = false;
    }
    TSparksPrm& input() { return analysis.prm().inputs[0]; }
    // Places a and b (b = a + dist) in the last regular and the spare slot.
    void place(double dist, double strengthA, double strengthB)
    {
        TSparksPrm& in = input();
        TSparkCandidate a, b;
        a.position = 310000;
        a.filtered = strengthA;
        a.meanAhead = strengthA;
        b.position = a.position + static_cast<uint32_t>(dist * kPeriod);
        b.filtered = strengthB;
        b.meanAhead = strengthB;
        in.candidates[in.slotCount - 1] = a;
        in.candidates[in.slotCount] = b;
    }

    MemoryBlockSource source;
    SecondaryAnalysis analysis;
    ResultList list;
};

TEST_F(PairTest, ClosePairComparisons)
{
    enum Outcome { AMeasured, ADropped, BDropped };
    struct Case {
        double dist;
        double a, b; // r = 2 b / a when b is stronger
        bool two;
        Outcome outcome;
    };
    const Case cases[] = {
        {0.45, 1.0, 1.0, false, AMeasured},  // r = 2
        {0.45, 1.0, 1.75, false, ADropped},  // r = 3.5, one input
        {0.45, 1.75, 1.0, false, AMeasured}, // r = 1.14: the ratio sum favours the newer one
        {0.45, 7.0, 1.0, false, BDropped},   // r = 2/7, inverted to 3.5: the older is kept
        {0.45, 1.0, 1.75, true, AMeasured},  // r = 3.5 below 4 with two inputs
        {0.45, 1.0, 2.25, true, ADropped},   // r = 4.5
        {0.35, 1.0, 1.0, false, ADropped},   // too close whatever r
        {0.35, 1.0, 1.0, true, ADropped},
        {0.5, 1.0, 10.0, false, AMeasured}, // no comparison from 0.5 on
        {0.6, 10.0, 1.0, true, AMeasured},
    };
    for (const Case& c : cases) {
        arm(c.two);
        place(c.dist, c.a, c.b);
        TSparksPrm& in = input();
        const TSparkCandidate a = in.candidates[in.slotCount - 1];
        const TSparkCandidate b = in.candidates[in.slotCount];
        processPair(analysis.prm(), in, in.slotCount - 1, in.slotCount, false);
        const size_t measured = in.sparks.size() - 1;
        SCOPED_TRACE(testing::Message() << c.dist << " " << c.a << "/" << c.b << " two " << c.two);
        switch (c.outcome) {
        case AMeasured:
            ASSERT_EQ(measured, 1u);
            EXPECT_EQ(in.sparks.back().position, a.position);
            EXPECT_EQ(in.candidates[in.slotCount].position, b.position);
            break;
        case ADropped:
            EXPECT_EQ(measured, 0u);
            EXPECT_EQ(in.candidates[in.slotCount].position, b.position);
            break;
        case BDropped:
            EXPECT_EQ(measured, 0u);
            EXPECT_EQ(in.candidates[in.slotCount].position, a.position); // a waits in b's place
            break;
        }
    }
}

TEST_F(PairTest, GapOfTwoAndAHalfIntervalsFilledOnce)
{
    arm(false);
    place(2.5, 1.0, 1.0);
    TSparksPrm& in = input();
    processPair(analysis.prm(), in, in.slotCount - 1, in.slotCount, false);
    ASSERT_EQ(in.sparks.size(), 3u); // the old one, a, and one forced spark
    EXPECT_EQ(in.sparks[1].position, 310000u);
    EXPECT_NEAR(in.sparks[2].position, 310000.0 + kPeriod, PairTest::kPeriod * 0.05);

    arm(false); // a new run: fetch its input again
    place(1.6, 1.0, 1.0);
    TSparksPrm& again = input();
    processPair(analysis.prm(), again, again.slotCount - 1, again.slotCount, false);
    EXPECT_EQ(again.sparks.size(), 2u); // below 1.7 intervals nothing is inserted
}

TEST(Detection, UnlocksAfterTimeoutAndRelearns)
{
    // 4 cylinders at 800 rpm: a spark every 37.5 ms; silence for 0.6 s in the middle.
    sim::EngineConfig cfg;
    const double fs = 125000;
    sim::EngineModel model(cfg, 2.5);
    MemoryBlockSource src;
    test::renderEngine(model, fs, src);
    const size_t gapFrom = static_cast<size_t>(1.0 * fs), gapTo = static_cast<size_t>(1.6 * fs);
    std::fill(src.channels[0].begin() + gapFrom, src.channels[0].begin() + gapTo, 0.0);

    SecondaryAnalysis analysis;
    ResultList list;
    bool valid;
    SecRunSetup setup;
    setup.snap = buildSnapshot(test::controlsFor(cfg), {}, valid);
    setup.sampleRate = fs;
    ASSERT_TRUE(analysis.start(setup, list));
    // Up to the gap's end plus 3.5 intervals: only 4 of the 5 candidates needed are in.
    analysis.feed(src, list, gapTo + static_cast<size_t>(3.5 * 0.0375 * fs));
    const auto& in = analysis.prm().inputs[0];
    EXPECT_FALSE(in.locked);
    size_t before = 0;
    for (const auto& s : in.sparks)
        before += s.position < gapFrom;
    EXPECT_EQ(in.sparks.size(), before) << "no spark may be measured before relocking";

    analysis.feed(src, list);
    EXPECT_TRUE(in.locked);
    size_t firstAfter = in.sparks.size();
    for (size_t i = 0; i < in.sparks.size(); ++i)
        if (in.sparks[i].position >= gapTo) {
            firstAfter = i;
            break;
        }
    ASSERT_LT(firstAfter, in.sparks.size());
    EXPECT_EQ(in.sparks[firstAfter].interval, 0u) << "first spark after a reset has no interval";
    // The first post-gap spark is measured once the rhythm is found again.
    const auto& truth = model.sparks();
    auto it = std::find_if(truth.begin(), truth.end(),
                           [&](const auto& s) { return s.time * fs >= gapTo; });
    ASSERT_NE(it, truth.end());
    EXPECT_NEAR(in.sparks[firstAfter].position / fs, it->time, 0.3e-3);
}

TEST(Detection, ShortRecordingGivesNothing)
{
    MemoryBlockSource src;
    src.channels.assign(1, std::vector<double>(100, 1.0)); // below 2 x MeanWin at 250 kHz
    SecondaryAnalysis analysis;
    ResultList list;
    SecRunSetup setup;
    setup.sampleRate = 250000;
    ASSERT_TRUE(analysis.start(setup, list));
    EXPECT_TRUE(analysis.runOffline(src, list));
    EXPECT_TRUE(analysis.prm().inputs[0].sparks.empty());
    EXPECT_TRUE(analysis.prm().cycles.empty());
}

} // namespace
} // namespace rizud

namespace rizud {
namespace {

// One cylinder's sparks (single input), as a sensor moved from lead to lead would see them.
std::vector<double> sparkTrain(double fs, double seconds,
                               const std::vector<std::pair<double, double>>& on)
{
    std::vector<double> v(static_cast<size_t>(seconds * fs), 0.0);
    const double period = 0.1; // 1200 rpm: one spark per cycle of the watched cylinder
    for (const auto& [from, to] : on) {
        for (double t = from; t < to; t += period) {
            sim::EngineSpark s;
            s.time = t;
            s.breakdown = 10.0;
            s.burnVoltage = 1.8;
            s.burnTime = 1.4e-3;
            s.dwell = 3e-3;
            const size_t a = static_cast<size_t>((t - 0.004) * fs);
            const size_t b = std::min(v.size(), static_cast<size_t>((t + 0.004) * fs));
            for (size_t i = a; i < b; ++i)
                v[i] -= 0.1 * sim::EngineModel::sparkShape(s, i / fs);
        }
    }
    return v;
}

TEST(Detection, SequentialModeMovesToTheNextCylinderAfterAbsence)
{
    const double fs = 125000;
    MemoryBlockSource src;
    // Sparks for 4 s, 2.5 s without, sparks again for 4 s.
    src.channels.push_back(sparkTrain(fs, 11.0, {{0.05, 4.0}, {6.5, 10.5}}));
    SecControls c;
    c.mode = SecMode::Sequential;
    c.cylinderTrigger = 1;
    bool valid;
    SecRunSetup setup;
    setup.snap = buildSnapshot(c, {}, valid);
    setup.settings.timeAbsence = 2;
    setup.settings.timePresence = 2;
    setup.sampleRate = fs;
    SecondaryAnalysis analysis;
    ResultList list;
    ASSERT_TRUE(analysis.start(setup, list));
    int changes = 0;
    analysis.prm().onCylinderChanged = [&] { ++changes; };
    analysis.runOffline(src, list);
    const auto& p = analysis.prm();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.snap.currentSlot, 1);
    EXPECT_TRUE(p.measured[0]);
    EXPECT_TRUE(p.present) << "the sparks after the move were present long enough";
    // Every spark became a cycle of its own on the slot that was current at the time.
    ASSERT_GT(p.cycles.size(), 60u);
    bool sawSlot1 = false;
    for (const auto& cycle : p.cycles) {
        EXPECT_TRUE(cycle.working[cycle.reference] >= 0);
        sawSlot1 = sawSlot1 || cycle.reference == 1;
    }
    EXPECT_TRUE(sawSlot1);
}

} // namespace
} // namespace rizud
