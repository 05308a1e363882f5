// The sigrok session reader: probes and analog chunks, and damaged sessions refused with a
// message (never a crash, never a huge allocation).

#include "capture_test_support.h"

#include "interop/sigrok_session_reader.h"
#include "interop/zip_archive.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rizud {
namespace {

using test::readTwice;

// A session archive made by our own writer from named entries.
std::vector<uint8_t> sessionBytes(const test::TempFolder& dir,
                                  const std::vector<std::pair<std::string, std::string>>& files)
{
    // The archive is written to disk at s.sr and read back as bytes; each call overwrites the same
    // path.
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
    // Four bytes per float, copied in host byte order; the tests compare against these floats
    // exactly.
    std::string s(v.size() * 4, '\0');
    std::memcpy(s.data(), v.data(), s.size());
    return s;
}

// The device has ten probes, of which only probe1 (D0) and probe10 (D9) are named, plus analog11
// (A0). unitsize=2 gives two bytes per logic sample.
const char* const kMeta = "[global]\nsigrok version=0.5.2\n\n[device 1]\ncapturefile=logic-1\n"
                          "total probes=10\nsamplerate=1.5 MHz\ntotal analog=1\nprobe1=D0\n"
                          "probe10=D9\nanalog11=A0\nunitsize=2\n";

TEST(SigrokSessionReader, ReadsProbesAndAnalogChunks)
{
    test::TempFolder dir;
    // Logic chunk 1 holds 4 bytes, two samples at unitsize 2, and chunk 2 holds one sample. The
    // analog chunks hold one and two floats, so every channel has three samples spread over two
    // chunks.
    const auto bytes = sessionBytes(dir, {{"version", "2"},
                                          {"metadata", kMeta},
                                          {"logic-1-1", std::string("\x01\x02\x00\x00", 4)},
                                          {"logic-1-2", std::string("\x00\x02", 2)},
                                          {"analog-1-11-1", floats({0.5f})},
                                          {"analog-1-11-2", floats({-1.25f, 3e-6f})}});
    SigrokSessionReader sr;
    std::string error;
    ASSERT_TRUE(sr.openBytes(bytes.data(), bytes.size(), error)) << error;
    // The rate is written with a unit, 1.5 MHz, and must be read as 1.5e6.
    EXPECT_DOUBLE_EQ(sr.rate(), 1.5e6);
    // Three channels: the two named probes and the analog one, which comes last.
    ASSERT_EQ(sr.channels().size(), 3u);
    EXPECT_EQ(sr.channels()[2].name, "A0");
    EXPECT_FALSE(sr.channels()[2].logic);
    std::vector<std::vector<double>> values;
    ASSERT_TRUE(readTwice(sr, values, error)) << error;
    EXPECT_EQ(values[0], (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(values[1], (std::vector<double>{1, 0, 1})); // probe 10: bit 1 of the second byte
    // 3e-6 is not exact in float, so the expected value is that float widened to double.
    EXPECT_EQ(values[2], (std::vector<double>{0.5, -1.25, double(3e-6f)}));
}

TEST(SigrokSessionReader, RefusesDamagedSessions)
{
    // Valid metadata for one analog channel A at 1000 samples per second; four is four floats of
    // data for it.
    const std::string meta1 = "[device 1]\nsamplerate=1000\ntotal analog=1\nanalog1=A\n";
    const std::string four = floats({1, 2, 3, 4});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    };
    // Every one of these is refused by openBytes itself, before any read. Of the chunk cases,
    // counts disagree gives A four samples and B one. missing chunk has chunks 1 and 3 but no
    // chunk 2, and five bytes do not make whole 4-byte floats.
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
        // Each case overwrites the same s.sr in one folder, and the archive is parsed from memory.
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
    // 300 logic bytes at unitsize 2 make 150 samples, matching the 150 floats, so the whole
    // archive is consistent and only the cut breaks it.
    const auto bytes = sessionBytes(dir, {{"version", "2"},
                                          {"metadata", kMeta},
                                          {"logic-1-1", std::string(300, '\x01')},
                                          {"analog-1-11-1", floats(std::vector<float>(150, 1))}});
    // Cuts run from 0 up to just below the full size in steps of 7, so the intact archive is never
    // tried. Each prefix must fail on opening or on reading, and must leave a message.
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
