// Block scheduling: offline and online feeding, buffer compaction, progress, failures.

#include "analysis/start_checks.h"
#include "catalogs/channel_conversion.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/sensor_catalog.h"
#include "engine_run.h"

#include <gtest/gtest.h>

#include <random>

namespace rizud {
namespace {

struct Recording {
    sim::EngineConfig cfg;
    std::unique_ptr<sim::EngineModel> model;
    MemoryBlockSource source;
    double fs = 125000;

    explicit Recording(double seconds, const std::string& description = "cylinders=4,rpm=1500",
                       double rate = 125000)
        : fs(rate)
    {
        std::string err;
        EXPECT_TRUE(sim::parseEngineSpec(description, cfg, err)) << err;
        model = std::make_unique<sim::EngineModel>(cfg, seconds);
        test::renderEngine(*model, fs, source);
    }
    SecRunSetup setup(size_t bufferSamples = SecRunSetup::kDefaultBufferSamples) const
    {
        bool valid;
        SecRunSetup s;
        s.snap = buildSnapshot(test::controlsFor(cfg), {}, valid);
        s.sampleRate = fs;
        s.totalSamples = source.logic.size();
        s.bufferSamples = bufferSamples;
        return s;
    }
};

std::vector<uint32_t> positions(const TSecondaryCalcPrm& p)
{
    std::vector<uint32_t> v;
    for (const auto& s : p.inputs[0].sparks)
        v.push_back(s.position);
    return v;
}

void expectSameSparks(const TSecondaryCalcPrm& a, const TSecondaryCalcPrm& b)
{
    EXPECT_EQ(positions(a), positions(b));
    ASSERT_EQ(a.inputs[0].sparks.size(), b.inputs[0].sparks.size());
    for (size_t i = 0; i < a.inputs[0].sparks.size(); ++i) {
        EXPECT_EQ(a.inputs[0].sparks[i].burnSamples, b.inputs[0].sparks[i].burnSamples) << i;
        EXPECT_EQ(a.inputs[0].sparks[i].dwellSamples, b.inputs[0].sparks[i].dwellSamples) << i;
    }
}

TEST(RunBlocks, OnlineFeedAndSmallBuffersMatchOffline)
{
    Recording rec(3.0);
    SecondaryAnalysis offline;
    ResultList list;
    ASSERT_TRUE(offline.start(rec.setup(), list));
    ASSERT_TRUE(offline.runOffline(rec.source, list));
    ASSERT_GT(offline.prm().cycles.size(), 20u);

    // Online: the recorder's ends arrive in uneven steps.
    SecondaryAnalysis online;
    SecRunSetup s = rec.setup();
    s.online = true;
    ASSERT_TRUE(online.start(s, list));
    std::mt19937 rng(7);
    uint64_t end = 0;
    while (end < rec.source.logic.size()) {
        end = std::min<uint64_t>(rec.source.logic.size(), end + 1000 + rng() % 20000);
        rec.source.available = end;
        ASSERT_TRUE(online.feed(rec.source, list));
    }
    // Detection and the synchronisation decoder work per sample and per pulse, so block
    // sizes cannot change them. Only the end differs: an online run keeps the newest spark,
    // pulse and cycle waiting, while a finished offline run completes them.
    const auto& offSparks = offline.prm().inputs[0].sparks;
    const auto& onSparks = online.prm().inputs[0].sparks;
    ASSERT_LE(onSparks.size(), offSparks.size());
    EXPECT_LE(offSparks.size() - onSparks.size(), 1u);
    for (size_t i = 0; i < onSparks.size(); ++i) {
        EXPECT_EQ(onSparks[i].position, offSparks[i].position) << i;
        EXPECT_EQ(onSparks[i].burnSamples, offSparks[i].burnSamples) << i;
        EXPECT_EQ(onSparks[i].dwellSamples, offSparks[i].dwellSamples) << i;
    }
    const auto& off = offline.prm().cycles;
    const auto& on = online.prm().cycles;
    ASSERT_GT(on.size(), 20u);
    ASSERT_LE(on.size(), off.size());
    EXPECT_LE(off.size() - on.size(), 1u);
    for (size_t i = 0; i < on.size(); ++i)
        EXPECT_EQ(off[i].working, on[i].working) << i;

    // Buffers of 2 s force the valid part to move to the start several times.
    SecondaryAnalysis small;
    rec.source.available = 0;
    ASSERT_TRUE(small.start(rec.setup(250000), list));
    ASSERT_TRUE(small.runOffline(rec.source, list));
    EXPECT_GT(small.prm().base, 0u);
    expectSameSparks(offline.prm(), small.prm());
    ASSERT_EQ(small.prm().cycles.size(), off.size());
    for (size_t i = 0; i < off.size(); ++i)
        EXPECT_EQ(off[i].working, small.prm().cycles[i].working) << i;
    EXPECT_TRUE(list.lines().empty());
}

TEST(RunBlocks, ProgressAndCancelAboveAMillionSamples)
{
    MemoryBlockSource src;
    src.channels.assign(1, std::vector<double>(1200000, 0.0));
    SecRunSetup setup;
    setup.sampleRate = 125000;
    setup.totalSamples = 1200000;
    SecondaryAnalysis analysis;
    ResultList list;
    ASSERT_TRUE(analysis.start(setup, list));
    int calls = 0;
    ASSERT_TRUE(analysis.runOffline(
        src, list,
        [&](double f) {
            EXPECT_GT(f, 0.0);
            EXPECT_LE(f, 1.0);
            return ++calls < 2;
        },
        std::chrono::milliseconds(0)));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(analysis.samplesRead(), 2 * SecondaryAnalysis::kOfflineBlock);

    // At or below 1,000,000 samples no progress is shown.
    src.channels[0].resize(1000000);
    setup.totalSamples = 1000000;
    ASSERT_TRUE(analysis.start(setup, list));
    calls = 0;
    analysis.runOffline(
        src, list, [&](double) { return ++calls > 0; }, std::chrono::milliseconds(0));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(analysis.samplesRead(), 1000000u);
}

TEST(RunBlocks, DamagedStreamEndsWithFailureLineKeepingCycles)
{
    Recording rec(4.0);
    rec.source.failAfter = true;
    rec.source.failAt = static_cast<uint64_t>(3.2 * rec.fs); // inside the fourth block
    SecondaryAnalysis analysis;
    ResultList list;
    ASSERT_TRUE(analysis.start(rec.setup(), list));
    EXPECT_FALSE(analysis.runOffline(rec.source, list));
    EXPECT_TRUE(analysis.aborted());
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kAbortPrefix + sec_text::kAbortRead);
    EXPECT_GT(analysis.prm().cycles.size(), 5u);
    // An aborted run takes no further blocks.
    rec.source.failAfter = false;
    EXPECT_FALSE(analysis.feed(rec.source, list));
}

TEST(RunBlocks, RunsThatCannotContinueEndWithTheirLine)
{
    struct Case {
        const char* what;
        uint64_t dataSamples;
        uint64_t totalSamples;
        size_t bufferSamples;
        const char* line;
        uint64_t readAtEnd;
    };
    const Case cases[] = {
        // The recording claims more samples than the file holds: the run must not wait.
        {"source ends early", 300000, 500000, SecRunSetup::kDefaultBufferSamples,
         sec_text::kAbortRead, 300000},
        // A buffer that cannot take the next block is the analysis' own failure.
        {"buffer cannot grow", 300000, 300000, 100000, sec_text::kAbortProcess, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBlockSource src;
        src.channels.assign(1, std::vector<double>(c.dataSamples, 0.0));
        SecRunSetup setup;
        setup.sampleRate = 125000;
        setup.totalSamples = c.totalSamples;
        setup.bufferSamples = c.bufferSamples;
        SecondaryAnalysis analysis;
        ResultList list;
        ASSERT_TRUE(analysis.start(setup, list));
        EXPECT_FALSE(analysis.runOffline(src, list));
        EXPECT_TRUE(analysis.aborted());
        EXPECT_EQ(analysis.samplesRead(), c.readAtEnd);
        ASSERT_EQ(list.lines().size(), 1u);
        EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kAbortPrefix + c.line);
    }
}

TEST(RunBlocks, StartFailsWhenBuffersCannotBeReserved)
{
    SecRunSetup setup;
    setup.sampleRate = 125000;
    setup.bufferSamples = size_t(1) << 60;
    SecondaryAnalysis analysis;
    ResultList list;
    EXPECT_FALSE(analysis.start(setup, list));
    EXPECT_FALSE(analysis.running());
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kStartFailed);
}

