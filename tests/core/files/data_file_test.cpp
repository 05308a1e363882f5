// Saving and opening ".qx" files: every field back, the three modes, parts, the ".tmp" route,
// and saves that fail or are cancelled.

#include "data_file_fixture.h"
#include "files/data_file_reader.h"
#include "files/export_messages.h"
#include "files/overview_builder.h"
#include "files/overview_cache.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace rizud;
using namespace rizud::test;

namespace {

// Compares object representations, padding included, so a round trip passes only when every byte
// of the struct comes back.
template <typename T> bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Reads the whole file and returns the `dataBytes` bytes that start at `dataOffset`.
std::vector<uint8_t> dataOf(const std::string& path, const DataFileContent& c)
{
    const auto all = readAll(path);
    return {all.begin() + long(c.dataOffset), all.begin() + long(c.dataOffset + c.dataBytes)};
}

// `channels` lists the channel numbers the file should hold, in the order they are stored.
void expectPanelFields(const DataFileWriteRequest& r, const DataFileContent& c,
                       const std::vector<uint8_t>& channels)
{
    EXPECT_TRUE(sameBytes(c.ruler, r.ruler));
    EXPECT_TRUE(c.hasRuler);
    EXPECT_EQ(+c.channelHead.ActiveTab, r.activeTab);
    // Covers the first nine entries, up to index 8, which the recorder's stored channels use.
    EXPECT_EQ(0, std::memcmp(c.channelHead.ChannelOn, r.channelOn, 9));
    ASSERT_EQ(c.channelHead.Count, channels.size());
    ASSERT_EQ(c.channels.size(), channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        // The writer stamps each record with its channel number, so the expected record is the
        // request's record with `Channel` set to match.
        TFileChannelRecord expected = r.channels[channels[i]];
        expected.Channel = channels[i];
        EXPECT_TRUE(sameBytes(c.channels[i], expected)) << "channel " << int(channels[i]);
    }
    // Besides the byte comparison, the first caption must decode back to the same multi-byte text.
    EXPECT_EQ(fileString(c.channels[0].Caption),
              "Канал №" + std::to_string(channels[0] + 1) + " (ВВ)");
    EXPECT_EQ(fileString(c.view.TriggerDelta), "0,125");
}

// Records what the save reports; with `cancel` true, `update` returns false and asks the copy to
// stop.
class SaveProgressProbe : public SaveProgress {
public:
    explicit SaveProgressProbe(bool cancel) : m_cancel(cancel) {}
    void begin(uint64_t total) override
    {
        m_total = total;
        // Long enough for the copy's first 50 ms check to ask for progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    bool update(uint64_t done) override
    {
        // Counts calls so tests can tell how often the copy asked for progress.
        ++m_updates;
        m_done = done;
        return !m_cancel;
    }
    // Counts `end` calls; the cancel test expects exactly one.
    void end() override { ++m_ends; }

    bool m_cancel;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    int m_updates = 0;
    int m_ends = 0;
};

// A recorder stream waiting in the program's swap file, as a recording leaves it.
RecordingState streamInSwap(const TempFolder& dir, const std::vector<uint8_t>& bytes)
{
    // Writes the bytes as the swap file, and the returned state names that file with source
    // `dsRecSwap`.
    writeAll(dir.path("Swap.swp"), bytes);
    RecordingState state;
    state.source = dsRecSwap;
    state.swapFileName = dir.path("Swap.swp");
    return state;
}

} // namespace

// An oscilloscope frame saved from memory must read back field for field without changing the
// file.
TEST(DataFile, OscilloscopeFrameRoundTrip)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("osc.qx"));
    r.frameSetup = frameSetup(1000);
    const auto samples = patternBytes(r.frameSetup.FrameBytes, 1);
    r.frameSamples = samples.data();
    r.frameSampleBytes = samples.size();
    RecordingState state;
    state.source = dsOscMemory;
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_EQ(state.source, dsOscMemory);
    // A save from memory leaves no data file open in the state.
    EXPECT_FALSE(state.openFile.isOpen());

    const auto before = readAll(r.fileName);
    DataFileContent c;
    FileHandle keep;
    // A handle is offered so the reader could keep the file open; in this mode it does not keep
    // it.
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error, &keep)) << error;
    EXPECT_FALSE(keep.isOpen()); // mode 1 is read whole and closed
    EXPECT_EQ(c.mode, DataFileMode::Osc);
    EXPECT_TRUE(sameBytes(c.view, r.view));
    EXPECT_TRUE(sameBytes(c.frameSetup, r.frameSetup));
    EXPECT_EQ(c.frameSamples, samples);
    expectPanelFields(r, c, {0, 3});
    EXPECT_EQ(readAll(r.fileName), before); // reading never changes the file
    // The expected size is a sum of fixed section sizes; the final 4000 is the frame's sample
    // bytes from `frameSetup(1000)`.
    EXPECT_EQ(before.size(), 8 + 8 + 104 + 8 + 11 + 2 * 261 + 8 + 151 + 8 + 315 + 8 + 4000u);
}

