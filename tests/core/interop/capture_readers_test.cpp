// The CSV and sigrok session readers: what they take, and damaged input refused with a message
// (never a crash, never a huge allocation).

#include "../files/test_files_support.h"
#include "interop/csv_capture_reader.h"
#include "interop/sigrok_session_reader.h"
#include "interop/zip_archive.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rizud {
namespace {

// Reads every block twice (as the importer does); false with the error of the failing pass.
bool readTwice(CaptureSource& src, std::vector<std::vector<double>>& values, std::string& error)
{
    // values is cleared on each pass, so only the second pass is kept; a rewind that does not
    // restart from the beginning shows up as missing or extra values.
    for (int pass = 0; pass < 2; ++pass) {
        values.assign(src.channels().size(), {});
        if (!src.rewind(error))
            return false;
        CaptureBlock block;
        // Blocks are read until one reports count 0; that last block is appended too, so it must
        // carry no values.
        do {
            if (!src.read(3, block, error))
                return false;
            for (size_t c = 0; c < block.values.size(); ++c)
                values[c].insert(values[c].end(), block.values[c].begin(), block.values[c].end());
        } while (block.count > 0);
    }
    return true;
}

TEST(CsvCaptureReader, TakesHeadersTimeColumnsAndRates)
{
    struct Case {
        const char* text;
        double rate;
        std::vector<std::string> names;
        double expectRate;
        double start;
        std::vector<double> first; // first channel's values
    };
    // Case 1 strips parenthesised units from names, drops the time column, and takes rate 1000 and
    // start -0.002 from it. Case 2 skips a comment line. Case 3 splits on semicolons and, with no
    // time column, keeps the given rate. Case 4 splits on tabs, accepts CRLF and a blank line, and
    // names headerless columns by number. Case 5 reads its increasing first column as time, so
    // 0.25 s steps give rate 4. Case 6 keeps a comma inside quotes and accepts a leading plus.
    const std::vector<Case> cases = {
        {"Время (с),Канал 1 (В),L\n-0.002,1.5,0\n-0.001,2,1\n0,-3e-3,1\n",
         0,
         {"Канал 1", "L"},
         1000,
         -0.002,
         {1.5, 2, -3e-3}},
        {"; comment\ntime,a,b\n0,1,2\n0.5,3,4\n1,5,6\n", 0, {"a", "b"}, 2, 0, {1, 3, 5}},
        {"a;b\n1;2\n3;4\n", 50, {"a", "b"}, 50, 0, {1, 3}},
        {"1\t2\n3\t4\r\n\n", 10, {"1", "2"}, 10, 0, {1, 3}},
        {"0,7\n0.25,8\n", 0, {"2"}, 4, 0, {7, 8}},
        {"t,\"x, y\" (V)\n0,+1\n1,2\n", 0, {"x, y"}, 1, 0, {1, 2}},
    };
    // A rate of 0 leaves the reader to derive it from a time column; where there is none, the
    // given rate stands.
    for (const auto& c : cases) {
        CsvCaptureReader csv;
        std::string error;
        ASSERT_TRUE(csv.openText(c.text, c.rate, error)) << c.text << error;
        std::vector<std::vector<double>> values;
        ASSERT_TRUE(readTwice(csv, values, error)) << c.text << error;
        std::vector<std::string> names;
        for (const auto& ch : csv.channels())
            names.push_back(ch.name);
        EXPECT_EQ(names, c.names) << c.text;
        EXPECT_DOUBLE_EQ(csv.rate(), c.expectRate) << c.text;
        EXPECT_DOUBLE_EQ(csv.startTime(), c.start) << c.text;
        EXPECT_EQ(values[0], c.first) << c.text;
    }
}

TEST(CsvCaptureReader, RefusesDamagedRows)
{
    // Messages are matched as substrings, so only these fragments are fixed; an empty field counts
    // as not a number, and a NaN time is reported as not increasing.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "no rows"},
        {"; only a comment\n", "no rows"},
        {"t,a\n0,1\n0.1,x\n", "line 3, column 2: \"x\" is not a number"},
        {"t,a\n0,1\n0.1,\n", "is not a number"},
        {"t,a,b\n0,1,2\n0.1,1\n", "line 3 has 2 fields"},
        {"t,a\n0,1\n0.1,1,2\n", "more fields"},
        {"t,a\n0,1\n0,1\n", "does not increase"},
        {"t,a\n0,1\n1,1\n2,1\n9,1\n", "not evenly spaced"},
        {"t,a\n0,1\nnan,1\n", "does not increase"},
    };
    for (const auto& [text, message] : cases) {
        CsvCaptureReader csv;
        std::string error;
        std::vector<std::vector<double>> values;
        // A failed open skips readTwice; either step may set the error, since some damage shows
        // only when rows are read.
        const bool ok = csv.openText(text, 0, error) && readTwice(csv, values, error);
        EXPECT_FALSE(ok) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

// A session archive made by our own writer from named entries.
std::vector<uint8_t> sessionBytes(const test::TempFolder& dir,
                                  const std::vector<std::pair<std::string, std::string>>& files)
{
    // Each call writes s.sr in the given folder and returns its bytes, so one folder can serve
    // several archives in turn.
    const std::string path = dir.path("s.sr");
    ZipWriter zip;
    std::string error;
    EXPECT_TRUE(zip.create(path, error));
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(zip.addText(name, bytes, error));
    EXPECT_TRUE(zip.close(error)) << error;
    return test::readAll(path);
}

std::string floats(const std::vector<float>& v)
{
    // The floats are copied in host byte order, four bytes each, as raw chunk contents.
    std::string s(v.size() * 4, '\0');
    std::memcpy(s.data(), v.data(), s.size());
    return s;
}

// Ten probes with unitsize 2 make each logic sample two bytes wide; only probe1 and probe10 are
// named, and there is one analog channel, analog11 (A0), at 1.5 MHz.
const char* const kMeta = "[global]\nsigrok version=0.5.2\n\n[device 1]\ncapturefile=logic-1\n"
                          "total probes=10\nsamplerate=1.5 MHz\ntotal analog=1\nprobe1=D0\n"
                          "probe10=D9\nanalog11=A0\nunitsize=2\n";

TEST(SigrokSessionReader, ReadsProbesAndAnalogChunks)
{
    test::TempFolder dir;
    // The logic data is split across two chunks, 4 and 2 bytes, giving three 2-byte samples; the
    // analog data is split 1 + 2, giving three floats.
    const auto bytes = sessionBytes(dir, {{"version", "2"},
                                          {"metadata", kMeta},
                                          {"logic-1-1", std::string("\x01\x02\x00\x00", 4)},
                                          {"logic-1-2", std::string("\x00\x02", 2)},
                                          {"analog-1-11-1", floats({0.5f})},
                                          {"analog-1-11-2", floats({-1.25f, 3e-6f})}});
    SigrokSessionReader sr;
    std::string error;
    ASSERT_TRUE(sr.openBytes(bytes.data(), bytes.size(), error)) << error;
    EXPECT_DOUBLE_EQ(sr.rate(), 1.5e6);
    // Only the two named probes and the analog channel are listed; unnamed probes 2 to 9 do not
    // appear.
    ASSERT_EQ(sr.channels().size(), 3u);
    EXPECT_EQ(sr.channels()[2].name, "A0");
    EXPECT_FALSE(sr.channels()[2].logic);
    std::vector<std::vector<double>> values;
    ASSERT_TRUE(readTwice(sr, values, error)) << error;
    // D0 is bit 0 of each sample's first byte: 0x01, 0x00, 0x00 give 1, 0, 0; probe 10 reads
    // second bytes 0x02, 0x00, 0x02 as 1, 0, 1.
    EXPECT_EQ(values[0], (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(values[1], (std::vector<double>{1, 0, 1})); // probe 10: bit 1 of the second byte
    // Analog values are widened from float, so the expectation uses double(3e-6f) rather than
    // 3e-6.
    EXPECT_EQ(values[2], (std::vector<double>{0.5, -1.25, double(3e-6f)}));
}

TEST(SigrokSessionReader, RefusesDamagedSessions)
{
    // A minimal valid device with one analog channel; each case below damages one thing.
    const std::string meta1 = "[device 1]\nsamplerate=1000\ntotal analog=1\nanalog1=A\n";
    const std::string four = floats({1, 2, 3, 4});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    };
    // In "counts disagree" channel A has four samples and B one; in "missing chunk" chunks 1 and 3
    // exist without 2; five bytes is not a whole number of 4-byte floats; logic probes with no
    // unitsize are refused; a huge channel count must be rejected before anything is sized by it.
    const std::vector<Case> cases = {
        {"no version", {{"metadata", meta1}, {"analog-1-1-1", four}}, "not a sigrok session"},
        {"version 3", {{"version", "3"}, {"metadata", meta1}}, "not supported"},
        {"negative rate",
         {{"version", "2"}, {"metadata", "[device 1]\nsamplerate=-5\ntotal analog=1\nanalog1=A"}},
         "not a rate"},
        {"rate of text",
         {{"version", "2"}, {"metadata", "[device 1]\nsamplerate=fast\ntotal analog=1\nanalog1=A"}},
         "not a rate"},
        {"huge channel count",
         {{"version", "2"},
          {"metadata", "[device 1]\nsamplerate=1\ntotal analog=99999999999\nanalog1=A"}},
         "channel counts"},
        {"no channels",
         {{"version", "2"}, {"metadata", "[device 1]\nsamplerate=1\n"}},
         "no channels"},
        {"counts disagree",
         {{"version", "2"},
          {"metadata", "[device 1]\nsamplerate=1\ntotal analog=2\nanalog1=A\nanalog2=B"},
          {"analog-1-1-1", four},
          {"analog-1-2-1", floats({1})}},
         "disagree"},
        {"missing chunk",
         {{"version", "2"}, {"metadata", meta1}, {"analog-1-1-1", four}, {"analog-1-1-3", four}},
         "chunk 2 is missing"},
        {"partial float",
         {{"version", "2"}, {"metadata", meta1}, {"analog-1-1-1", "abcde"}},
         "whole samples"},
        {"no unit size",
         {{"version", "2"}, {"metadata", "[device 1]\nsamplerate=1\ntotal probes=9\nprobe1=D"}},
         "unit size"},
        {"stray line", {{"version", "2"}, {"metadata", "[device 1]\nsamplerate\n"}}, "key=value"},
    };
    test::TempFolder dir;
    for (const auto& c : cases) {
        const auto bytes = sessionBytes(dir, c.files);
        SigrokSessionReader sr;
        std::string error;
        EXPECT_FALSE(sr.openBytes(bytes.data(), bytes.size(), error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << " gave: " << error;
    }
}

TEST(SigrokSessionReader, EveryTruncationIsRefused)
{
    test::TempFolder dir;
    const auto bytes = sessionBytes(dir, {{"version", "2"},
                                          {"metadata", kMeta},
                                          {"logic-1-1", std::string(300, '\x01')},
                                          {"analog-1-11-1", floats(std::vector<float>(150, 1))}});
    // Every seventh prefix length of a valid archive, from 0 up to but never including the full
    // size, must be refused with a message, whether at open or while reading.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        SigrokSessionReader sr;
        std::string error;
        std::vector<std::vector<double>> values;
        const bool ok = sr.openBytes(bytes.data(), cut, error) && readTwice(sr, values, error);
        EXPECT_FALSE(ok) << "cut at " << cut;
        EXPECT_FALSE(error.empty()) << "cut at " << cut;
    }
}

} // namespace
} // namespace rizud
