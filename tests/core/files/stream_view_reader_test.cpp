// A recorder view's series must show exactly what a decode of the stream gives: point by point
// at close zoom, as per-column extremes when wide (from the overview or a decode), with the
// sensor folded in; cached decodes must not be repeated, and a rewritten file must never be
// shown with the overview of its old content.

#include "acquisition/stream_pack.h"
#include "base/ui_dispatcher.h"
#include "files/stream_view_reader.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

using namespace rizud;
using namespace rizud::test;

namespace {

constexpr uint64_t kOffset = 100; // stands for the file's chunks before the stream
constexpr uint32_t kSamples = 200000;
constexpr uint32_t kPreTrigger = 1000;

TAdcStreamSetup streamSetup()
{
    TAdcStreamSetup s{};
    s.ChannelCount = 2;
    s.SlotChannel[0] = 0;
    s.SlotChannel[1] = 3;
    for (int i = 0; i < 8; ++i) {
        // Different converters, so that a mixed-up A and B shows.
        s.GainA[i] = 1.0 / 4096;
        s.GainB[i] = 1.0 / 2048;
        s.OffsetA[i] = -1;
        s.OffsetB[i] = 2;
    }
    s.Rate = 10000;
    s.PreTrigger = kPreTrigger;
    s.WindowLength = 1000;
    s.StepBytes = 6;
    s.StepBytesPlus = 8;
    s.PairBytesPlus = 5;
    s.TransferBytes = 256;
    s.StreamBytes = kSamples * 3 + 2;
    s.SampleCount = kSamples;
    return s;
}

// A slow wave with noise on both channels and a toggling logic input.
void writeStream(const std::string& path, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> values(size_t(kSamples) * 2);
    std::vector<uint8_t> logic(kSamples);
    for (size_t i = 0; i < kSamples; ++i) {
        const double wave = std::sin(double(i) * (0.001 + 0.0001 * seed));
        values[2 * i] = uint16_t(2048 + 1500 * wave + (rng() % 200));
        values[2 * i + 1] = uint16_t(rng() % 4096);
        logic[i] = (i / 777 + seed) % 2;
    }
    std::vector<uint8_t> bytes(kOffset, 0xAB);
    const std::vector<uint8_t> packed = packStreamSamples(values, logic);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    writeAll(path, bytes);
}

// The whole stream decoded in one go: values per slot, then the logic input.
std::vector<std::vector<double>> reference(FileStreamSource& source, double scale3 = 0,
                                           double shift3 = 0)
{
    TStreamReadRequest r;
    source.prepareRequest(r);
    r.First = 0;
    r.Last = int32_t(kSamples);
    r.Scale[3] = scale3;
    r.Shift[3] = shift3;
    EXPECT_TRUE(ReadStreamBlock(r));
    std::vector<std::vector<double>> out(3);
    for (int s = 0; s < 2; ++s)
        out[size_t(s)].assign(r.OutValues.begin() + s * r.OutCount,
                              r.OutValues.begin() + (s + 1) * r.OutCount);
    out[2].assign(r.OutLogic.begin(), r.OutLogic.end());
    return out;
}

FileStreamSource& openSource(FileStreamSource& source, const std::string& file,
                             const std::string& cache)
{
    const TAdcStreamSetup s = streamSetup();
    EXPECT_TRUE(source.open(file, s, kOffset, s.StreamBytes, cache));
    source.builder().wait();
    return source;
}

// Every column of the view against the extremes of the reference over its samples.
void expectColumnsMatch(const StreamView& view, const std::vector<std::vector<double>>& ref)
{
    ASSERT_TRUE(view.columns);
    const int64_t w = view.samplesPerColumn;
    for (size_t i = 0; i < view.series.size(); ++i) {
        const StreamViewSeries& s = view.series[i];
        EXPECT_DOUBLE_EQ(s.x0, (double(view.first * w) - kPreTrigger) / 10000);
        EXPECT_DOUBLE_EQ(s.dx, double(w) / 10000);
        ASSERT_EQ(s.minima.size(), size_t(view.count));
        for (int64_t c = 0; c < view.count; ++c) {
            const int64_t a = (view.first + c) * w;
            const int64_t b = std::min<int64_t>(a + w, kSamples);
            const auto [lo, hi] = std::minmax_element(ref[i].begin() + a, ref[i].begin() + b);
            // The overview keeps single-precision extremes.
            EXPECT_NEAR(s.minima[size_t(c)], *lo, 1e-5) << "series " << i << " column " << c;
            EXPECT_NEAR(s.maxima[size_t(c)], *hi, 1e-5) << "series " << i << " column " << c;
        }
    }
}

} // namespace