TEST(DataFile, FramesFromSwapThenResavedOverItself)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("frames.qx"));
    FrameIndex index;
    // Three frames of 200, 202 and 204 samples. `CurrentFrame` is moved to 2 so that the saved
    // value can be checked.
    const auto store = frameStore(3, 200, index);
    index.CurrentFrame = 2;
    writeAll(dir.path("Swap.swp"), store);
    r.frameIndex = index;
    r.frameSetup = frameSetup(200);
    RecordingState state;
    state.source = dsFrameSwap;
    state.swapFileName = dir.path("Swap.swp");
    bool released = false;
    // Records whether the writer released the swap file after moving the recording into the saved
    // file.
    state.releaseSwap = [&] { released = true; };
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;

    // The swap file is gone and the saved file is the open data file.
    EXPECT_TRUE(released);
    // Only the saved file remains, so the swap file was removed.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"frames.qx"});
    EXPECT_EQ(state.source, dsFrameFile);
    EXPECT_EQ(state.openFileName, r.fileName);
    EXPECT_TRUE(state.openFile.isOpen());

    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    EXPECT_EQ(c.mode, DataFileMode::Frames);
    EXPECT_EQ(c.frameIndex.CurrentFrame, 2u);
    EXPECT_EQ(c.frameIndex.entries, index.entries);
    // The offset the reader finds matches the one the writer left in the state for reading through
    // `openFile`.
    EXPECT_EQ(c.dataOffset, state.dataOffset);
    EXPECT_EQ(dataOf(r.fileName, c), store);
    expectPanelFields(r, c, {0, 3});

    // Saving the open file over itself goes through "frames.qx.tmp" and reopens the result.
    r.view.ZoomStep = 9;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"frames.qx"});
    EXPECT_EQ(state.source, dsFrameFile);
    ASSERT_TRUE(state.openFile.isOpen());
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    EXPECT_EQ(+c.view.ZoomStep, 9);
    EXPECT_EQ(dataOf(r.fileName, c), store);
    // The reopened handle must serve the same data at the state's offset that the reader found in
    // the file.
    std::vector<uint8_t> viaHandle(store.size());
    ASSERT_TRUE(state.openFile.readAt(state.dataOffset, viaHandle.data(), viaHandle.size()));
    EXPECT_EQ(viaHandle, store);
}

TEST(DataFile, StreamFromSwapAndFromOpenFile)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("rec.qx"));
    // 1000 samples give 3002 stream bytes.
    r.streamSetup = streamSetup(1000);
    const auto stream = patternBytes(r.streamSetup.StreamBytes, 3);
    RecordingState state = streamInSwap(dir, stream);
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_EQ(state.source, dsRecFile);

    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    EXPECT_EQ(c.mode, DataFileMode::Stream);
    EXPECT_TRUE(sameBytes(c.streamSetup, r.streamSetup));
    EXPECT_EQ(dataOf(r.fileName, c), stream);
    expectPanelFields(r, c, {1, 2, 8}); // the logic input is always stored for the recorder

    // Saving the open file under another name copies from it and switches to the new file.
    r.fileName = dir.path("copy.qx");
    // The state now points at `copy.qx`, so the next save copies from it.
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_EQ(state.openFileName, r.fileName);
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    EXPECT_EQ(dataOf(r.fileName, c), stream);
    // The earlier file is left in place next to the copy.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"copy.qx", "rec.qx"}));
}

