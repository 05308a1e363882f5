// Opening damaged or foreign files: each gives its message and never crashes.

#include "data_file_fixture.h"
#include "files/data_file_reader.h"
#include "files/export_messages.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace rizud;
using namespace rizud::test;

namespace {

// A recorder file on disk and the offsets where its chunks start.
struct StreamFile {
    std::vector<uint8_t> bytes;
    std::vector<size_t> chunkStarts;
};

StreamFile makeStreamFile(TempFolder& dir)
{
    DataFileWriteRequest r = panelRequest(dir.path("good.qx"));
    r.streamSetup = streamSetup(100);
    writeAll(dir.path("Swap.swp"), patternBytes(r.streamSetup.StreamBytes, 9));
    RecordingState state;
    state.source = dsRecSwap;
    state.swapFileName = dir.path("Swap.swp");
    std::string error;
    EXPECT_TRUE(WriteDataFile(r, state, error)) << error;
    StreamFile f;
    f.bytes = readAll(r.fileName);
    size_t pos = 8;
    while (pos + 8 <= f.bytes.size()) {
        f.chunkStarts.push_back(pos);
        uint32_t size;
        std::memcpy(&size, &f.bytes[pos + 4], 4);
        pos += 8 + size;
    }
    return f;
}

std::string readBytes(const std::vector<uint8_t>& bytes)
{
    DataFileContent c;
    std::string error;
    ReadDataFileBytes(bytes.data(), bytes.size(), c, error);
    return error;
}

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}
void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    std::memcpy(&b[at], &v, 2);
}

} // namespace

TEST(DataFileDamage, ForeignFilesAreUnsupported)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir);
    ASSERT_EQ(f.chunkStarts.size(), 5u); // view, channels, ruler, setup, stream
    const std::string unsupported = msg::unsupportedFormat("");

    auto bad = f.bytes;
    bad[3] = 'X';
    EXPECT_EQ(readBytes(bad), unsupported);
    for (uint16_t id : {0, 4, 80}) {
        bad = f.bytes;
        putU16(bad, 8, id);
        EXPECT_EQ(readBytes(bad), unsupported) << "first chunk " << id;
    }
    bad = f.bytes;
    putU16(bad, f.chunkStarts[1], 128);
    EXPECT_EQ(readBytes(bad), unsupported);

    // Through the file API the message names the file; a missing file cannot be opened.
    const std::string path = dir.path("bad.qx");
    writeAll(path, bad);
    DataFileContent c;
    std::string error;
    EXPECT_FALSE(ReadDataFile(path, c, error));
    EXPECT_EQ(error, msg::unsupportedFormat(path));
    EXPECT_FALSE(ReadDataFile(dir.path("missing.qx"), c, error));
    EXPECT_EQ(error, msg::cannotOpen(dir.path("missing.qx")));
}

TEST(DataFileDamage, TruncatedAnywhereGivesAMessage)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir);
    // At each chunk boundary the header cannot be read, or the data chunk is missing.
    for (size_t i = 0; i < f.chunkStarts.size(); ++i) {
        const std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + long(f.chunkStarts[i]));
        const std::string error = readBytes(cut);
        if (i >= 2)
            EXPECT_EQ(error, msg::cannotReadRecordingData()) << "cut at chunk " << i;
        else
            EXPECT_EQ(error, msg::cannotRead("")) << "cut at chunk " << i;
    }
    // Every other length: some message, never success, never a crash.
    for (size_t n = 0; n < f.bytes.size(); ++n) {
        const std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + long(n));
        EXPECT_FALSE(readBytes(cut).empty()) << "length " << n;
    }
    EXPECT_TRUE(readBytes(f.bytes).empty());
}

TEST(DataFileDamage, SizesPastTheEnd)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir);
    const std::string cannotRead = msg::cannotRead("");
    for (size_t i = 0; i < f.chunkStarts.size(); ++i) {
        for (uint32_t size : {uint32_t(f.bytes.size()), 0xFFFFFFFFu}) {
            auto bad = f.bytes;
            putU32(bad, f.chunkStarts[i] + 4, size);
            EXPECT_EQ(readBytes(bad), cannotRead) << "chunk " << i << " size " << size;
        }
    }
    // A channel count far beyond what the file holds.
    auto bad = f.bytes;
    bad[f.chunkStarts[1] + 8] = 255;
    EXPECT_EQ(readBytes(bad), cannotRead);
}

TEST(DataFileDamage, UnknownChunksSkippedAndHugeFrameCount)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir);
    // An unknown chunk between the ruler and the setup is skipped.
    auto withExtra =
        std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(f.chunkStarts[3]));
    const std::vector<uint8_t> extra = {0x34, 0x12, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
    withExtra.insert(withExtra.end(), extra.begin(), extra.end());
    withExtra.insert(withExtra.end(), f.bytes.begin() + long(f.chunkStarts[3]), f.bytes.end());
    DataFileContent c;
    std::string error;
    ASSERT_TRUE(ReadDataFileBytes(withExtra.data(), withExtra.size(), c, error)) << error;
    EXPECT_EQ(c.dataBytes, 302u);

    // A frame index claiming four billion frames in a small file.
    std::vector<uint8_t> frames(f.bytes.begin(), f.bytes.begin() + long(f.chunkStarts[3]));
    frames[8] = 2; // frames mode
    const std::vector<uint8_t> index = {97,   0,    0,    0,    16, 0, 0, 0, 1, 0, 0, 0,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0,  0, 0, 0, 0, 0, 0, 0};
    frames.insert(frames.end(), index.begin(), index.end());
    EXPECT_EQ(readBytes(frames), msg::cannotRead(""));

    // A data chunk without the setup of its kind, or of another mode.
    auto noSetup = f.bytes;
    putU16(noSetup, f.chunkStarts[3], 0x4444);
    EXPECT_EQ(readBytes(noSetup), msg::cannotReadRecordingData());
    auto otherMode = f.bytes;
    otherMode[8] = 1;
    EXPECT_EQ(readBytes(otherMode), msg::cannotReadRecordingData());
}

TEST(DataFileDamage, StreamCountsBeyondTheDataChunk)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir); // 2 channels, 100 samples in 302 bytes
    const size_t setup = f.chunkStarts[3] + 8;
    const size_t streamBytes = setup + offsetof(TAdcStreamSetup, StreamBytes);
    const size_t sampleCount = setup + offsetof(TAdcStreamSetup, SampleCount);
    struct Case {
        uint32_t streamBytes;
        uint32_t sampleCount;
        bool readable;
    };
    const Case cases[] = {
        {302, 100, true},         {300, 100, true},  // exactly the packed size of 2 x 100 samples
        {303, 100, false},                           // one byte more than the chunk holds
        {0xFFFFFFFF, 100, false}, {302, 101, false}, // 2 x 101 samples need 303 bytes
        {300, 0xFFFFFFFF, false}, {0, 0, true},
    };
    for (const Case& c : cases) {
        auto bytes = f.bytes;
        putU32(bytes, streamBytes, c.streamBytes);
        putU32(bytes, sampleCount, c.sampleCount);
        EXPECT_EQ(readBytes(bytes), c.readable ? "" : msg::cannotRead(""))
            << c.streamBytes << " bytes, " << c.sampleCount << " samples";
    }
}
