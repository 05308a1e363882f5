// Exports of a recorder stream read block by block: the same bytes as the series exports of
// the same stretch decoded whole, for any range, and no ceiling on the text table's length.

#include "data_file_fixture.h"
#include "files/raw_export.h"
#include "files/recording_series.h"
#include "files/stream_exports.h"
#include "files/text_table.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace rizud;
using namespace rizud::test;

namespace {

// dir is declared first so that it is built before the constructor writes into it and is destroyed
// after file, which closes the stream before the folder is removed; conversions stays
// default-constructed for every test.
struct StreamFile {
    TempFolder dir;
    DataFileContent content;
    FileHandle file;
    ChannelConversions conversions{};

    // count becomes the stream's sample count and preTrigger the number of samples before the
    // trigger; dataBytes is taken from the setup's StreamBytes, so the pattern written is exactly
    // as long as the stream.
    explicit StreamFile(uint32_t count, uint32_t preTrigger = 0)
    {
        content.mode = DataFileMode::Stream;
        content.streamSetup = streamSetup(count);
        content.streamSetup.PreTrigger = preTrigger;
        content.dataBytes = content.streamSetup.StreamBytes;
        const DataFileWriteRequest panel = panelRequest("unused.qx");
        for (int ch : {1, 2, 8}) {
            content.channels.push_back(panel.channels[size_t(ch)]);
            content.channels.back().Channel = uint8_t(ch);
        }
        // A nameless channel is listed by its component name.
        content.channels[1].Caption[0] = 0;
        writeAll(dir.path("stream.bin"), patternBytes(content.dataBytes, 7));
        file = FileHandle::openRead(dir.path("stream.bin"));
    }
    std::string readText(const std::string& name) const
    {
        const std::vector<uint8_t> bytes = readAll(dir.path(name));
        return std::string(bytes.begin(), bytes.end());
    }
};

// Comma as the decimal mark and a no-break space for grouping, shared by every text export here so
// that their outputs can be compared byte for byte.
const NumberSeparators kSeps{",", "\u00a0"};

} // namespace

TEST(StreamExports, TextAndRawMatchTheSeriesExportsOfTheSameStretch)
{
    // At 1 kHz with 1200 samples before the trigger, the first of 5000 samples sits at -1.2 s and
    // the last at 3.799 s.
    StreamFile f(5000, 1200); // -1.2 s .. 3.799 s at 1 kHz
    struct Range {
        double min, max;
    };
    // {1, 0} has min above max, which asks for the whole recording; the other cases cover the
    // exact ends, times between samples, clipping at either end, a stretch wholly past the data
    // and a zero-width range.
    const std::vector<Range> ranges = {
        {1, 0},           // the whole recording
        {-1.2, 3.799},    // exactly its ends
        {0.0105, 0.0205}, // between samples
        {0.01, 0.02},     // on samples
        {-5, -1.1995},    // from before the start
        {3.7, 9},         // past the end
        {5, 6},           // beyond it: an empty table
        {0.5, 0.5},       // one point
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.min) + " .. " + std::to_string(r.max));
        RecordingSeries rec;
        std::string error;
        // When loading fails, expected stays empty and the block export must then write nothing at
        // all.
        const bool loaded = loadRecordingSeries(f.content, f.file, f.conversions, 0, r.min, r.max,
                                                UINT64_MAX, rec, error);
        SeriesList list;
        for (const PlainSeries& s : rec.series)
            list.push_back(&s);
        // The whole range, as the series export is asked it.
        const double min = r.min <= r.max ? r.min : rec.firstTime;
        const double max = r.min <= r.max ? r.max : rec.lastTime;
        std::string expected;
        if (loaded) {
            ASSERT_TRUE(SaveTextTable(f.dir.path("whole.txt"), list, "Время", 24, true, true, min,
                                      max, error, kSeps))
                << error;
            expected = f.readText("whole.txt");
        }
        StreamExportResult result;
        ASSERT_TRUE(SaveStreamTextTable(f.content, f.file, f.conversions, f.dir.path("blocks.txt"),
                                        "Время", 24, true, true, min, max, nullptr, error, &result,
                                        kSeps))
            << error;
        EXPECT_EQ(f.readText("blocks.txt"), expected);
        // The byte count reported by the stream export must equal the length of the text it wrote.
        EXPECT_EQ(result.bytes, expected.size());

        // When nothing loaded, raw stays empty, so the stream export must then report no files
        // either.
        std::vector<RawSeriesFile> raw;
        if (loaded)
            ASSERT_TRUE(
                SaveRawSeries(f.dir.path("whole.dbl"), list, "Время", true, min, max, error, &raw));
        std::vector<std::string> blocks;
        ASSERT_TRUE(SaveStreamRawSeries(f.content, f.file, f.conversions, f.dir.path("blocks.dbl"),
                                        "Время", true, min, max, nullptr, error, &blocks))
            << error;
        // Files are compared position by position, so both exports must list their per-series
        // files in the same order.
        ASSERT_EQ(blocks.size(), raw.size());
        for (size_t i = 0; i < raw.size(); ++i)
            EXPECT_EQ(readAll(blocks[i]), readAll(raw[i].path)) << raw[i].path;
    }
}

TEST(StreamExports, ALongTextTableHasOneRowPerSampleWithoutTheCeiling)
{
    // 500,000 samples make a table past the 32 MiB the series table stops at.
    StreamFile f(500000);
    std::string error;
    StreamExportResult result;
    ASSERT_TRUE(SaveStreamTextTable(f.content, f.file, f.conversions, f.dir.path("long.txt"),
                                    "Время", 24, true, true, 0, 499.999, nullptr, error, &result,
                                    kSeps))
        << error;
    EXPECT_EQ(result.rows, 500000u);
    // The stream export must run past kTextTableCeiling, the size at which the series table stops.
    EXPECT_GT(result.bytes, kTextTableCeiling);
    const std::string text = f.readText("long.txt");
    // 500001 newlines means one header line plus one line per sample.
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\n')), 500001u);
    // The last row is the last sample: 499.999 s.
    const size_t last = text.rfind("\r\n", text.size() - 3) + 2;
    EXPECT_EQ(text.substr(last, 7), "499,999");
}

TEST(StreamExports, FastNumbersAreThePatternsNumbers)
{
    // A fixed seed makes the 200,000 values repeatable; a mantissa in -1..1 times 10^-8 to 10^12
    // spans small fractions to large grouped integers, and extra cycles through 0 to 4.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-8, 12);
    const NumberSeparators seps{".", ","};
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        const int extra = i % 5;
        std::string fast;
        appendGrouped(fast, v, extra, seps);
        ASSERT_EQ(fast, formatGrouped(v, extra, seps)) << v << " +" << extra;
    }
    // Hand-picked edges: signed zero, values with a 5 in the fourth decimal, where rounding may
    // carry, and 1e15.
    for (const double v : {0.0, -0.0, 0.0005, -0.0004, 1.0005, 999.9995, 1e15, -2.5e-4})
        for (int extra = 0; extra < 3; ++extra) {
            std::string fast;
            appendGrouped(fast, v, extra, seps);
            EXPECT_EQ(fast, formatGrouped(v, extra, seps)) << v;
        }
}