TEST(DataFile, SavedRecordingKeepsTheOverviewItWasRecordedWith)
{
    TempFolder dir;
    ::setenv("XDG_CACHE_HOME", dir.path("cache").c_str(), 1);
    DataFileWriteRequest r = panelRequest(dir.path("rec.qx"));
    r.streamSetup = streamSetup(1000);
    const auto stream = patternBytes(r.streamSetup.StreamBytes, 3);
    // The overview the recorder fed while it spooled the stream.
    StreamOverview recorded;
    // Built the way the recorder builds it: reset, append every stream byte, then finish with the
    // full sample count.
    recorded.reset(r.streamSetup);
    recorded.append(stream.data(), stream.size());
    recorded.finish(r.streamSetup.SampleCount);
    r.streamOverview = &recorded;
    RecordingState state = streamInSwap(dir, stream);
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;

    // Opening the saved file finds it cached: no build.
    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    OverviewBuilder opened;
    // Given the cache path, `start` loads from the cache when the saved file has an entry;
    // `fromCache` reports which path it took.
    ASSERT_TRUE(opened.start(r.fileName, c.streamSetup, c.dataOffset, c.dataBytes,
                             overviewCachePath(r.fileName)));
    EXPECT_TRUE(opened.fromCache());
    // Each overview point must match bytewise, so the cached overview is the recorded one and not
    // a rebuilt one.
    const auto cached = opened.overview().state(), made = recorded.state();
    ASSERT_EQ(cached.series.size(), made.series.size());
    for (size_t i = 0; i < made.series.size(); ++i) {
        ASSERT_EQ(cached.series[i].size(), made.series[i].size());
        for (size_t j = 0; j < made.series[i].size(); ++j)
            EXPECT_TRUE(sameBytes(cached.series[i][j], made.series[i][j]));
    }

    // A part, or an overview that does not hold the whole stream, caches nothing.
    StreamOverview partial;
    partial.reset(r.streamSetup);
    // Only half the bytes are appended and `finish` is never called, so this overview does not
    // hold the whole stream.
    partial.append(stream.data(), stream.size() / 2);
    r.streamOverview = &partial;
    r.fileName = dir.path("again.qx");
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    OverviewBuilder reopened;
    ASSERT_TRUE(reopened.start(r.fileName, c.streamSetup, c.dataOffset, c.dataBytes,
                               overviewCachePath(r.fileName)));
    // No cache entry for `again.qx`, so the builder has to build.
    EXPECT_FALSE(reopened.fromCache());
    // Waits for the build started above before the test ends.
    reopened.wait();
    ::unsetenv("XDG_CACHE_HOME");
}

// Positions map onto the 1000 samples and are truncated and lowered to even: 101.3 gives 100 and
// 401.3 gives 400. That makes 300 samples at 3 bytes each, starting at byte 3 × 100 = 300 and
// running 3 × 300 + 2 = 902 bytes.
TEST(DataFile, StreamPartByteArithmetic)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("part.qx"));
    r.streamSetup = streamSetup(1000);
    r.view.RangeMin = 0;
    r.view.RangeMax = 0.999;
    r.view.RangeSpan = 0.5;
    r.view.RecordLength = 500;
    r.view.ViewPos = 0.1013; // 101.3 -> 101 -> 100
    r.view.ViewWidth = 0.3;  // 401.3 -> 401 -> 400
    r.selection = SelectionMode::Visible;
    const auto stream = patternBytes(r.streamSetup.StreamBytes, 4);
    RecordingState state = streamInSwap(dir, stream);
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    // Saving a part neither moves the recording nor touches the swap file.
    EXPECT_EQ(state.source, dsRecSwap); // a part leaves the recording where it was
    EXPECT_EQ(readAll(state.swapFileName), stream);

    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    EXPECT_EQ(+c.streamSetup.SampleCount, 300u);
    EXPECT_EQ(+c.streamSetup.StreamBytes, 3u * 300 + 2);
    const std::vector<uint8_t> expected(stream.begin() + 300, stream.begin() + 300 + 902);
    EXPECT_EQ(dataOf(r.fileName, c), expected);
    EXPECT_EQ(+c.view.RangeMin, 0);
    EXPECT_EQ(+c.view.ViewPos, 0);
    // The new range ends at (300 − 1) / 1000 s, and the span shrinks to match.
    EXPECT_DOUBLE_EQ(+c.view.RangeMax, 299.0 / 1000);
    EXPECT_DOUBLE_EQ(+c.view.RangeSpan, 299.0 / 1000);
    EXPECT_DOUBLE_EQ(+c.view.ViewWidth, 1.0); // (500 - 1) / 299 is above 1
    // 7 is the request's `lastZoomStep`, not the view's `ZoomStep` of 3.
    EXPECT_EQ(+c.view.ZoomStep, 7);
    // `Duration` is in days: 300 samples at 1000 per second is 0.3 s, divided by 86400.
    EXPECT_DOUBLE_EQ(+c.view.Duration, 300.0 / 1000 / 86400);
}

