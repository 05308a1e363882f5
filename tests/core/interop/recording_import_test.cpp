// Captures become recorder recordings: each channel lands in the narrowest range that holds
// it, reads back within one quantisation step, the logic input exactly, and what cannot be
// represented is refused without leaving a file.

#include "capture_test_support.h"

#include "../files/test_files_support.h"
#include "files/data_file_reader.h"
#include "interop/recording_blocks.h"
#include "interop/recording_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace rizud {
namespace {

using test::MemoryCapture;

// Everything readBack fills: the parsed file, its handle, the opened recording and all its
// samples, kept together so they share one lifetime.
struct Imported {
    DataFileContent content;
    FileHandle file;
    RecordingBlocks rec;
    std::vector<std::vector<double>> values;
    std::vector<uint8_t> logic;
};

// Each step is asserted. In gtest, an ASSERT inside a helper returns from readBack only, and the
// failure is still recorded for the calling test.
void readBack(const std::string& path, Imported& out)
{
    std::string error;
    ASSERT_TRUE(ReadDataFile(path, out.content, error, &out.file)) << error;
    const ChannelConversions views;
    // Reads every sample from 0 in one call, giving per-channel analog values and one logic value
    // per sample.
    ASSERT_TRUE(out.rec.open(out.content, out.file, views, 0, 1, 0, error)) << error;
    ASSERT_TRUE(out.rec.read(0, uint32_t(out.rec.samples()), out.values, out.logic, error))
        << error;
}

// A sine per channel with the given amplitudes, and a square wave for the logic input.
MemoryCapture sineCapture(const std::vector<double>& amplitudes, size_t samples, double rate)
{
    std::vector<CaptureChannel> channels;
    std::vector<std::vector<double>> values;
    for (size_t c = 0; c < amplitudes.size(); ++c) {
        channels.push_back({"ch" + std::to_string(c), "V", false});
        std::vector<double> v(samples);
        for (size_t i = 0; i < samples; ++i)
            v[i] = amplitudes[c] * std::sin(0.01 * double(i) * double(c + 1) + 0.3);
        values.push_back(std::move(v));
    }
    // The logic channel is appended last, so with n analog channels it sits at index n.
    channels.push_back({"sync", "", true});
    std::vector<double> square(samples);
    for (size_t i = 0; i < samples; ++i)
        square[i] = (i / 7) % 2;
    values.push_back(std::move(square));
    return MemoryCapture(channels, values, rate);
}

TEST(RecordingImport, ValuesComeBackWithinAStepInTheNarrowestRange)
{
    // Amplitude and the input range expected to hold it.
    const std::vector<std::pair<double, double>> table = {
        {1.9, 2}, {4.5, 5}, {15, 16}, {28, 30}, {75, 80}, {190, 200}, {480, 500}, {990, 1000}};
    test::TempFolder dir;
    // Odd and even channel counts put inputs on one converter or on both in turn.
    for (size_t n : {1u, 2u, 3u, 8u}) {
        std::vector<double> amplitudes;
        for (size_t c = 0; c < n; ++c)
            amplitudes.push_back(table[(c * 3 + n) % table.size()].first);
        // The sample count of 5001 is odd, so with a single channel the last sample has no partner
        // (see the stride below).
        MemoryCapture capture = sineCapture(amplitudes, 5001, 10000);
        std::vector<std::string> notes;
        std::string error;
        const std::string out = dir.path("n" + std::to_string(n) + ".qx");
        ASSERT_TRUE(importCapture(capture, {}, out, notes, error)) << error;

        Imported back;
        readBack(out, back);
        const TAdcStreamSetup& s = back.content.streamSetup;
        ASSERT_EQ(back.rec.samples(), 5001u);
        EXPECT_DOUBLE_EQ(back.rec.rate(), 10000);
        ASSERT_EQ(back.values.size(), n);
        std::vector<std::vector<double>> original;
        std::string ignored;
        // The original is read back in one block: 10000 exceeds the 5001 samples, so block.values
        // holds all of them, with logic at index n.
        capture.rewind(ignored);
        CaptureBlock block;
        capture.read(10000, block, ignored);
        for (size_t c = 0; c < n; ++c) {
            // s.Range[c] indexes kRangeFullScale, giving the full scale of the range chosen for
            // channel c.
            EXPECT_EQ(kRangeFullScale[s.Range[c]], table[(c * 3 + n) % table.size()].second)
                << "amplitude " << amplitudes[c];
            // The tolerance is half the larger of GainA*16 and GainB*32 for this channel, widened
            // by 0.01% for rounding.
            const double halfStep = std::max(s.GainA[c] * 16, s.GainB[c] * 32) / 2 * 1.0001;
            for (size_t i = 0; i < 5001; ++i)
                ASSERT_NEAR(back.values[c][i], block.values[c][i], halfStep)
                    << n << " channels, channel " << c << " sample " << i;
        }
        // A single channel carries one logic state per pair of samples.
        const size_t stride = n == 1 ? 2 : 1;
        for (size_t i = 0; i + stride <= 5001; i += stride)
            ASSERT_EQ(back.logic[i], uint8_t(block.values[n][i])) << n << " channels, " << i;
        // The first channel must keep its name ch0 in the stored caption.
        EXPECT_EQ(fileString(back.content.channels[0].Caption), "ch0");
    }
}

TEST(RecordingImport, TimeBeforeZeroBecomesThePreTrigger)
{
    test::TempFolder dir;
    // A start of -0.02 s at 1000 samples per second is 0.02 * 1000 = 20 samples before zero. That
    // must come back as PreTrigger 20 and a start time of -0.02.
    MemoryCapture capture({{"a", "V", false}}, {std::vector<double>(100, 0.5)}, 1000, -0.02);
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(importCapture(capture, {}, dir.path("p.qx"), notes, error)) << error;
    Imported back;
    readBack(dir.path("p.qx"), back);
    EXPECT_EQ(back.content.streamSetup.PreTrigger, 20u);
    EXPECT_NEAR(back.rec.startTime(), -0.02, 1e-12);
}

TEST(RecordingImport, ChoosesAndReportsChannels)
{
    test::TempFolder dir;
    MemoryCapture capture({{"A", "V", false},
                           {"B", "V", false},
                           {"C", "V", false},
                           {"D0", "", true},
                           {"D1", "", true}},
                          {{0.1, 0.2}, {1, 1}, {3, -3}, {0, 1}, {1, 0}}, 1000);
    ImportChoice choice;
    // The chosen order, C then A, sets the recording's channel order, so values[0] is C and
    // values[1] is A. Only D1 is kept as the logic input.
    choice.channels = {"C", "A"};
    choice.logic = "D1";
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(importCapture(capture, choice, dir.path("c.qx"), notes, error)) << error;
    Imported back;
    readBack(dir.path("c.qx"), back);
    ASSERT_EQ(back.values.size(), 2u);
    // Sample 1 of C is -3 and of A is 0.2; the 0.01 tolerance allows for quantisation.
    EXPECT_NEAR(back.values[0][1], -3, 0.01);
    EXPECT_NEAR(back.values[1][1], 0.2, 0.01);
    EXPECT_EQ(back.logic[0], 1);
    EXPECT_EQ(back.logic[1], 0);
    ASSERT_FALSE(notes.empty());
    // The unchosen channels are reported in capture order in the first note.
    EXPECT_EQ(notes.front(), "dropped: B, D0");
}

TEST(RecordingImport, RefusesWhatARecordingCannotCarry)
{
    const double nan = std::nan("");
    const std::vector<CaptureChannel> one = {{"A", "V", false}};
    std::vector<CaptureChannel> nine;
    for (int c = 0; c < 9; ++c)
        nine.push_back({"A" + std::to_string(c), "V", false});
    struct Case {
        const char* what;
        // Each case holds its own capture by value. The loop takes cases by non-const reference
        // because importing reads the capture and moves its position.
        MemoryCapture capture;
        ImportChoice choice;
        const char* message;
    };
    // Each capture breaks one rule. The limits tested include the count of analog channels (nine
    // against "up to 8"), rates of 1e9 and 0.01 falling outside, and 1500 being beyond the widest
    // range.
    std::vector<Case> cases = {
        {"only logic", MemoryCapture({{"D0", "", true}}, {{0, 1}}, 1000), {}, "no analog"},
        {"nine analog",
         MemoryCapture(nine, std::vector<std::vector<double>>(9, {1.0}), 1000),
         {},
         "up to 8"},
        {"no samples", MemoryCapture(one, {{}}, 1000), {}, "no samples"},
        {"unknown rate", MemoryCapture(one, {{1, 2}}, 0), {}, "rate"},
        {"rate too high", MemoryCapture(one, {{1, 2}}, 1e9), {}, "outside"},
        {"rate too low", MemoryCapture(one, {{1, 2}}, 0.01), {}, "outside"},
        {"not a number", MemoryCapture(one, {{1, nan}}, 1000), {}, "not a number"},
        {"beyond every range", MemoryCapture(one, {{1, 1500}}, 1000), {}, "widest"},
        {"unknown channel", MemoryCapture(one, {{1}}, 1000), {{"Z"}, ""}, "no channel \"Z\""},
        {"unknown logic", MemoryCapture(one, {{1}}, 1000), {{}, "Q"}, "no channel \"Q\""},
    };
    test::TempFolder dir;
    for (auto& c : cases) {
        std::vector<std::string> notes;
        std::string error;
        // All cases share one output path. Each case must leave that path absent and the folder
        // empty, so a leftover also shows in the next case.
        const std::string out = dir.path("bad.qx");
        EXPECT_FALSE(importCapture(c.capture, c.choice, out, notes, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
        EXPECT_TRUE(dir.names().empty()) << c.what << ": a scratch file was left";
    }
}

// A capture that states its size up front, as a session's archive directory does, and counts
// how often it is read.
class StatedCapture : public MemoryCapture {
public:
    // Every channel holds the two samples 1 and 2, whatever size is stated.
    StatedCapture(int channels, uint64_t stated)
        : MemoryCapture(std::vector<CaptureChannel>(size_t(channels), {"A", "V", false}),
                        std::vector<std::vector<double>>(size_t(channels), {1.0, 2.0}), 1000),
          m_stated(stated)
    {
    }
    // Reports the stated size, independent of the two samples held. The third case below states 0
    // and is read before being refused.
    uint64_t knownSamples() const override { return m_stated; }
    bool read(size_t maxSamples, CaptureBlock& block, std::string& error) override
    {
        // Counts every read call, including the final empty one.
        ++reads;
        return MemoryCapture::read(maxSamples, block, error);
    }
    int reads = 0;

private:
    uint64_t m_stated;
};

TEST(RecordingImport, SizeAndDiskSpaceAreCheckedBeforeTheValuesAreRead)
{
    test::TempFolder dir;
    const std::string out = dir.path("big.qx");
    // freeBytes(n) makes a free-space function that ignores the path and answers n.
    const auto freeBytes = [](uint64_t n) { return [n](const std::string&) { return n; }; };
    struct Case {
        const char* what;
        int channels;
        uint64_t stated;
        uint64_t free;
        std::vector<const char*> said; // figures the message must give
        bool readBeforeRefusal;
    };
    // said lists the figures the refusal must quote. readBeforeRefusal tells whether any value is
    // read before the refusal.
    const Case cases[] = {
        // About what an 8 MB session of zeros expands to.
        {"too big for the disk", 2, 530000000, 2000000000, {"3.18 GB", "2 GB"}, false},
        {"more than a recording holds", 1, uint64_t(3) << 30, UINT64_MAX, {"at most"}, false},
        // A CSV file tells its size only once it is read.
        {"unstated size", 1, 0, 100, {"1.05 MB", "100 bytes"}, true},
    };
    // A stated size is refused without a single read. The capture with no stated size is read
    // first, and its two samples still need about 1.05 MB against 100 free bytes.
    for (const Case& c : cases) {
        // The second case states 3 << 30 = 3,221,225,472 samples for one channel with unlimited
        // space, so only the recording's own size limit can refuse it.
        StatedCapture capture(c.channels, c.stated);
        ImportChoice choice;
        choice.freeSpace = freeBytes(c.free);
        std::vector<std::string> notes;
        std::string error;
        EXPECT_FALSE(importCapture(capture, choice, out, notes, error)) << c.what;
        for (const char* figure : c.said)
            EXPECT_NE(error.find(figure), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(capture.reads > 0, c.readBeforeRefusal) << c.what;
        // A refusal must come before any file, output or scratch, is created.
        EXPECT_TRUE(dir.names().empty()) << c.what;
    }
    // Where the space suffices, the import goes on.
    StatedCapture small(1, 2);
    ImportChoice choice;
    // Free space exactly equal to importDiskNeed(2, 1) must be enough, so equality passes the
    // check.
    choice.freeSpace = freeBytes(importDiskNeed(2, 1));
    std::vector<std::string> notes;
    std::string error;
    EXPECT_TRUE(importCapture(small, choice, out, notes, error)) << error;
}

TEST(RecordingImport, NamesAreReportedAsTheRecordingKeepsThem)
{
    test::TempFolder dir;
    // Forty characters are more than the recording stores, so the name is cut and a note reports
    // it.
    const std::string longName(40, 'x');
    MemoryCapture capture({{longName, "V", false}}, {{0.5, 1}}, 1000);
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(importCapture(capture, {}, dir.path("n.qx"), notes, error)) << error;
    ASSERT_FALSE(notes.empty());
    Imported back;
    readBack(dir.path("n.qx"), back);
    const std::string stored = back.rec.analog()[0].name;
    EXPECT_LT(stored.size(), longName.size());
    // rfind at position 0 matches only at the start, so the note must begin with the stored name
    // followed by the original one.
    EXPECT_EQ(notes.front().rfind("\"" + stored + "\" (from \"" + longName + "\")", 0), 0u)
        << notes.front();
}

} // namespace
} // namespace rizud
