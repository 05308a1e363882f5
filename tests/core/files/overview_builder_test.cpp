// A file's overview counted on several threads must be the overview the stream gives when fed
// in order, and a build stopped half-way (the file closed) must leave a coherent beginning and
// no cache behind.

#include "files/overview_builder.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

using namespace rizud;
using namespace rizud::test;

namespace {

constexpr uint64_t kOffset = 77; // stands for the file's chunks before the stream

TAdcStreamSetup streamSetup(int n, uint32_t samples)
{
    TAdcStreamSetup s{};
    s.ChannelCount = uint8_t(n);
    for (int i = 0; i < 8; ++i) {
        s.SlotChannel[i] = uint8_t(i < n ? i : 0);
        s.GainA[i] = 0.0003 * (i + 1);
        s.GainB[i] = -0.0007 * (i + 1);
        s.OffsetA[i] = i - 3.5;
        s.OffsetB[i] = 1.25 * i;
    }
    s.Rate = 1000;
    s.SampleCount = samples;
    return s;
}

// Random bytes (every one is a valid stream) after kOffset bytes of other content; `spare`
// more stream bytes than the samples need.
std::vector<uint8_t> streamFile(int n, uint32_t samples, unsigned seed, size_t spare = 0)
{
    const size_t streamBytes = (uint64_t(samples) * n + 1) / 2 * 3 + 2 + spare;
    std::vector<uint8_t> bytes(kOffset + streamBytes);
    std::mt19937 rng(seed);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

// The same stream fed to an overview in one thread, in order.
StreamOverview::State fedInOrder(const std::vector<uint8_t>& file, const TAdcStreamSetup& setup)
{
    StreamOverview o;
    o.reset(setup, setup.SampleCount);
    o.append(file.data() + kOffset, file.size() - kOffset);
    o.finish(setup.SampleCount);
    return o.state();
}

void expectSameState(const StreamOverview::State& got, const StreamOverview::State& want)
{
    EXPECT_EQ(got.bucket, want.bucket);
    EXPECT_EQ(got.samples, want.samples);
    ASSERT_EQ(got.series.size(), want.series.size());
    for (size_t s = 0; s < want.series.size(); ++s) {
        ASSERT_EQ(got.series[s].size(), want.series[s].size()) << "series " << s;
        for (size_t i = 0; i < want.series[s].size(); ++i) {
            ASSERT_EQ(got.series[s][i].lo, want.series[s][i].lo) << s << " column " << i;
            ASSERT_EQ(got.series[s][i].hi, want.series[s][i].hi) << s << " column " << i;
        }
        const SampleMoments& a = got.totals[s];
        const SampleMoments& b = want.totals[s];
        EXPECT_EQ(a.count, b.count) << s;
        EXPECT_EQ(a.min, b.min) << s;
        EXPECT_EQ(a.max, b.max) << s;
        EXPECT_EQ(a.mean, b.mean) << s;
        EXPECT_EQ(a.m2, b.m2) << s;
    }
}

TEST(OverviewBuilder, CountingInStretchesMatchesFeedingInOrder)
{
    TempFolder dir;
    // Several stretches each, a short last bucket, odd sample counts (odd channel counts end
    // inside a pair); one stream cut inside its last pair.
    struct Case {
        int n;
        uint32_t samples;
        size_t spare;
        long cut;
    };
    const Case cases[] = {{1, 3000001, 0, 0}, {2, 1700003, 7, 0}, {3, 1100001, 0, 0},
                          {5, 700001, 0, 0},  {8, 450017, 0, 0},  {3, 900001, 0, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " samples=" + std::to_string(c.samples));
        const TAdcStreamSetup setup = streamSetup(c.n, c.samples);
        std::vector<uint8_t> bytes = streamFile(c.n, c.samples, unsigned(c.n), c.spare);
        bytes.resize(size_t(long(bytes.size()) + c.cut));
        const std::string path = dir.path("rec" + std::to_string(c.n) + ".qx");
        writeAll(path, bytes);
        OverviewBuilder builder;
        ASSERT_TRUE(builder.start(path, setup, kOffset, bytes.size() - kOffset, ""));
        builder.wait();
        ASSERT_TRUE(builder.complete());
        ASSERT_TRUE(builder.overview().finished());
        expectSameState(builder.overview().state(), fedInOrder(bytes, setup));
    }
}

TEST(OverviewBuilder, ClosingDuringABuildKeepsAReadyBeginningAndNoCache)
{
    TempFolder dir;
    const uint32_t samples = 4000000; // 48 MB of 8-channel stream
    const TAdcStreamSetup setup = streamSetup(8, samples);
    const std::vector<uint8_t> bytes = streamFile(8, samples, 11);
    const std::string path = dir.path("long.qx");
    const std::string cache = dir.path("cache/long.ovw");
    writeAll(path, bytes);
    const StreamOverview::State whole = fedInOrder(bytes, setup);

    // Closed as soon as the first columns are there: what is ready is the stream's beginning.
    OverviewBuilder builder;
    ASSERT_TRUE(builder.start(path, setup, kOffset, bytes.size() - kOffset, cache));
    for (int i = 0; i < 2000 && builder.overview().readySamples() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    builder.cancel();
    EXPECT_TRUE(builder.done());
    const StreamOverview::State part = builder.overview().state();
    ASSERT_GT(part.samples, 0u);
    if (!builder.complete()) {
        EXPECT_FALSE(std::filesystem::exists(cache));
        EXPECT_LT(part.samples, samples);
    }
    EXPECT_EQ(part.samples % whole.bucket, 0u);
    for (size_t s = 0; s < whole.series.size(); ++s) {
        ASSERT_EQ(part.series[s].size(), part.samples / whole.bucket);
        for (size_t i = 0; i < part.series[s].size(); ++i) {
            ASSERT_EQ(part.series[s][i].lo, whole.series[s][i].lo);
            ASSERT_EQ(part.series[s][i].hi, whole.series[s][i].hi);
        }
    }

    // Started again while running, and dropped while running: no thread outlives its builder.
    {
        OverviewBuilder again;
        ASSERT_TRUE(again.start(path, setup, kOffset, bytes.size() - kOffset, ""));
        ASSERT_TRUE(again.start(path, setup, kOffset, bytes.size() - kOffset, cache));
        again.wait();
        ASSERT_TRUE(again.complete());
        expectSameState(again.overview().state(), whole);
        OverviewBuilder dropped;
        ASSERT_TRUE(dropped.start(path, setup, kOffset, bytes.size() - kOffset, ""));
    }
    EXPECT_TRUE(std::filesystem::exists(cache));
}

} // namespace
