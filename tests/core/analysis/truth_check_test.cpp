// Short runs of the analysis against the simulated engine's ground truth.

#include "engine_run.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(EngineTruth, ShortRuns)
{
    struct Case {
        const char* description;
        double fs;
        double seconds;
        double minRecall;
    };
    const Case cases[] = {
        // The sync decoder decides polarity after n + 1 pulses and locks within a second.
        {"cylinders=4,rpm=800", 250000, 3.0, 1.0},
        {"cylinders=6,rpm=3000,ignition=dis", 125000, 3.0, 1.0},
        {"cylinders=8,rpm=3000,ignition=dis", 500000, 2.0, 1.0},
        {"cylinders=4,rpm=2000,ignition=individual,advance=20", 125000, 3.0, 1.0},
        {"cylinders=4,rpm=800,noise=0.3,seed=3", 125000, 3.0, 0.995},
        {"cylinders=4,rpm=1500,misfire=3@5", 125000, 3.0, 1.0},
        {"cylinders=6,rpm=900,ignition=dis,misfire=2+5@6", 250000, 3.0, 1.0},
        // A narrow clamp whose every third pulse is widened by a dropout: the search selects
        // only the widened pulses, and the sparks must bring the lock back to one cycle.
        {"cylinders=4,rpm=3000,sync-dropout=3,misfire=3@5", 125000, 3.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        sim::EngineConfig cfg;
        std::string err;
        ASSERT_TRUE(sim::parseEngineSpec(c.description, cfg, err)) << err;
        test::EngineRun run;
        test::runEngine(run, cfg, c.fs, c.seconds);
        const TruthScore& s = run.score;
        SCOPED_TRACE(s.summary());
        EXPECT_TRUE(run.list.lines().empty());
        EXPECT_GT(s.expected, 10);
        EXPECT_GE(s.recall(), c.minRecall);
        EXPECT_GE(s.precision(), c.minRecall);
        // Cycles by time: only those before the polarity decision (n pulses) and the lock
        // may be lost; none in between or at the end, and none made up.
        EXPECT_GT(s.truthCycles, 3);
        EXPECT_LE(s.lostStart, cfg.cylinders + 2);
        EXPECT_EQ(s.lostMiddle, 0);
        EXPECT_EQ(s.lostEnd, 0);
        EXPECT_EQ(s.extraCycles, 0);
        EXPECT_GE(s.assigned, (s.cycles - 1) * cfg.cylinders);
        EXPECT_EQ(s.rightCylinder, s.assigned);
        EXPECT_EQ(s.speedCompared, s.cycles);
        EXPECT_LT(s.speedErrMax, 0.01);
        EXPECT_EQ(s.burnWithin, s.burnChecked);
        for (int k = 0; k < cfg.cylinders; ++k)
            EXPECT_EQ(s.countedMisfires[k], static_cast<uint32_t>(s.truthMisfires[k])) << k;
        if (cfg.misfireCylinders.empty())
            EXPECT_EQ(s.countedMisfireTotal(), 0);
        else
            EXPECT_GT(s.truthMisfireTotal(), 0);
    }
}

TEST(EngineTruth, ClampCycleKeptWhenSparksShowHalfOfIt)
{
    // An eight-cylinder engine analysed as a four-cylinder one: four sparks span half a cycle,
    // which looks like a lock at twice the cycle. The clamp has no pulse there, so the decoder
    // must keep following its pulses one cycle apart.
    sim::EngineConfig cfg;
    std::string err;
    ASSERT_TRUE(sim::parseEngineSpec("cylinders=8,rpm=1500", cfg, err)) << err;
    SecControls ctl = test::controlsFor(cfg);
    ctl.orderText = "1-3-4-2";
    test::EngineRun run;
    const double fs = 125000;
    test::runEngine(run, cfg, fs, 3.0, &ctl);
    const auto& entries = run.analysis.prm().syncList;
    ASSERT_GT(entries.size(), 20u);
    const double cycle = 120.0 / 1500 * fs;
    for (const TSyncPulseRec& e : entries) {
        EXPECT_FALSE(e.interpolated) << e.position;
        if (e.interval != 0)
            EXPECT_NEAR(e.interval, cycle, 0.02 * cycle) << e.position;
    }
}

} // namespace
} // namespace rizud