TEST(StreamViewReader, WindowsShowWhatTheDecodeGives)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    writeStream(file, 1);
    FileStreamSource source;
    openSource(source, file, "");
    ASSERT_TRUE(source.builder().complete());
    ChannelConversions conversions;
    conversions[3].linear = true;
    conversions[3].scale = {2.5, -1};
    const auto ref = reference(source, 2.5, -1);

    StreamViewReader reader;
    reader.setSource(&source);
    reader.setConversions(conversions);

    // Close: the window and ten samples each side, point by point.
    ASSERT_EQ(reader.read(5000.4, 5800.6, 1000), StreamViewReader::Result::Changed);
    const StreamView& view = reader.view();
    ASSERT_FALSE(view.columns);
    EXPECT_EQ(view.first, 4990);
    EXPECT_EQ(view.count, 5811 - 4990);
    ASSERT_EQ(view.series.size(), 3u);
    const int channels[3] = {0, 3, 8};
    for (size_t i = 0; i < 3; ++i) {
        const StreamViewSeries& s = view.series[i];
        EXPECT_EQ(s.channel, channels[i]);
        EXPECT_DOUBLE_EQ(s.x0, (4990.0 - kPreTrigger) / 10000);
        EXPECT_DOUBLE_EQ(s.dx, 1.0 / 10000);
        const std::vector<double> expected(ref[i].begin() + 4990, ref[i].begin() + 5811);
        EXPECT_EQ(s.values, expected) << "series " << i;
    }
    // At the stream's start and end the margin is cut, not padded.
    reader.read(-50, 30, 1000);
    EXPECT_EQ(reader.view().first, 0);
    EXPECT_EQ(reader.view().count, 40);
    reader.read(kSamples - 30, kSamples + 50, 1000);
    EXPECT_EQ(reader.view().first + reader.view().count, kSamples);

    struct Wide {
        double first, last;
        int columns;
        int64_t perColumn; // 64-sample buckets when the overview serves
    } wides[] = {
        {0, kSamples, 1000, 192},            // the whole stream from the overview
        {10000.5, 30000, 500, 39},           // finer than the buckets: decoded
        {150000, kSamples + 5000, 300, 128}, // beyond the end
    };
    for (const Wide& w : wides) {
        SCOPED_TRACE(w.first);
        ASSERT_EQ(reader.read(w.first, w.last, w.columns), StreamViewReader::Result::Changed);
        EXPECT_EQ(reader.view().samplesPerColumn, w.perColumn);
        EXPECT_FALSE(reader.view().pending);
        expectColumnsMatch(reader.view(), ref);
    }
}

