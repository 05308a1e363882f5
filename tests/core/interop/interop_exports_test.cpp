// A recording out as a sigrok session or CSV and read back by our own readers: the very values
// the program shows (float32 in the session, exact in CSV), the logic input and the time axis,
// across chunk and block boundaries.

#include "memory_capture.h"

#include "../files/test_files_support.h"
#include "files/data_file_reader.h"
#include "interop/csv_capture_reader.h"
#include "interop/csv_export.h"
#include "interop/recording_blocks.h"
#include "interop/recording_import.h"
#include "interop/sigrok_session_reader.h"
#include "interop/sigrok_session_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace rizud {
namespace {

// Builds the same known recording as ImportedRecording: a capture imported to in.qx, opened with
// an array of eight ChannelView, and read whole into values and logic.
class InteropExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // More samples than one session chunk, and a start before the trigger.
        const size_t n = kSigrokChunkSamples + 1234;
        std::vector<double> a(n), b(n), l(n);
        for (size_t i = 0; i < n; ++i) {
            a[i] = 1.5 * std::sin(0.001 * double(i));
            b[i] = 12 * std::cos(0.0003 * double(i));
            // l switches between 0 and 1 every 1000 samples, so the logic input changes at many
            // places inside and across chunks.
            l[i] = (i / 1000) % 2;
        }
        // At 20000 samples per second, a start of -0.05 s is 1000 samples before time zero.
        test::MemoryCapture capture({{"Канал 1", "V", false}, {"B", "V", false}, {"L", "", true}},
                                    {a, b, l}, 20000, -0.05);
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(importCapture(capture, {}, dir.path("in.qx"), notes, error)) << error;
        ASSERT_TRUE(ReadDataFile(dir.path("in.qx"), content, error, &file)) << error;
        ChannelView views[8];
        ASSERT_TRUE(rec.open(content, file, views, 0, 1, 0, error)) << error;
        // values and logic are the reference: what the program shows for this recording.
        ASSERT_TRUE(rec.read(0, uint32_t(rec.samples()), values, logic, error)) << error;
    }

    // Everything the reader gives, in capture channel order.
    static std::vector<std::vector<double>> readAll(CaptureSource& src)
    {
        // Rewinds first, then appends blocks of up to 100000 samples until one comes back empty.
        std::vector<std::vector<double>> all(src.channels().size());
        std::string error;
        CaptureBlock block;
        EXPECT_TRUE(src.rewind(error));
        do {
            EXPECT_TRUE(src.read(100000, block, error)) << error;
            for (size_t c = 0; c < all.size(); ++c)
                all[c].insert(all[c].end(), block.values[c].begin(), block.values[c].end());
        } while (block.count > 0);
        return all;
    }

    test::TempFolder dir;
    DataFileContent content;
    FileHandle file;
    RecordingBlocks rec;
    std::vector<std::vector<double>> values;
    std::vector<uint8_t> logic;
};

TEST_F(InteropExports, SigrokSessionHoldsTheShownValues)
{
    std::string error;
    // The reader must list logic channels first: L is channel 0, followed by the two analog
    // channels in capture order.
    ASSERT_TRUE(writeSigrokSession(rec, dir.path("out.sr"), error)) << error;
    SigrokSessionReader sr;
    ASSERT_TRUE(sr.openFile(dir.path("out.sr"), error)) << error;
    EXPECT_DOUBLE_EQ(sr.rate(), 20000);
    ASSERT_EQ(sr.channels().size(), 3u);
    EXPECT_EQ(sr.channels()[0].name, "L");
    EXPECT_TRUE(sr.channels()[0].logic);
    EXPECT_EQ(sr.channels()[1].name, "Канал 1");
    const auto all = readAll(sr);
    ASSERT_EQ(all[0].size(), rec.samples());
    // The session stores analog samples as float32, so each one is compared exactly with the shown
    // value rounded through float and widened back to double.
    for (size_t i = 0; i < rec.samples(); ++i) {
        ASSERT_EQ(all[0][i], logic[i]) << i;
        ASSERT_EQ(all[1][i], double(float(values[0][i]))) << i;
        ASSERT_EQ(all[2][i], double(float(values[1][i]))) << i;
    }
}

TEST_F(InteropExports, CsvHoldsTheShownValuesAndTimes)
{
    std::string error;
    ASSERT_TRUE(writeCsv(rec, dir.path("out.csv"), error)) << error;
    CsvCaptureReader csv;
    // Read with rate 0, so rate and start come from the written time column. The derived rate is
    // compared within 1e-6, while the start must be exact.
    ASSERT_TRUE(csv.openFile(dir.path("out.csv"), 0, error)) << error;
    const auto all = readAll(csv);
    EXPECT_NEAR(csv.rate(), 20000, 1e-6);
    EXPECT_DOUBLE_EQ(csv.startTime(), -0.05);
    ASSERT_EQ(csv.channels().size(), 3u);
    EXPECT_EQ(csv.channels()[0].name, "Канал 1");
    EXPECT_EQ(csv.channels()[0].unit, "В");
    ASSERT_EQ(all[0].size(), rec.samples());
    // CSV keeps analog values exactly, unlike the session's float32.
    EXPECT_EQ(all[0], values[0]);
    EXPECT_EQ(all[1], values[1]);
    for (size_t i = 0; i < rec.samples(); ++i)
        ASSERT_EQ(all[2][i], logic[i]) << i;
}

TEST_F(InteropExports, AFailedWriteLeavesNoFile)
{
    std::string error;
    // Both writers must fail on a path under a missing folder, and each must leave a message.
    const std::string missing = dir.path("no-such-folder/out");
    EXPECT_FALSE(writeSigrokSession(rec, missing + ".sr", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(writeCsv(rec, missing + ".csv", error));
    EXPECT_FALSE(error.empty());
    // A damaged stream fails while the archive is written: nothing may stay behind.
    content.streamSetup.StreamBytes = 100;
    // A 100-byte stream lets open succeed, but decoding then fails part way through each export.
    content.dataBytes = 100;
    RecordingBlocks broken;
    ChannelView views[8];
    ASSERT_TRUE(broken.open(content, file, views, 0, 1, 0, error));
    EXPECT_FALSE(writeSigrokSession(broken, dir.path("broken.sr"), error));
    EXPECT_FALSE(error.empty());
    // Neither the failed archive nor the failed CSV may leave a file under its name.
    EXPECT_FALSE(std::filesystem::exists(dir.path("broken.sr")));
    EXPECT_FALSE(writeCsv(broken, dir.path("broken.csv"), error));
    EXPECT_FALSE(std::filesystem::exists(dir.path("broken.csv")));
}

} // namespace
} // namespace rizud
