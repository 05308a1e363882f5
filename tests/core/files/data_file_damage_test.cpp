// Opening damaged or foreign files: each gives its message and never crashes.

#include "acquisition/stream_decode.h"
#include "data_file_fixture.h"
#include "files/data_file_reader.h"
#include "files/export_messages.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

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

// The message a read gives, without the cause line every message ends with (the causes have
// a test of their own).
std::string withoutCause(const std::string& error)
{
    const size_t cut = error.rfind("\r\n");
    return cut == std::string::npos ? error : error.substr(0, cut);
}

std::string readBytes(const std::vector<uint8_t>& bytes)
{
    DataFileContent c;
    std::string error;
    ReadDataFileBytes(bytes.data(), bytes.size(), c, error);
    return withoutCause(error);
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
    EXPECT_EQ(withoutCause(error), msg::unsupportedFormat(path));
    EXPECT_FALSE(ReadDataFile(dir.path("missing.qx"), c, error));
    EXPECT_EQ(withoutCause(error), msg::cannotOpen(dir.path("missing.qx")));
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

namespace {

std::string framesFile(TempFolder& dir, FrameIndex& index, std::vector<uint8_t>& store)
{
    DataFileWriteRequest r = panelRequest(dir.path("frames.qx"));
    store = frameStore(3, 200, index);
    index.CurrentFrame = 3;
    writeAll(dir.path("Swap.swp"), store);
    r.frameIndex = index;
    r.frameSetup = frameSetup(200);
    RecordingState state;
    state.source = dsFrameSwap;
    state.swapFileName = dir.path("Swap.swp");
    std::string error;
    EXPECT_TRUE(WriteDataFile(r, state, error)) << error;
    return r.fileName;
}

ReadFailure readFailure(const std::string& path, std::string& error)
{
    DataFileContent c;
    ReadFailure f;
    EXPECT_FALSE(ReadDataFile(path, c, error, nullptr, &f)) << path;
    return f;
}

} // namespace

TEST(DataFileDamage, EveryMessageEndsWithItsCause)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir);
    const size_t dataStart = f.chunkStarts[4] + 8;
    std::filesystem::create_directory(dir.path("folder.qx"));
    writeAll(dir.path("empty.qx"), {});
    writeAll(dir.path("foreign.qx"), {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0});
    writeAll(dir.path("header_cut.qx"), {f.bytes.begin(), f.bytes.begin() + 40});
    writeAll(dir.path("data_cut.qx"), {f.bytes.begin(), f.bytes.begin() + long(dataStart + 100)});
    writeAll(dir.path("no_data.qx"), {f.bytes.begin(), f.bytes.begin() + long(f.chunkStarts[4])});
    auto counts = f.bytes;
    putU32(counts, f.chunkStarts[3] + 8 + offsetof(TAdcStreamSetup, SampleCount), 101);
    writeAll(dir.path("counts.qx"), counts);

    struct Case {
        const char* name;
        ReadCause cause;
        std::string message; // without the cause line
    };
    const auto path = [&](const char* name) { return dir.path(name); };
    const Case cases[] = {
        {"missing.qx", ReadCause::NotFound, msg::cannotOpen(path("missing.qx"))},
        {"folder.qx", ReadCause::NotRegularFile, msg::cannotOpen(path("folder.qx"))},
        {"empty.qx", ReadCause::Empty, msg::cannotRead(path("empty.qx"))},
        {"foreign.qx", ReadCause::NotRecording, msg::unsupportedFormat(path("foreign.qx"))},
        {"header_cut.qx", ReadCause::CutShort, msg::cannotRead(path("header_cut.qx"))},
        {"data_cut.qx", ReadCause::CutShort, msg::cannotRead(path("data_cut.qx"))},
        {"no_data.qx", ReadCause::NoData, msg::cannotReadRecordingData()},
        {"counts.qx", ReadCause::Damaged, msg::cannotRead(path("counts.qx"))},
    };
    for (const Case& c : cases) {
        std::string error;
        const ReadFailure failure = readFailure(path(c.name), error);
        EXPECT_EQ(failure.cause, c.cause) << c.name;
        EXPECT_EQ(error, c.message + "\r\n" + readCauseText(failure)) << c.name;
    }

    // A cut names what is there and what the chunks promise; only a cut inside the data
    // leaves a readable part.
    std::string error;
    ReadFailure cut = readFailure(path("data_cut.qx"), error);
    EXPECT_EQ(cut.fileBytes, dataStart + 100);
    EXPECT_EQ(cut.neededBytes, f.bytes.size());
    EXPECT_TRUE(cut.readablePart);
    EXPECT_NE(error.find(std::to_string(dataStart + 100) + " из " + std::to_string(f.bytes.size()) +
                         " байт"),
              std::string::npos)
        << error;
    EXPECT_FALSE(readFailure(path("header_cut.qx"), error).readablePart);

    // The texts themselves: one line each, and a code in eight hexadecimal digits.
    EXPECT_EQ(readCauseText({}), "");
    ReadFailure io;
    io.cause = causeOfError(EIO);
    io.error = EIO;
    EXPECT_EQ(io.cause, ReadCause::IoError);
    EXPECT_NE(readCauseText(io).find("00000005"), std::string::npos);
    EXPECT_EQ(causeOfError(EACCES), ReadCause::NoPermission);
}