// An online run started during a recording reads from the stream's end at that moment: its
// sparks and cycles are those of the recording from there on, at their places in it.
TEST(RunBlocks, OnlineRunStartedLateBeginsWhereTheStreamWas)
{
    Recording rec(3.0);
    const uint64_t first = uint64_t(1.2 * rec.fs);
    SecondaryAnalysis online;
    ResultList list;
    SecRunSetup s = rec.setup();
    s.online = true;
    s.firstSample = first;
    ASSERT_TRUE(online.start(s, list));
    for (uint64_t end = first; end < rec.source.logic.size();) {
        end = std::min<uint64_t>(rec.source.logic.size(), end + 12000);
        rec.source.available = end;
        ASSERT_TRUE(online.feed(rec.source, list));
    }
    const TSecondaryCalcPrm& p = online.prm();
    ASSERT_GT(p.cycles.size(), 10u);
    ASSERT_FALSE(p.inputs[0].sparks.empty());
    EXPECT_GE(p.inputs[0].sparks.front().position, first);
    // The simulated engine fires every 20 ms at 1500 rpm with four cylinders.
    const auto& sparks = p.inputs[0].sparks;
    for (size_t i = 1; i < sparks.size(); ++i)
        EXPECT_NEAR(double(sparks[i].position - sparks[i - 1].position), 0.02 * rec.fs,
                    0.002 * rec.fs)
            << i;
    for (const TCycleRec& c : p.cycles)
        EXPECT_NEAR(c.speed, 1500, 15);
}

