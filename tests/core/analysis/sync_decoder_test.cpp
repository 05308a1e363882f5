// The logic-channel decoder: pulse merging, glitches, polarity and missing pulses.

#include "analysis/secondary_analysis.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// Runs the decoder (and everything else) over a logic stream with quiet analog input.
struct LogicRun {
    MemoryBlockSource source;
    SecondaryAnalysis analysis;
    ResultList list;

    LogicRun(std::vector<uint8_t> logic, double fs)
    {
        source.channels.assign(1, std::vector<double>(logic.size(), 0.0));
        source.logic = std::move(logic);
        SecRunSetup setup;
        setup.sampleRate = fs;
        EXPECT_TRUE(analysis.start(setup, list));
    }
    const TSecondaryCalcPrm& p() const { return analysis.prm(); }
};

void level(std::vector<uint8_t>& v, bool high, size_t count)
{
    v.insert(v.end(), count, high ? 1 : 0);
}

TEST(SyncDecoder, PulseMerging)
{
    // 1 MHz: one sample per microsecond; the merge limit is 3.5 ms before any spark exists.
    struct Case {
        size_t gap;
        std::vector<uint32_t> starts;
        std::vector<uint32_t> widths;
    };
    const Case cases[] = {
        {300, {2000}, {1000}},            // gap below the widths' sum: lengthened
        {900, {2686}, {700}},             // weighted start (2000 + 1.2 * 0.4 / 0.7 ms)
        {1500, {2000, 3800}, {300, 400}}, // far enough: two pulses
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v;
        level(v, true, 2000);
        level(v, false, 300);
        level(v, true, c.gap);
        level(v, false, 400);
        level(v, true, 8000);
        LogicRun run(v, 1e6);
        run.analysis.feed(run.source, run.list);
        EXPECT_EQ(run.p().sync.lowStarts, c.starts) << c.gap;
        EXPECT_EQ(run.p().sync.lowWidths, c.widths) << c.gap;
    }
}

TEST(SyncDecoder, GlitchesAreAbsorbed)
{
    // A 10 us high blip inside a low pulse and a 10 us low blip in the high level.
    std::vector<uint8_t> v;
    level(v, true, 2000);
    level(v, false, 200);
    level(v, true, 10);
    level(v, false, 200);
    level(v, true, 3000);
    level(v, false, 10);
    level(v, true, 8000);
    LogicRun run(v, 1e6);
    run.analysis.feed(run.source, run.list);
    EXPECT_EQ(run.p().sync.lowStarts, std::vector<uint32_t>{2000});
    EXPECT_EQ(run.p().sync.lowWidths, std::vector<uint32_t>{410});
}

TEST(SyncDecoder, PolarityDecision)
{
    auto stream = [](size_t periods, size_t highPart) {
        std::vector<uint8_t> v;
        for (size_t i = 0; i < periods; ++i) {
            level(v, true, highPart);
            level(v, false, 2000 - highPart);
        }
        level(v, highPart > 1000, 2000); // the quiet level
        return v;
    };
    {
        LogicRun run(stream(4, 1800), 1e5); // high 90 %, four low pulses: not yet
        run.analysis.feed(run.source, run.list);
        EXPECT_EQ(run.p().sync.polarity, 0);
    }
    {
        LogicRun run(stream(6, 1800), 1e5); // more than n = 4 pulses
        run.analysis.feed(run.source, run.list);
        EXPECT_EQ(run.p().sync.polarity, 1);
        EXPECT_TRUE(run.p().sync.highStarts.empty());
    }
    {
        LogicRun run(stream(6, 200), 1e5);
        run.analysis.feed(run.source, run.list);
        EXPECT_EQ(run.p().sync.polarity, 2);
    }
    {
        LogicRun run(stream(30, 1000), 1e5); // half high: undecided
        run.analysis.feed(run.source, run.list);
        EXPECT_EQ(run.p().sync.polarity, 0);
    }
}

// Active-high 1 ms clamp pulses every 100 ms at 100 kHz, some left out.
std::vector<uint8_t> clampStream(size_t pulses, const std::vector<size_t>& missing)
{
    std::vector<uint8_t> v;
    level(v, false, 3000);
    for (size_t i = 0; i < pulses; ++i) {
        const bool gone = std::find(missing.begin(), missing.end(), i) != missing.end();
        level(v, !gone, 100);
        level(v, false, 9900);
    }
    return v;
}

TEST(SyncDecoder, LocksFromThePolarityDecisionAndTakesTheLastPulse)
{
    // Polarity is decided when the fifth pulse (more than n = 4) is closed, well inside the
    // first block: the search starts there, and that pulse becomes the first entry. At the end
    // of the recording the newest pulse, complete with its gap, is taken as well.
    LogicRun run(clampStream(40, {}), 1e5);
    ASSERT_TRUE(run.analysis.runOffline(run.source, run.list));
    const auto& list = run.p().syncList;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().position, 3000u + 4 * 10000);
    EXPECT_EQ(list.front().interval, 0u);
    EXPECT_EQ(list.back().position, 3000u + 39 * 10000);
    EXPECT_EQ(list.size(), 36u);
}

TEST(SyncDecoder, OneMissingPulseIsInterpolated)
{
    LogicRun run(clampStream(40, {25}), 1e5);
    run.analysis.runOffline(run.source, run.list);
    const auto& list = run.p().syncList;
    ASSERT_GT(list.size(), 10u);
    int interpolated = 0;
    for (const auto& e : list) {
        if (e.interpolated) {
            ++interpolated;
            EXPECT_NEAR(e.position, 3000.0 + 25 * 10000, 50.0);
        }
    }
    EXPECT_EQ(interpolated, 1);
    EXPECT_TRUE(run.p().sync.locked);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_NEAR(list[i].interval, 10000.0, 50.0) << i;
}

TEST(SyncDecoder, FourMissingPulsesUnlock)
{
    LogicRun run(clampStream(60, {25, 26, 27, 28}), 1e5);
    run.analysis.runOffline(run.source, run.list);
    const auto& list = run.p().syncList;
    bool relocked = false;
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_FALSE(list[i].interpolated && list[i].position > 3000 + 26 * 10000)
            << "no prediction through the long gap";
        relocked = relocked || (list[i].interval == 0 && list[i].position > 3000 + 28 * 10000);
    }
    EXPECT_TRUE(relocked);
}

} // namespace
} // namespace rizud