TEST(StreamViewReader, ReadsBesideTheViewGiveTheDecodeAndLeaveTheViewAlone)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    writeStream(file, 2);
    FileStreamSource source;
    openSource(source, file, "");
    ChannelConversions conversions;
    conversions[3].linear = true;
    conversions[3].scale = {2.5, -1};
    const auto ref = reference(source, 2.5, -1);
    StreamViewReader reader;
    reader.setSource(&source);
    reader.setConversions(conversions);
    ASSERT_EQ(reader.read(5000, 5800, 1000), StreamViewReader::Result::Changed);

    // An odd start (mid byte pair), both channels, in their units.
    std::vector<double> out;
    ASSERT_TRUE(reader.readChannel(3, 123457, 5000, out));
    EXPECT_EQ(out, std::vector<double>(ref[1].begin() + 123457, ref[1].begin() + 128457));
    ASSERT_TRUE(reader.readChannel(0, 0, 10, out));
    EXPECT_EQ(out, std::vector<double>(ref[0].begin(), ref[0].begin() + 10));
    EXPECT_DOUBLE_EQ(reader.sampleTime(0, kPreTrigger + 500), 0.05);
    // A channel the stream lacks, and reads beyond the stream, give nothing.
    EXPECT_FALSE(reader.hasChannel(5));
    EXPECT_FALSE(reader.readChannel(5, 0, 10, out));
    EXPECT_FALSE(reader.readChannel(0, kSamples - 5, 10, out));
    EXPECT_FALSE(reader.readChannel(0, -1, 10, out));
    // The view's own decode is still the one it holds.
    EXPECT_EQ(reader.read(5000, 5800, 1000), StreamViewReader::Result::Unchanged);
}

TEST(StreamViewReader, CachedDecodesAreNotRepeated)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    writeStream(file, 3);
    FileStreamSource source;
    openSource(source, file, "");
    const auto ref = reference(source);
    StreamViewReader reader;
    reader.setSource(&source);

    reader.read(5000, 5800, 1000);
    const uint64_t decoded = reader.decodedSamples();
    EXPECT_EQ(reader.read(5004, 5796, 1000), StreamViewReader::Result::Unchanged);
    EXPECT_EQ(reader.decodedSamples(), decoded);

    // Scrolling columns decoded at a fixed width decodes only the stretch that came in.
    reader.read(10000, 30000, 500);
    const uint64_t before = reader.decodedSamples();
    EXPECT_EQ(reader.read(10000, 30000, 500), StreamViewReader::Result::Unchanged);
    ASSERT_EQ(reader.read(14000, 34000, 500), StreamViewReader::Result::Changed);
    EXPECT_LE(reader.decodedSamples() - before, 4000u + 40u);
    expectColumnsMatch(reader.view(), ref);
}

TEST(StreamViewReader, RewrittenFileIsNeverShownWithItsOldOverview)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    const std::string cache = dir.path("cache/rec.ovw");
    writeStream(file, 1);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    {
        FileStreamSource first;
        openSource(first, file, cache);
        EXPECT_FALSE(first.builder().fromCache());
    }
    // Other samples, the same size and modification time.
    writeStream(file, 2);
    const timespec times[2] = {st.st_mtim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    for (bool cached : {false, true}) {
        FileStreamSource source;
        openSource(source, file, cache);
        EXPECT_EQ(source.builder().fromCache(), cached);
        StreamViewReader reader;
        reader.setSource(&source);
        ASSERT_EQ(reader.read(0, kSamples, 800), StreamViewReader::Result::Changed);
        expectColumnsMatch(reader.view(), reference(source));
    }
}

TEST(OverviewBuilder, ReportsGrowthUntilItsBuildEndsAndNothingOnceCancelled)
{
    TempFolder dir;
    const std::string file = dir.path("rec.qx");
    writeStream(file, 3);
    const TAdcStreamSetup s = streamSetup();
    EventLoop loop;
    FileStreamSource source;
    int reports = 0;
    bool endSeen = false;
    source.builder().setGrewHandler(loop.dispatcher(), [&] {
        ++reports;
        endSeen = source.builder().done();
    });
    ASSERT_TRUE(source.open(file, s, kOffset, s.StreamBytes, ""));
    // The view waiting for the overview is woken by the reports alone, the last at the end.
    ASSERT_TRUE(loop.runUntil([&] { return endSeen; }, std::chrono::seconds(10)));
    EXPECT_TRUE(source.builder().complete());
    EXPECT_GE(reports, 1);

    // Reopened and cancelled at once: what the build posted meanwhile is dropped.
    ASSERT_TRUE(source.open(file, s, kOffset, s.StreamBytes, ""));
    source.builder().cancel();
    const int before = reports;
    loop.processEvents();
    EXPECT_EQ(reports, before);
}
