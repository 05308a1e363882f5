// A file's overview comes from the cache only while the recording is unchanged, and a damaged
// cache file is rebuilt, never trusted.

#include "files/overview_builder.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>

using namespace rizud;
using namespace rizud::test;

namespace {

constexpr uint64_t kOffset = 100; // stands for the file's chunks before the stream

TAdcStreamSetup streamSetup(uint32_t samples)
{
    TAdcStreamSetup s{};
    s.ChannelCount = 2;
    s.SlotChannel[1] = 1;
    for (int i = 0; i < 8; ++i)
        s.GainA[i] = s.GainB[i] = 1.0 / 16;
    s.Rate = 1000;
    s.SampleCount = samples;
    return s;
}

std::vector<uint8_t> streamFile(uint32_t samples, unsigned seed)
{
    std::vector<uint8_t> bytes(kOffset + samples * 3 + 2);
    std::mt19937 rng(seed);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

struct Built {
    bool fromCache;
    std::vector<double> lo, hi;
    SampleMoments totals;
};

Built buildOverview(const std::string& file, const std::string& cache, uint32_t samples)
{
    const std::vector<uint8_t> bytes = readAll(file);
    OverviewBuilder builder;
    EXPECT_TRUE(builder.start(file, streamSetup(samples), kOffset, bytes.size() - kOffset, cache));
    builder.wait();
    EXPECT_TRUE(builder.complete());
    Built b{builder.fromCache(), {}, {}, builder.overview().totals(1)};
    builder.overview().envelope(1, 0, samples, 50, 1, 0, b.lo, b.hi);
    return b;
}

void setMtime(const std::string& path, const timespec& t)
{
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(OverviewCache, UsedOnlyWhileTheRecordingIsUnchanged)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    const std::string cache = dir.path("cache/rec.ovw");
    const uint32_t samples = 200000;
    writeAll(file, streamFile(samples, 1));
    const Built first = buildOverview(file, cache, samples);
    EXPECT_FALSE(first.fromCache);
    const Built again = buildOverview(file, cache, samples);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.lo, first.lo);
    EXPECT_EQ(again.hi, first.hi);
    EXPECT_EQ(again.totals.count, samples);
    EXPECT_EQ(again.totals.mean, first.totals.mean);
    EXPECT_EQ(again.totals.m2, first.totals.m2);

    // The same size and modification time but other bytes: the content check refuses it.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    std::vector<uint8_t> changed = streamFile(samples, 2);
    writeAll(file, changed);
    setMtime(file, st.st_mtim);
    const Built rewritten = buildOverview(file, cache, samples);
    EXPECT_FALSE(rewritten.fromCache);
    EXPECT_NE(rewritten.lo, first.lo);
    EXPECT_TRUE(buildOverview(file, cache, samples).fromCache);

    // A later modification time alone is enough.
    st.st_mtim.tv_sec += 10;
    setMtime(file, st.st_mtim);
    EXPECT_FALSE(buildOverview(file, cache, samples).fromCache);

    // A cache file cut short or overwritten is rebuilt.
    std::vector<uint8_t> damaged = readAll(cache);
    damaged.resize(damaged.size() - 8);
    writeAll(cache, damaged);
    const Built afterDamage = buildOverview(file, cache, samples);
    EXPECT_FALSE(afterDamage.fromCache);
    EXPECT_EQ(afterDamage.lo, rewritten.lo);
    damaged = readAll(cache);
    damaged[60] ^= 0xFF; // a sample count the columns cannot hold
    writeAll(cache, damaged);
    EXPECT_FALSE(buildOverview(file, cache, samples).fromCache);
}

TEST(OverviewCache, AFileOfTheFormatWithoutTotalsIsBuiltAgain)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    const std::string cache = dir.path("cache/rec.ovw");
    const uint32_t samples = 50000;
    writeAll(file, streamFile(samples, 3));
    const Built built = buildOverview(file, cache, samples);
    // The earlier format: the same header under its own version, the columns and nothing more.
    std::vector<uint8_t> old = readAll(cache);
    ASSERT_EQ(old[5], '2');
    old[5] = '1';
    old.resize(old.size() - 3 * sizeof(SampleMoments));
    writeAll(cache, old);
    const Built again = buildOverview(file, cache, samples);
    EXPECT_FALSE(again.fromCache);
    EXPECT_EQ(again.totals.count, samples);
    EXPECT_EQ(again.totals.mean, built.totals.mean);
    EXPECT_TRUE(buildOverview(file, cache, samples).fromCache);
}

TEST(OverviewCache, FolderFollowsTheUsersCacheHome)
{
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CACHE_HOME", "/var/tmp/xdg", 1);
    EXPECT_EQ(overviewCacheFolder(), "/var/tmp/xdg/RiZud");
    const std::string a = overviewCachePath("/data/a.qx");
    EXPECT_EQ(a.rfind("/var/tmp/xdg/RiZud/", 0), 0u);
    EXPECT_NE(a, overviewCachePath("/data/b.qx"));
    ::unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(overviewCacheFolder(), std::string(home) + "/.cache/RiZud");
    }
    if (oldXdg)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

} // namespace