// The selection is measured against the 1 s range that starts at −0.05. 0.2 becomes fraction 0.25,
// sample 250, and 0.7 becomes sample 750. At 4 bytes per sample index that is bytes 1000 to 3000,
// and the result is a 500-sample frame.
TEST(DataFile, FramePartIsWrittenAsOneOscilloscopeFrame)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("sel.qx"));
    r.frameSetup = frameSetup(1000);
    const auto samples = patternBytes(r.frameSetup.FrameBytes, 5);
    r.frameSamples = samples.data();
    r.frameSampleBytes = samples.size();
    r.selection = SelectionMode::Selection;
    r.view.RangeMin = -0.05;
    r.view.RangeMax = 0.95; // 1 s over 1000 samples
    r.selStart = 0.2;       // fraction 0.25 -> 250 -> 250
    r.selEnd = 0.7;         // fraction 0.75 -> 750
    RecordingState state;
    // An open frame file elsewhere stays open and unchanged, because a part does not switch files.
    state.source = dsFrameFile;
    state.openFileName = dir.path("open.qx");
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_EQ(state.source, dsFrameFile);
    EXPECT_EQ(state.openFileName, dir.path("open.qx"));

    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error)) << error;
    EXPECT_EQ(c.mode, DataFileMode::Osc);
    EXPECT_EQ(+c.frameSetup.Length, 500u);
    const std::vector<uint8_t> expected(samples.begin() + 4 * 250, samples.begin() + 4 * 750);
    EXPECT_EQ(c.frameSamples, expected);
    EXPECT_DOUBLE_EQ(+c.view.ViewWidth, 1.0);
    EXPECT_DOUBLE_EQ(+c.view.RangeMax, 499.0 / 1000);
    // For a frame the span is kept, unlike the stream case, where it shrinks.
    EXPECT_DOUBLE_EQ(+c.view.RangeSpan, r.view.RangeSpan); // kept for frames
}

TEST(DataFile, RefusedSavesLeaveNothing)
{
    TempFolder dir;
    std::string error;
    DataFileWriteRequest r = panelRequest(dir.path("x.qx"));
    r.frameSetup = frameSetup(1000);
    const auto samples = patternBytes(r.frameSetup.FrameBytes, 6);
    r.frameSamples = samples.data();
    r.frameSampleBytes = samples.size();
    RecordingState state;
    state.source = dsOscMemory;
    r.selection = SelectionMode::Visible;

    // One or two samples: both bounds are lowered to the same even number.
    for (const auto& [pos, width] : {std::pair{0.5, 0.001}, std::pair{0.501, 0.0}}) {
        r.view.ViewPos = pos;
        r.view.ViewWidth = width;
        EXPECT_FALSE(WriteDataFile(r, state, error));
        EXPECT_EQ(error, msg::selectionTooSmall());
    }
    // Refused parts create no file.
    EXPECT_TRUE(dir.names().empty());

    // A target folder that does not exist.
    r.selection = SelectionMode::Whole;
    // A missing folder fails at creation and reports the target path.
    r.fileName = dir.path("none/x.qx");
    EXPECT_FALSE(WriteDataFile(r, state, error));
    EXPECT_EQ(error, msg::cannotCreate(r.fileName));

    // Onto the swap file itself, and a part onto the open file.
    writeAll(dir.path("Swap.swp"), patternBytes(3002, 1));
    RecordingState rec;
    rec.source = dsRecSwap;
    rec.swapFileName = dir.path("Swap.swp");
    r.streamSetup = streamSetup(1000);
    // Saving onto the swap file itself is refused with the temp-file message, and the swap file
    // keeps its size.
    r.fileName = rec.swapFileName;
    EXPECT_FALSE(WriteDataFile(r, rec, error));
    EXPECT_EQ(error, msg::cannotWriteTempFile(r.fileName));
    EXPECT_EQ(readAll(rec.swapFileName).size(), 3002u);
    // A part cannot be written over the file it is read from.
    RecordingState open;
    open.source = dsRecFile;
    open.openFileName = dir.path("Swap.swp");
    r.selection = SelectionMode::Visible;
    r.view.ViewPos = 0;
    r.view.ViewWidth = 1;
    EXPECT_FALSE(WriteDataFile(r, open, error));
    EXPECT_EQ(error, msg::cannotWriteSelectionIntoOpenFile(r.fileName));
    // None of the refused saves left a file behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Swap.swp"});
}

