// A file's overview comes from the cache only while the recording is unchanged, and a damaged
// cache file is rebuilt, never trusted.

#include "files/overview_builder.h"
#include "files/overview_cache.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace rizud;
using namespace rizud::test;

namespace {

constexpr uint64_t kOffset = 100; // stands for the file's chunks before the stream

// Two channels in slots 0 and 1, gain 1/16 throughout, 1000 samples a second; every other field is
// zero.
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

// kOffset bytes of other content, then three stream bytes per two-channel sample plus two, all
// random.
std::vector<uint8_t> streamFile(uint32_t samples, unsigned seed)
{
    std::vector<uint8_t> bytes(kOffset + samples * 3 + 2);
    std::mt19937 rng(seed);
    for (auto& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

// What one build leaves to compare: whether it came from the cache, channel 1's envelope columns,
// and its totals.
struct Built {
    bool fromCache;
    std::vector<double> lo, hi;
    SampleMoments totals;
};

// Runs one build to completion, then reads channel 1's totals and its envelope over samples
// 0..samples. The stream length is the file size less kOffset, so a rewrite of the same size gives
// the same setup.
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

// Sets both the access and the modification time to t, so a rewritten file can be given its old
// time stamp back.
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
    // The first build finds no cache, so it counts the stream and leaves a cache file that the
    // next build reads.
    const Built first = buildOverview(file, cache, samples);
    EXPECT_FALSE(first.fromCache);
    const Built again = buildOverview(file, cache, samples);
    EXPECT_TRUE(again.fromCache);
    // The cached overview must equal the counted one exactly, totals included.
    EXPECT_EQ(again.lo, first.lo);
    EXPECT_EQ(again.hi, first.hi);
    EXPECT_EQ(again.totals.count, samples);
    EXPECT_EQ(again.totals.mean, first.totals.mean);
    EXPECT_EQ(again.totals.m2, first.totals.m2);

    // The same size and modification time but other bytes: the content check refuses it.
    struct stat st {};
    // The old modification time is kept to put back after the rewrite; the size is unchanged
    // because the stream length is the same.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    std::vector<uint8_t> changed = streamFile(samples, 2);
    writeAll(file, changed);
    setMtime(file, st.st_mtim);
    const Built rewritten = buildOverview(file, cache, samples);
    EXPECT_FALSE(rewritten.fromCache);
    EXPECT_NE(rewritten.lo, first.lo);
    // The rebuild replaced the cache entry, so the next build reads it again.
    EXPECT_TRUE(buildOverview(file, cache, samples).fromCache);

    // A later modification time alone is enough.
    st.st_mtim.tv_sec += 10;
    setMtime(file, st.st_mtim);
    EXPECT_FALSE(buildOverview(file, cache, samples).fromCache);

    // A cache file cut short or overwritten is rebuilt.
    std::vector<uint8_t> damaged = readAll(cache);
    // A cache cut 8 bytes short is counted anew and must equal the overview from the rewritten
    // recording.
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
    // Byte 5 holds the format version as an ASCII digit; the current one is '3'.
    ASSERT_EQ(old[5], '3');
    old[5] = '2';
    // The test drops as many trailing bytes as the recording's path has characters.
    old.resize(old.size() - file.size());
    writeAll(cache, old);
    const Built again = buildOverview(file, cache, samples);
    EXPECT_FALSE(again.fromCache);
    EXPECT_EQ(again.totals.count, samples);
    EXPECT_EQ(again.totals.mean, built.totals.mean);
    // The rebuild wrote the current format, which the next build accepts.
    EXPECT_TRUE(buildOverview(file, cache, samples).fromCache);
}

TEST(OverviewCache, RewriteInTheMiddleAndAFlippedColumnByteAreNotTrusted)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    const std::string cache = dir.path("cache/rec.ovw");
    const uint32_t samples = 300000; // far more than the three checked blocks
    std::vector<uint8_t> bytes = streamFile(samples, 4);
    writeAll(file, bytes);
    const Built first = buildOverview(file, cache, samples);
    ASSERT_TRUE(buildOverview(file, cache, samples).fromCache);

    // Only the middle of the stream changes; size and time are put back.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only 2000 bytes around the middle become 0xFF, so the size stays the same.
    for (size_t i = bytes.size() / 2 - 1000; i < bytes.size() / 2 + 1000; ++i)
        bytes[i] = 0xFF;
    writeAll(file, bytes);
    setMtime(file, st.st_mtim);
    const Built rewritten = buildOverview(file, cache, samples);
    EXPECT_FALSE(rewritten.fromCache);
    // A build into an unused cache path gives the reference that the rebuilt overview must match.
    const Built fresh = buildOverview(file, dir.path("fresh/rec.ovw"), samples);
    EXPECT_EQ(rewritten.lo, fresh.lo);
    EXPECT_EQ(rewritten.hi, fresh.hi);
    // The changed middle moves the mean, so the totals were counted anew too.
    EXPECT_NE(rewritten.totals.mean, first.totals.mean);

    // One byte of the cached columns flipped: the checksum refuses the file, which is rebuilt.
    ASSERT_TRUE(buildOverview(file, cache, samples).fromCache);
    std::vector<uint8_t> damaged = readAll(cache);
    damaged[200] ^= 0x01;
    writeAll(cache, damaged);
    const Built rebuilt = buildOverview(file, cache, samples);
    EXPECT_FALSE(rebuilt.fromCache);
    EXPECT_EQ(rebuilt.hi, rewritten.hi);
    EXPECT_TRUE(buildOverview(file, cache, samples).fromCache);
}

TEST(OverviewCache, FolderIsMadePrivateButNeverChangedOrFollowed)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    const uint32_t samples = 20000;
    writeAll(file, streamFile(samples, 5));