TEST(DataFileDamage, TheReadablePartOfACutRecordingIsItsWholeSamplesOrFrames)
{
    TempFolder dir;
    const StreamFile f = makeStreamFile(dir); // 2 channels, 100 samples in 6-byte steps
    const size_t dataStart = f.chunkStarts[4] + 8;
    DataFileContent whole;
    std::string error;
    ASSERT_TRUE(ReadDataFile(dir.path("good.qx"), whole, error)) << error;

    // 100 bytes of the stream: 16 steps and the first pair of the 17th, 32 samples a channel.
    const std::string cut = dir.path("cut.qx");
    writeAll(cut, {f.bytes.begin(), f.bytes.begin() + long(dataStart + 100)});
    DataFileContent part;
    FileHandle file;
    ASSERT_TRUE(ReadReadablePart(cut, part, error, &file)) << error;
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(part.mode, DataFileMode::Stream);
    EXPECT_EQ(part.dataOffset, whole.dataOffset);
    EXPECT_EQ(part.dataBytes, 100u);
    EXPECT_EQ(part.streamSetup.StreamBytes, 100u);
    EXPECT_EQ(part.streamSetup.SampleCount, 32u);
    EXPECT_EQ(SamplesForBytes(part.streamSetup, part.dataBytes), 32u);
    const double kept = 31.0 / 99.0;
    EXPECT_DOUBLE_EQ(part.view.RangeMax,
                     whole.view.RangeMin + (whole.view.RangeMax - whole.view.RangeMin) * kept);
    EXPECT_DOUBLE_EQ(part.view.Duration, whole.view.Duration * 32 / 100);
    // Not one sample of every channel: nothing whole to open.
    writeAll(cut, {f.bytes.begin(), f.bytes.begin() + long(dataStart + 4)});
    EXPECT_FALSE(ReadReadablePart(cut, part, error));
    EXPECT_EQ(readFailure(cut, error).readablePart, false);

    // A frame history cut inside its third frame keeps the first two.
    FrameIndex index;
    std::vector<uint8_t> store;
    const std::string frames = framesFile(dir, index, store);
    const std::vector<uint8_t> bytes = readAll(frames);
    const size_t frameData = bytes.size() - store.size();
    writeAll(cut, {bytes.begin(), bytes.begin() + long(frameData + index.entries[1] + 10)});
    ASSERT_TRUE(ReadReadablePart(cut, part, error)) << error;
    EXPECT_EQ(part.frameIndex.frameCount(), 2u);
    EXPECT_EQ(part.frameIndex.CurrentFrame, 2u);
    EXPECT_EQ(part.dataBytes, index.entries[1]);
    // A whole file reads as it is.
    ASSERT_TRUE(ReadReadablePart(frames, part, error)) << error;
    EXPECT_EQ(part.frameIndex.frameCount(), 3u);
}