// The swap file holds 1000 of the 3002 bytes the setup claims, so the copy runs out of data.
TEST(DataFile, ShortSourceFailsAndDeletesTheNewFile)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("rec.qx"));
    r.streamSetup = streamSetup(1000);
    const auto shortStream = patternBytes(1000, 7); // fewer bytes than StreamBytes
    RecordingState state = streamInSwap(dir, shortStream);
    std::string error;
    EXPECT_FALSE(WriteDataFile(r, state, error));
    EXPECT_EQ(error.rfind("Не удалось получить доступ к данным (код ошибки 00000000)", 0), 0u);
    // The half-written target is deleted, and the swap file and state are left untouched.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Swap.swp"});
    EXPECT_EQ(state.source, dsRecSwap);
    EXPECT_EQ(readAll(state.swapFileName), shortStream);
}

// After a good save, the open file becomes both source and target, and the setup is made to claim
// 5000 bytes more than the file holds.
TEST(DataFile, FailedSaveOverTheOpenFileKeepsIt)
{
    TempFolder dir;
    DataFileWriteRequest r = panelRequest(dir.path("rec.qx"));
    r.streamSetup = streamSetup(1000);
    const auto stream = patternBytes(r.streamSetup.StreamBytes, 10);
    RecordingState state = streamInSwap(dir, stream);
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    const auto saved = readAll(r.fileName);

    // The setup now claims more stream than the open file holds: the copy fails half way.
    r.streamSetup.StreamBytes += 5000;
    EXPECT_FALSE(WriteDataFile(r, state, error));
    EXPECT_EQ(error.rfind("Не удалось получить доступ к данным", 0), 0u);
    // The copy went through a temp file that was removed on failure, and the original is
    // unchanged.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"rec.qx"}); // no "rec.qx.tmp" left
    EXPECT_EQ(readAll(r.fileName), saved);
    EXPECT_EQ(state.source, dsRecFile);
    // The handle still reads the original stream at the old data offset.
    ASSERT_TRUE(state.openFile.isOpen()); // still the open data file
    std::vector<uint8_t> viaHandle(stream.size());
    ASSERT_TRUE(state.openFile.readAt(state.dataOffset, viaHandle.data(), viaHandle.size()));
    EXPECT_EQ(viaHandle, stream);
}