    // Made by us: 0700.
    const std::string made = dir.path("base/RiZud");
    ::mkdir(dir.path("base").c_str(), 0755);
    // The missing cache folder is created with mode 0700, although its parent was made 0755.
    buildOverview(file, made + "/a.ovw", samples);
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A shared folder behind a link keeps its mode and takes no cache file.
    const std::string shared = dir.path("shared");
    ::mkdir(shared.c_str(), 0777);
    ::chmod(shared.c_str(), 01777);
    std::filesystem::create_symlink(shared, dir.path("link"));
    std::string note;
    // The check refuses a path that is a symbolic link and says so in note.
    EXPECT_FALSE(usableCacheFolder(dir.path("link"), &note, true));
    EXPECT_NE(note.find("symbolic link"), std::string::npos) << note;
    buildOverview(file, dir.path("link") + "/a.ovw", samples);
    // No cache is written behind the link, so a second build counts again.
    EXPECT_FALSE(buildOverview(file, dir.path("link") + "/a.ovw", samples).fromCache);
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    EXPECT_TRUE(std::filesystem::is_empty(shared));

    // An existing folder of ours keeps the mode it has.
    const std::string open = dir.path("open");
    ::mkdir(open.c_str(), 0755);
    ::chmod(open.c_str(), 0755);
    buildOverview(file, open + "/a.ovw", samples);
    // An existing folder of the user's own is used as it is: the cache is written there and read
    // back.
    EXPECT_TRUE(buildOverview(file, open + "/a.ovw", samples).fromCache);
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // Another user's folder is not used (checkable only where we may give it away).
    const std::string foreign = dir.path("foreign");
    ::mkdir(foreign.c_str(), 0777);
    // chown to another uid succeeds only with privilege, so this part runs only where it does.
    if (::chown(foreign.c_str(), ::geteuid() + 1, ::getegid()) == 0) {
        EXPECT_FALSE(usableCacheFolder(foreign, &note, true));
        EXPECT_NE(note.find("another user"), std::string::npos) << note;
    }

    // A missing home is not made.
    EXPECT_FALSE(usableCacheFolder(dir.path("no/home/.cache/RiZud"), &note, true));
    // The check creates none of the missing folders on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.path("no")));
}

TEST(OverviewCache, APipeAtTheCachePathDoesNotBlock)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    const uint32_t samples = 20000;
    writeAll(file, streamFile(samples, 6));
    ::mkdir(dir.path("cache").c_str(), 0700);
    const std::string cache = dir.path("cache/rec.ovw");
    // A FIFO at the cache path could block an open for reading until a writer appears. The build
    // must still finish within a second and count the stream.
    ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(buildOverview(file, cache, samples).fromCache);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The pipe was replaced by a cache file, which serves the next drawing.
    EXPECT_TRUE(buildOverview(file, cache, samples).fromCache);
}

TEST(OverviewCache, EntriesOfGoneRecordingsAndTheOldestBeyondTheLimitArePruned)
{
    TempFolder dir;
    const uint32_t samples = 20000;
    ::mkdir(dir.path("cache").c_str(), 0700);
    std::vector<std::string> caches;
    for (int i = 0; i < 3; ++i) {
        const std::string file = dir.path("rec" + std::to_string(i) + ".qx");
        writeAll(file, streamFile(samples, 10 + unsigned(i)));
        caches.push_back(dir.path("cache/" + std::to_string(i) + ".ovw"));
        buildOverview(file, caches.back(), samples);
        const timespec t{1000000 + i * 100, 0}; // rec0's entry is the oldest
        setMtime(caches.back(), t);
    }
    ::unlink(dir.path("rec1.qx").c_str());
    const uint64_t entry = readAll(caches[2]).size();
    // The limit is one and a half entries, and the three entries are the same size. Once rec1's
    // entry goes with its recording, two remain over the limit, so the oldest by modification time
    // goes as well.
    pruneOverviewCache(dir.path("cache"), entry + entry / 2);
    EXPECT_FALSE(std::filesystem::exists(caches[1])) << "its recording is gone";
    EXPECT_FALSE(std::filesystem::exists(caches[0])) << "the oldest goes beyond the limit";
    EXPECT_TRUE(std::filesystem::exists(caches[2]));
}

TEST(OverviewCache, FolderFollowsTheUsersCacheHome)
{
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CACHE_HOME", "/var/tmp/xdg", 1);
    EXPECT_EQ(overviewCacheFolder(), "/var/tmp/xdg/RiZud");
    const std::string a = overviewCachePath("/data/a.qx");
    EXPECT_EQ(a.rfind("/var/tmp/xdg/RiZud/", 0), 0u);
    // Each recording path maps to its own cache file inside that folder.
    EXPECT_NE(a, overviewCachePath("/data/b.qx"));
    ::unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Without XDG_CACHE_HOME the folder falls back to .cache/RiZud under HOME, when HOME is set.
    if (home && *home) {
        EXPECT_EQ(overviewCacheFolder(), std::string(home) + "/.cache/RiZud");
    }
    // The variable is restored only if it was set before, and otherwise stays unset.
    if (oldXdg)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

} // namespace