// Out of the box: the default levels find the simulated engine's sparks alike whether the
// channel shows the input's volts (no sensor) or carries the delivered high-voltage pickup.
TEST(RunBlocks, DefaultLevelsFindSparksWithAndWithoutTheDeliveredPickup)
{
    Recording rec(3.0, "cylinders=4,rpm=800,misfire=3@3,noise=0.05", 250000);
    const TCategorys catalog = defaultSensorCatalog();
    const TSensorData* pickup = findSensorById(catalog, "BD19A90F641843CC8CC6CF26CFF84CAB");
    ASSERT_NE(pickup, nullptr);
    std::vector<std::vector<uint32_t>> found;
    for (const TSensorData& sensor : {untitledSensor(), *pickup}) {
        const ChannelConversion conversion = ChannelConversion::of(sensor);
        MemoryBlockSource source = rec.source;
        // As recorded: 12-bit counts over the ±5 V range.
        constexpr double kStep = 10.0 / 4096;
        for (double& v : source.channels[0])
            v = conversion.toUnits(std::round(v / kStep) * kStep);
        SecRunSetup setup = rec.setup();
        setup.negativePrefix = sensor.Prefix;
        SecondaryAnalysis run;
        ResultList list;
        ASSERT_TRUE(run.start(setup, list));
        ASSERT_TRUE(run.runOffline(source, list));
        const TSecondaryCalcPrm& p = run.prm();
        EXPECT_GE(p.cycles.size(), 15u) << sensor.Name;
        const int slot3 = rec.cfg.slotOf(3);
        for (int k = 0; k < p.snap.cylinders; ++k) {
            if (k == slot3)
                EXPECT_GT(p.misfires[k], 0u) << sensor.Name;
            else
                EXPECT_EQ(p.misfires[k], 0u) << sensor.Name << " slot " << k;
        }
        found.push_back(positions(p));
    }
    EXPECT_EQ(found[0], found[1]);
}

} // namespace
} // namespace rizud