// After the data is written, a failing rename or reopen must leave the recording where it was and
// reachable.
TEST(DataFile, SwitchFailuresAfterWritingKeepTheRecordingReachable)
{
    enum class From { Swap, OpenFileItself, OpenFileElsewhere };
    enum class Fails { Rename, Reopen };
    struct Case {
        From from;
        Fails fails;
        std::vector<std::string> namesAfter;
    };
    // A save from the swap file has no cases for a failing rename.
    const Case cases[] = {
        {From::Swap, Fails::Reopen, {"Swap.swp"}},
        {From::OpenFileItself, Fails::Rename, {"rec.qx"}},
        {From::OpenFileItself, Fails::Reopen, {"rec.qx"}},
        {From::OpenFileElsewhere, Fails::Reopen, {"rec.qx"}},
    };
    for (const Case& c : cases) {
        // Labels each case as from × 10 + fails, for example 11 for `OpenFileItself` with
        // `Reopen`.
        SCOPED_TRACE(int(c.from) * 10 + int(c.fails));
        TempFolder dir;
        DataFileWriteRequest r = panelRequest(dir.path("rec.qx"));
        r.streamSetup = streamSetup(1000);
        const auto stream = patternBytes(r.streamSetup.StreamBytes, 12);
        RecordingState state = streamInSwap(dir, stream);
        bool released = false;
        state.releaseSwap = [&] { released = true; };
        std::string error;
        // Saves once first, so the source is the open `rec.qx`; the elsewhere case then targets
        // `other.qx`.
        if (c.from != From::Swap) {
            ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
            if (c.from == From::OpenFileElsewhere)
                r.fileName = dir.path("other.qx");
        }
        const TDataSource before = state.source;
        const std::string openBefore = state.openFileName;

        // Starts from the real file operations and replaces one of them.
        SavedFileOps ops = SavedFileOps::system();
        if (c.fails == Fails::Rename)
            ops.rename = [](const std::string&, const std::string&) { return EXDEV; };
        else
            ops.openRead = [](const std::string& path) {
                // Opens a name that does not exist in the folder, so reopening the saved file
                // fails.
                return FileHandle::openRead(path + ".gone");
            };
        EXPECT_FALSE(WriteDataFile(r, state, error, ops));
        // The error starts with the same rewrite-failure prefix in every case.
        EXPECT_EQ(error.rfind("Не удалось произвести перезапись файла", 0), 0u) << error;
        EXPECT_EQ(dir.names(), c.namesAfter);

        // Still the recording it was, readable through the state.
        EXPECT_EQ(state.source, before);
        EXPECT_EQ(state.openFileName, openBefore);
        // From the swap file, the swap must not be released and must keep the stream; otherwise
        // the open handle must still read it.
        if (c.from == From::Swap) {
            EXPECT_FALSE(released);
            EXPECT_EQ(readAll(state.swapFileName), stream);
        } else {
            ASSERT_TRUE(state.openFile.isOpen());
            std::vector<uint8_t> viaHandle(stream.size());
            ASSERT_TRUE(
                state.openFile.readAt(state.dataOffset, viaHandle.data(), viaHandle.size()));
            EXPECT_EQ(viaHandle, stream);
        }
    }
}

TEST(DataFile, LargeCopyShowsProgressAndCancelLeavesNoFile)
{
    TempFolder dir;
    // 2 Mi samples at 3 bytes each is about 6 MiB, large enough to show progress.
    const uint32_t count = 2 * 1024 * 1024; // 6 MiB of stream
    DataFileWriteRequest r = panelRequest(dir.path("big.qx"));
    r.streamSetup = streamSetup(count);
    const auto stream = patternBytes(r.streamSetup.StreamBytes, 8);
    RecordingState state = streamInSwap(dir, stream);
    std::string error;

    // The first `update` returns false, so the copy stops after one check and `end` still runs
    // once.
    SaveProgressProbe cancel(true);
    r.progress = &cancel;
    EXPECT_FALSE(WriteDataFile(r, state, error));
    // The total is the number of stream bytes to copy.
    EXPECT_EQ(cancel.m_total, stream.size());
    EXPECT_EQ(cancel.m_updates, 1);
    EXPECT_EQ(cancel.m_ends, 1);
    // A cancelled save leaves no file behind and does not move the recording.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Swap.swp"});
    EXPECT_EQ(state.source, dsRecSwap);

    // The same save completes when not cancelled, and the data is complete.
    SaveProgressProbe go(false);
    r.progress = &go;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_GE(go.m_updates, 1);
    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(r.fileName, c, error));
    EXPECT_EQ(dataOf(r.fileName, c), stream);

    // Small copies do not show the dialog.
    SaveProgressProbe small(false);
    r.progress = &small;
    r.fileName = dir.path("part.qx");
    r.selection = SelectionMode::Visible;
    r.view.ViewPos = 0;
    r.view.ViewWidth = 0.001;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;
    EXPECT_EQ(small.m_total, 0u);
}
