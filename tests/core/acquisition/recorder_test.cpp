/*
 * Exercises the stream recorder against a fake instrument link. Each test builds a synthetic
 * packed stream and runs the recorder on an event loop until a condition holds or the recording
 * ends, then checks the swap file, the decoded samples, the overview envelope, the ring-pressure
 * figures or the error reporting. The helpers are used in a fixed order: makeSource produces the
 * bytes the link serves, userSetup fills the recorder's working setup, and record starts the
 * recording, waits, stops it and waits for its completion callback. Decoding goes through
 * ReadStreamBlock, either on the finished file via swapReadHandle or on the live recording via
 * fillSwapRequest.
 */
#include "acquisition/recorder.h"
#include "acquisition/stream_pack.h"
#include "fake_link.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <set>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rizud {
namespace {

using namespace std::chrono_literals;

// Ring size for the recorders under test, 1 MiB; the stream sizes and the ring-pressure arithmetic
// below are written in multiples of it.
constexpr size_t kTestRing = 1u << 20;

std::string ringName()
{
    // The process id makes the shared-memory name unique per test process; the forked child
    // appends its own suffix to it.
    return "/rizud-test-ring-" + std::to_string(::getpid());
}

// A stream of `steps` time steps; slot 0 steps low before `edgeStep` and high from there on,
// and the logic input does the same. Other slots carry noise.
struct Source {
    // Number of interleaved slots per time step; samples holds step i, slot s at index i*n+s, and
    // bytes is that stream packed and then cut or zero-padded to the requested length.
    int n;
    std::vector<uint16_t> samples;
    std::vector<uint8_t> bytes;
};

Source makeSource(int n, int steps, int edgeStep, size_t byteCount)
{
    Source s{n, {}, {}};
    // Seeded from the slot count, so every run of a case serves identical bytes.
    std::mt19937 rng(42u + unsigned(n));
    s.samples.resize(size_t(n) * steps);
    // One logic entry per two samples: entry k belongs to sample 2k, that is time step 2k/n, which
    // is why the edge test below divides by n.
    std::vector<uint8_t> logic((s.samples.size() + 1) / 2);
    // Slot 0 jumps from 0x100 to 0xE00 at edgeStep, so with edgeStep 0 it is high from the first
    // step; the other slots get random values masked with 0xFFE.
    for (int i = 0; i < steps; ++i)
        for (int slot = 0; slot < n; ++slot)
            s.samples[size_t(i) * n + slot] =
                slot == 0 ? (i < edgeStep ? 0x100 : 0xE00) : uint16_t(rng() & 0xFFE);
    for (size_t k = 0; k < logic.size(); ++k)
        logic[k] = (2 * k) / size_t(n) >= size_t(edgeStep) ? 1 : 0;
    s.bytes = packStreamSamples(s.samples, logic);
    // resize either truncates the pack or pads it with zero bytes up to byteCount.
    s.bytes.resize(byteCount);
    return s;
}

// Enables the first n slots and picks the trigger channel from the type: 255 for no trigger, 8 for
// the logic input, slot 0 otherwise; edge, levels and window length are fixed so only the
// arguments vary between cases.
TAdcStreamSetup userSetup(int n, double rate, uint8_t triggerType, uint32_t preTrigger)
{
    TAdcStreamSetup s{};
    for (int i = 0; i < n; ++i)
        s.Enabled[i] = 1;
    s.Rate = rate;
    s.WindowLength = 1000;
    s.TriggerType = triggerType;
    s.Edge = 1;
    s.TriggerChannel = triggerType == uint8_t(AdcTrigger::None)    ? 255
                       : triggerType == uint8_t(AdcTrigger::Logic) ? 8
                                                                   : 0;
    s.PreTrigger = preTrigger;
    s.LevelA = s.LevelB = 0x8000;
    return s;
}

// A missing file yields an empty vector, which then fails the byte comparisons.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct RunState {
    // A non-None start value makes any check of doneError fail if the completion callback never
    // ran.
    RecorderStartError doneError = RecorderStartError::SharedMemoryNotCreated; // until done
    bool done = false;
    // Counted by record's draw callback; the no-trigger and pacing tests check it.
    int draws = 0;
};

// Records until `stopWhen` holds (or the recording ends by itself), then stops.
void record(Recorder& rec, EventLoop& loop, RunState& run, const std::string& swap,
            const std::function<bool()>& stopWhen, const std::function<void()>& onDraw = {})
{
    // The completion callback stores the final error; the draw callback runs the optional check
    // and then re-arms redraws with allowNextRedraw, as every draw handler in these tests does.
    ASSERT_EQ(rec.StartRecorder(
                  swap, false, [&](RecorderStartError e) { run.doneError = e, run.done = true; },
                  [&](uint64_t, uint32_t) {
                      ++run.draws;
                      if (onDraw)
                          onDraw();
                      rec.allowNextRedraw();
                  }),
              RecorderStartError::None);
    // This wait is not asserted: after 10 s the recording is stopped anyway, and the following
    // wait decides whether it ended.
    loop.runUntil([&] { return run.done || stopWhen(); }, 10s);
    rec.StopRecorder();
    ASSERT_TRUE(loop.runUntil([&] { return run.done; }, 5s)) << "recording did not end";
    // Once the completion has come, the recorder must report itself idle.
    EXPECT_FALSE(rec.active());
}

// Untriggered, three slots: the whole served stream must land unchanged in the swap file and
// decode back to the source counts, both while growing and when finished.
TEST(Recorder, SpoolsUntriggeredStreamAndDecodesIt)
{
    test::FakeStreamLink link;
    const Source src = makeSource(3, 70000, 0, 4 * 65536);
    link.stream = src.bytes;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(3, 2000, 0, 0);
    const std::string swap = test::testFolder("rec-plain") + kSwapFileName;
    RunState run;
    // While recording, the growing swap file decodes up to what the draw reports.
    int liveChecks = 0;
    // Decodes with unit calibration, where each count comes back multiplied by 16 as the assertion
    // expects; SelectMode 2 with Last 300 asks for the newest samples, and OutLast must land
    // exactly on availableSamples.
    auto checkLive = [&] {
        TAdcStreamSetup unit = rec.workingSetup();
        for (int s = 0; s < 8; ++s) {
            unit.OffsetA[s] = unit.OffsetB[s] = 0;
            unit.GainA[s] = unit.GainB[s] = 1;
        }
        TStreamReadRequest q;
        q.Setup = &unit;
        rec.fillSwapRequest(q);
        q.TotalSamples = rec.availableSamples();
        q.SelectMode = 2;
        q.Last = 300;
        ASSERT_TRUE(ReadStreamBlock(q));
        ASSERT_EQ(q.OutLast, int32_t(rec.availableSamples()));
        for (int i = 0; i < q.OutCount; ++i)
            ASSERT_EQ(q.OutValues[i], src.samples[size_t(q.OutFirst + i) * 3] * 16.0);
        ++liveChecks;
    };
    // Stops only after every byte has arrived and at least one live check ran, so the check is
    // exercised even when the stream arrives quickly.
    record(
        rec, loop, run, swap, [&] { return rec.received() == src.bytes.size() && liveChecks > 0; },
        checkLive);
    EXPECT_EQ(run.doneError, RecorderStartError::None);
    EXPECT_GT(liveChecks, 0);
    const TAdcStreamSetup& setup = rec.workingSetup();
    // The recorder writes the final byte and sample counts back into its working setup.
    EXPECT_EQ(uint32_t(setup.StreamBytes), src.bytes.size());
    EXPECT_EQ(uint32_t(setup.SampleCount), SamplesForBytes(setup, src.bytes.size()));
    EXPECT_EQ(readFile(swap), src.bytes);

    // Decode with unit calibration and compare with the source counts.
    TAdcStreamSetup unit = setup;
    for (int s = 0; s < 8; ++s) {
        unit.OffsetA[s] = unit.OffsetB[s] = 0;
        unit.GainA[s] = unit.GainB[s] = 1;
    }
    TStreamReadRequest q;
    q.Setup = &unit;
    // This time the finished file is read directly, through its handle and StreamBytes.
    q.FileHandle = rec.swapReadHandle();
    q.FileBytes = setup.StreamBytes;
    q.SelectMode = 2;
    q.Last = 5000;
    ASSERT_TRUE(ReadStreamBlock(q));
    // OutValues holds the series one after another, OutCount values each, so slot s starts at
    // s*OutCount.
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < q.OutCount; ++i)
            ASSERT_EQ(q.OutValues[size_t(s) * q.OutCount + i],
                      src.samples[size_t(q.OutFirst + i) * 3 + s] * 16.0);
}

struct TriggerCase {
    int n;
    uint8_t type;
    double rate;
};

TEST(Recorder, TriggeredRecordingStartsAtThePreTriggerPoint)
{
    // Each case is {slots, trigger type, rate}; types 1 and 2 trigger on slot 0 and type 3 on the
    // logic input, as userSetup assigns the channel.
    const TriggerCase cases[] = {{1, 1, 4000}, {3, 1, 2000}, {8, 1, 1000}, {3, 2, 2000},
                                 {2, 2, 2000}, {1, 3, 4000}, {3, 3, 2000}, {8, 3, 1000}};
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " type=" + std::to_string(c.type));
        // An odd edge step: with pre 400 the recording would start at step 8601, which is odd, so
        // where it must begin on a pair it starts at 8600 and the edge decodes at sample 401.
        const int edge = 9001;
        const uint32_t pre = 400;
        test::FakeStreamLink link;
        // 40000 steps, served as 8*65536 bytes whatever the slot count.
        const Source src = makeSource(c.n, 40000, edge, 8 * 65536);
        link.stream = src.bytes;
        EventLoop loop;
        Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
        rec.workingSetup() = userSetup(c.n, c.rate, c.type, pre);
        // Type 2 gets its own levels of 0x4000 in place of the 0x8000 from userSetup.
        if (c.type == 2)
            rec.workingSetup().LevelA = rec.workingSetup().LevelB = 0x4000;
        const std::string swap = test::testFolder("rec-trig") + kSwapFileName;
        RunState run;
        // Once the whole stream has been served and the trigger found, the ending spools
        // the rest.
        record(rec, loop, run, swap,
               [&] { return link.served() == src.bytes.size() && rec.triggerFired(); });
        ASSERT_EQ(run.doneError, RecorderStartError::None);
        ASSERT_TRUE(rec.triggerTaken());

        // The file holds the stream exactly from the recording start to its end.
        const uint64_t offset = rec.triggerOffset();
        const std::vector<uint8_t> file = readFile(swap);
        // triggerOffset is the byte position in the served stream where the recording begins; the
        // file must be exactly the tail from there.
        ASSERT_EQ(file.size(), src.bytes.size() - offset);
        ASSERT_TRUE(std::equal(file.begin(), file.end(), src.bytes.begin() + long(offset)));
        // The recording starts on a time step that begins a pair.
        const uint64_t stepBytes = rec.workingSetup().StepBytes;
        // StepBytes spans two time steps (see the firstStep formula in the live-ring test); for
        // odd n a single step is not a whole number of bytes, so the start must be a multiple of
        // StepBytes, while for even n half of it suffices.
        ASSERT_EQ(offset % (c.n % 2 ? stepBytes : stepBytes / 2), 0u);

        // Decoded, the edge lies at the pre-trigger sample, or one step later where the
        // recording has to begin on a pair.
        TStreamReadRequest q;
        q.Setup = &rec.workingSetup();
        q.FileHandle = rec.swapReadHandle();
        q.FileBytes = rec.workingSetup().StreamBytes;
        // Reads from the start of the file to a little past the pre-trigger point.
        q.Last = int32_t(pre) + 10;
        ASSERT_TRUE(ReadStreamBlock(q));
        // Threshold halfway between the first decoded value (low, before the edge) and the last
        // (high, after it).
        const double mid = (q.OutValues[0] + q.OutValues[q.OutCount - 1]) / 2;
        int edgeAt = -1;
        // Finds the first sample above the threshold, or for the logic trigger the first set logic
        // sample.
        for (int i = 0; i < q.OutCount && edgeAt < 0; ++i)
            if (c.type == 3 ? q.OutLogic[i] != 0 : q.OutValues[i] > mid)
                edgeAt = i;
        EXPECT_GE(edgeAt, int(pre));
        EXPECT_LE(edgeAt, int(pre) + 1);
        EXPECT_EQ(uint32_t(rec.workingSetup().SampleCount),
                  SamplesForBytes(rec.workingSetup(), file.size()));

        // The overview fed by the writer holds the extremes of exactly the spooled stream.
        const StreamOverview& overview = rec.overview();
        const uint32_t samples = rec.workingSetup().SampleCount;
        ASSERT_TRUE(overview.finished());
        ASSERT_EQ(overview.readySamples(), samples);
        // Re-reads the whole recording so each bucket can be checked against the raw values.
        q.Last = int32_t(samples);
        ASSERT_TRUE(ReadStreamBlock(q));
        const uint32_t bucket = overview.bucket();
        // Columns rounded up: for example 20000 samples in buckets of 64 give 313 columns, the
        // last holding only 32 samples.
        const int columns = int((samples + bucket - 1) / bucket);
        // The first and last analog slot, and index n, which is the logic series whose raw values
        // come from OutLogic.
        for (int series : {0, c.n - 1, c.n}) {
            std::vector<double> lo, hi;
            // One bucket per column.
            ASSERT_EQ(overview.envelope(series, 0, double(columns) * bucket, columns, 1, 0, lo, hi),
                      columns);
            for (int j = 0; j < columns; ++j) {
                double mn = 1e300, mx = -1e300;
                // The last column may hold fewer than bucket samples, hence the min with samples.
                for (uint32_t k = uint32_t(j) * bucket; k < std::min(samples, (j + 1) * bucket);
                     ++k) {
                    const double v = series == c.n
                                         ? q.OutLogic[k]
                                         : q.OutValues[size_t(series) * uint32_t(q.OutCount) + k];
                    mn = std::min(mn, v);
                    mx = std::max(mx, v);
                }
                // Compared with 1e-3 absolute plus 1e-6 relative tolerance rather than exactly.
                ASSERT_NEAR(lo[size_t(j)], mn, 1e-3 + std::abs(mn) * 1e-6) << series << " " << j;
                ASSERT_NEAR(hi[size_t(j)], mx, 1e-3 + std::abs(mx) * 1e-6) << series << " " << j;
            }
        }
    }
}

TEST(Recorder, LiveDecodesTakeTheNewestBytesFromTheRing)
{
    // A triggered stream three rings long behind a slow writer: the newest samples are
    // still only in the ring (which has wrapped), the oldest only in the file.
    const int n = 3;
    test::FakeStreamLink link;
    // The step count sizes the pack at 4.5 bytes per three-slot step, so it covers about the three
    // rings of bytes served.
    const Source src = makeSource(n, int(3 * kTestRing / 4.5), 5001, 3 * kTestRing);
    link.stream = src.bytes;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(n, 2000, 1, 100);
    // Caps the writer at 4e6 bytes per second so the file lags behind while the fast fake link
    // keeps filling and wrapping the ring.
    rec.setWriterThrottle(4e6);
    const std::string swap = test::testFolder("rec-live-ring") + kSwapFileName;
    RunState run;
    int fromRing = 0, fromFile = 0;
    // fillSwapRequest picks the source for each request and reports it in SourceKind; the two
    // counters prove that both the ring and the growing file were used.
    auto check = [&](uint8_t mode, int32_t first, int32_t last) {
        TAdcStreamSetup unit = rec.workingSetup();
        for (int s = 0; s < 8; ++s) {
            unit.OffsetA[s] = unit.OffsetB[s] = 0;
            unit.GainA[s] = unit.GainB[s] = 1;
        }
        TStreamReadRequest q;
        q.Setup = &unit;
        q.SelectMode = mode;
        q.First = first;
        q.Last = last;
        rec.fillSwapRequest(q);
        fromRing += q.SourceKind == StreamSource::Ring;
        fromFile += q.SourceKind == StreamSource::GrowingFile;
        ASSERT_TRUE(ReadStreamBlock(q));
        // Maps decoded sample 0 to its source step: the recording starts triggerOffset bytes in,
        // and StepBytes covers two steps, so step = 2*offset/StepBytes.
        const uint64_t firstStep = 2 * rec.triggerOffset() / unit.StepBytes;
        for (int slot = 0; slot < n; ++slot)
            for (int i = 0; i < q.OutCount; ++i)
                ASSERT_EQ(q.OutValues[size_t(slot * q.OutCount + i)],
                          src.samples[(firstStep + uint64_t(q.OutFirst + i)) * n + slot] * 16.0)
                    << "mode " << int(mode) << " sample " << q.OutFirst + i << " slot " << slot;
    };
    // Stops once the link has served everything; every draw runs both checks.
    record(
        rec, loop, run, swap, [&] { return link.served() == src.bytes.size(); },
        [&] {
            check(2, 0, 301); // the newest samples, some odd
            check(0, 1, 300); // the oldest, from an odd step
        });
    EXPECT_EQ(run.doneError, RecorderStartError::None);
    EXPECT_GT(fromRing, 0);
    EXPECT_GT(fromFile, 0);
}

TEST(Recorder, StoppedBeforeTheTriggerKeepsNothing)
{
    test::FakeStreamLink link;
    link.stream = makeSource(2, 30000, 1 << 30, 2 * 65536).bytes; // never crosses
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(2, 2000, 1, 100);
    RunState run;
    // The stop comes after all 2*65536 bytes are served, while the recorder is still searching for
    // the trigger.
    record(rec, loop, run, test::testFolder("rec-notrig") + kSwapFileName,
           [&] { return link.served() == 2 * 65536u; });
    EXPECT_EQ(run.doneError, RecorderStartError::NothingReceived);
    EXPECT_EQ(run.draws, 0);
    // Neither count reflects the bytes searched through.
    EXPECT_EQ(uint32_t(rec.workingSetup().StreamBytes), 0u);
    EXPECT_EQ(uint32_t(rec.workingSetup().SampleCount), 0u);
}

TEST(Recorder, DeviceFailureDuringTheTriggerSearchIsReportedAsSuch)
{
    // The instrument goes away before the trigger came: its status, not "nothing received".
    test::FakeStreamLink link;
    link.stream = makeSource(2, 30000, 1 << 30, 2 * 65536).bytes; // never crosses
    link.disconnectAtEnd = true;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(2, 2000, 1, 100);
    const std::string swap = test::testFolder("rec-trigdisc") + kSwapFileName;
    RunState run;
    // Never stopped by the test: the disconnect at the end of the stream must end the recording by
    // itself.
    record(rec, loop, run, swap, [] { return false; });
    EXPECT_EQ(run.doneError, RecorderStartError::DeviceReadFailed);
    EXPECT_EQ(rec.readerError(), static_cast<int>(UsbStatus::NoDevice));
    EXPECT_FALSE(rec.triggerTaken());
    EXPECT_EQ(uint32_t(rec.workingSetup().StreamBytes), 0u);
    // The text carries the status as eight hex digits; -4 becomes FFFFFFFC, as in the
    // error-message table below.
    EXPECT_NE(rec.startErrorText().find("(код ошибки FFFFFFFC)"), std::string::npos)
        << rec.startErrorText();
}

TEST(Recorder, SecondStartLeavesTheRunningRecordingAlone)
{
    test::FakeStreamLink link;
    link.stream = makeSource(1, 30000, 0, 65536).bytes;
    // repeat makes the link serve the stream over and over, so the recording runs until it is
    // stopped.
    link.repeat = true;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(1, 4000, 0, 0);
    const std::string swap = test::testFolder("rec-twice") + kSwapFileName;
    RunState first;
    bool secondDone = false;
    ASSERT_EQ(
        rec.StartRecorder(
            swap, false, [&](RecorderStartError e) { first.doneError = e, first.done = true; }, {}),
        RecorderStartError::None);
    ASSERT_TRUE(loop.runUntil([&] { return rec.written() > 0; }, 5s));
    // The refused start returns at once; its callback must never run, and the recorder's own
    // startError stays None.
    EXPECT_EQ(rec.StartRecorder(swap, false, [&](RecorderStartError) { secondDone = true; }, {}),
              RecorderStartError::AlreadyRecording);
    EXPECT_TRUE(rec.active());
    EXPECT_EQ(rec.startError(), RecorderStartError::None);
    // The first recording goes on and ends as its own.
    const uint64_t written = rec.written();
    // written keeps growing after the refused start, showing that the first recording was not
    // disturbed.
    ASSERT_TRUE(loop.runUntil([&] { return rec.written() > written; }, 5s));
    rec.StopRecorder();
    ASSERT_TRUE(loop.runUntil([&] { return first.done; }, 5s));
    EXPECT_EQ(first.doneError, RecorderStartError::None);
    EXPECT_FALSE(secondDone);
    // Everything counted as written is in the file, no more and no less.
    EXPECT_EQ(readFile(swap).size(), rec.written());
}

TEST(Recorder, RingThatCouldNotKeepUpIsReported)
{
    // The fake instrument delivers as fast as it is read; a writer limited to 4 MB/s cannot
    // keep a 1 MiB ring from filling once more than the ring has arrived.
    struct Case {
        size_t streamBytes;
        double writerBytesPerSecond;
        bool fellBehind;
    };
    // Half a ring with throttle 0 must not fall behind; three rings with a writer capped at 4e6
    // bytes per second must.
    for (const Case& c : {Case{kTestRing / 2, 0, false}, Case{3 * kTestRing, 4e6, true}}) {
        SCOPED_TRACE(c.writerBytesPerSecond);
        test::FakeStreamLink link;
        // For one slot the test sizes a step at 1.5 bytes, so streamBytes*2/3 steps plus two cover
        // the requested bytes before the cut.
        link.stream = makeSource(1, int(c.streamBytes * 2 / 3) + 2, 0, c.streamBytes).bytes;
        EventLoop loop;
        Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
        rec.workingSetup() = userSetup(1, 4000, 0, 0);
        rec.setWriterThrottle(c.writerBytesPerSecond);
        const std::string swap = test::testFolder("rec-slow") + kSwapFileName;
        RunState run;
        record(rec, loop, run, swap, [&] { return link.served() == c.streamBytes; });
        EXPECT_EQ(run.doneError, RecorderStartError::None);
        // Inside the program nothing is lost: the reader waited instead of overwriting.
        EXPECT_EQ(readFile(swap), link.stream);

        const RingPressure p = rec.ringPressure();
        EXPECT_EQ(p.fellBehind(), c.fellBehind);
        EXPECT_EQ(p.ringBytes, kTestRing);
        EXPECT_GT(p.peakBacklog, 0u); // also when the writer had no full block before the end
        // The pressure text is empty exactly when the ring kept up.
        EXPECT_EQ(ringPressureText(p).empty(), !c.fellBehind);
        if (!c.fellBehind) {
            EXPECT_EQ(p.waitedSeconds, 0.0);
            continue;
        }
        // About two rings had to wait for a 4 MB/s writer: roughly half a second.
        EXPECT_GE(p.fullWaits, 1u);
        // 3 MiB through a 1 MiB ring leaves about 2 MiB waiting on the writer: 2*1048576 / 4e6 is
        // about 0.52 s, so 0.2 s is a loose lower bound.
        EXPECT_GT(p.waitedSeconds, 0.2);
        EXPECT_GE(p.waitedSeconds, p.longestWaitSeconds);
        EXPECT_GT(p.longestWaitSeconds, 0.0);
        // The backlog peaked above half the ring but can never exceed the ring's size.
        EXPECT_GT(p.peakBacklog, kTestRing / 2);
        EXPECT_LE(p.peakBacklog, kTestRing);
        char total[32];
        // The text states the total wait with three decimals; the same formatting is rebuilt here
        // to find it.
        std::snprintf(total, sizeof total, "всего на %.3f с", p.waitedSeconds);
        EXPECT_NE(ringPressureText(p).find(total), std::string::npos) << ringPressureText(p);
    }
}

TEST(RecorderErrors, EachErrorHasItsOwnMessage)
{
    struct Case {
        RecorderStartError error;
        int status;
        const char* part; // a piece the text must hold
    };
    // DeviceReadFailed prints the status as 32-bit hex, so -4 appears as FFFFFFFC; the other
    // errors print fixed codes, and the swap-file errors quote the path after a CRLF.
    const Case cases[] = {
        {RecorderStartError::DeviceReadFailed, -4,
         "чтение данных из устройства (код ошибки "
         "FFFFFFFC)"},
        {RecorderStartError::NothingReceived, 0, "(код ошибки 00000008)"},
        {RecorderStartError::SharedMemoryNotCreated, 0, "объект ядра (код ошибки 0003)"},
        {RecorderStartError::SharedMemoryNotMapped, 0, "(код ошибки 0004)"},
        {RecorderStartError::SwapNotReadable, 0, "(код ошибки 0006)"},
        {RecorderStartError::SwapNotCreated, 0,
         "создать файл для временного хранения "
         "результатов:\r\n/p/Swap.swp\r\n"},
        {RecorderStartError::SwapWriteFailed, 0, "запись во временный файл:\r\n/p/Swap.swp"},
        {RecorderStartError::AlreadyRecording, 0, "уже запущен"},
    };
    std::set<std::string> texts;
    for (const Case& c : cases) {
        const std::string text = recorderErrorText(c.error, c.status, "/p/Swap.swp");
        EXPECT_NE(text.find(c.part), std::string::npos) << int(c.error) << ": " << text;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(cases)); // no two errors share a message
    // None has no message at all.
    EXPECT_EQ(recorderErrorText(RecorderStartError::None, 0, "/p/Swap.swp"), "");
}

TEST(Recorder, DisconnectKeepsEverythingReceived)
{
    // The stream ends on a transfer boundary, or part way into one (4000 Hz moves 1024-byte
    // transfers): the bytes of the cut transfer belong to the recording too.
    for (const size_t size : {size_t(3 * 65536 + 4096), size_t(3 * 65536 + 4096 + 500)}) {
        SCOPED_TRACE(size);
        test::FakeStreamLink link;
        // Enough steps to fill either size, so the served stream is a prefix of the pack.
        const Source src = makeSource(1, 200000, 0, size);
        link.stream = src.bytes;
        link.disconnectAtEnd = true;
        EventLoop loop;
        Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
        rec.workingSetup() = userSetup(1, 4000, 0, 0);
        const std::string swap = test::testFolder("rec-disc") + kSwapFileName;
        RunState run;
        // Ends only through the disconnect.
        record(rec, loop, run, swap, [] { return false; });
        EXPECT_EQ(run.doneError, RecorderStartError::DeviceReadFailed);
        EXPECT_EQ(rec.readerError(), static_cast<int>(UsbStatus::NoDevice));
        // Received, written, file and StreamBytes all equal the served size, including the 500
        // bytes of the cut transfer.
        EXPECT_EQ(rec.received(), src.bytes.size());
        EXPECT_EQ(rec.written(), src.bytes.size());
        EXPECT_EQ(readFile(swap), src.bytes);
        EXPECT_EQ(uint32_t(rec.workingSetup().StreamBytes), src.bytes.size());

        TStreamReadRequest q;
        q.Setup = &rec.workingSetup();
        q.FileHandle = rec.swapReadHandle();
        q.FileBytes = rec.workingSetup().StreamBytes;
        q.SelectMode = 2;
        q.Last = 100;
        EXPECT_TRUE(ReadStreamBlock(q));
        // Asking for the newest samples must end exactly at SampleCount, so the partial tail can
        // be decoded too.
        EXPECT_EQ(q.OutLast, int32_t(rec.workingSetup().SampleCount));
    }
}

// Runs in a forked child; returns 0 when the recording ended as it should. Returning (not
// exiting) lets the recorder remove its ring.
int recordUnderFileSizeLimit(const std::string& swap, size_t limit)
{
    // Each non-zero return names the step that failed, so the parent's exit-status check shows
    // where the child stopped.
    test::FakeStreamLink link;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName() + "-child", kTestRing);
    rec.workingSetup() = userSetup(2, 2000, 0, 0);
    RecorderStartError error = RecorderStartError::None;
    bool done = false;
    // A first, empty recording creates the ring while the limit does not yet apply.
    link.failSend = true;
    if (rec.StartRecorder(swap, false, [&](RecorderStartError) { done = true; }, {}) !=
            RecorderStartError::None ||
        !loop.runUntil([&] { return done; }, 10s))
        return 9;
    link.failSend = false;
    // 64*65536 bytes, far more than the 300000-byte limit the parent passes.
    link.stream = makeSource(2, 200000, 0, 64 * 65536).bytes;
    done = false;
    // With SIGXFSZ ignored, writes past the limit come up short instead of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both set to the same value.
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    if (rec.StartRecorder(swap, false, [&](RecorderStartError e) { error = e, done = true; }, {}) !=
        RecorderStartError::None)
        return 10;
    if (!loop.runUntil([&] { return done; }, 10s))
        return 11;
    // Both the completion error and writerError must name the write failure.
    if (error != RecorderStartError::SwapWriteFailed ||
        rec.writerError() != RecorderStartError::SwapWriteFailed)
        return 12;
    // What was written is kept and counted.
    if (rec.written() == 0 || rec.written() > limit ||
        rec.workingSetup().StreamBytes != rec.written())
        return 13;
    // Partial data is kept: something was written, never more than the limit, and StreamBytes
    // agrees with it.
    const std::vector<uint8_t> file = readFile(swap);
    // Only the first written bytes are compared with the stream's start; a longer file is
    // accepted.
    if (file.size() < rec.written() ||
        !std::equal(file.begin(), file.begin() + long(rec.written()), link.stream.begin()))
        return 14;
    return 0;
}

TEST(Recorder, SwapFileThatCannotGrowEndsWithWriterError)
{
    // In a child process: a file-size limit makes the swap file's writes come up short.
    const std::string swap = test::testFolder("rec-limit") + kSwapFileName;
    // Forking keeps the file-size limit and the ignored signal out of the test process.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit passes the helper's return code as the child's exit status without running the test
    // framework's exit handlers.
    if (pid == 0)
        ::_exit(recordUnderFileSizeLimit(swap, 300000));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::shm_unlink((ringName() + "-child").c_str()); // in case the child died early
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Recorder, StoppingAtAnyMomentEndsEveryThread)
{
    test::FakeStreamLink link;
    link.stream = makeSource(3, 30000, 0, 65536 * 4).bytes;
    link.repeat = true;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    const std::string swap = test::testFolder("rec-stop") + kSwapFileName;
    // Ten starts on one recorder, five stop delays each untriggered and triggered, so the stop
    // lands in different phases of a recording.
    for (int delayMs : {0, 1, 3, 10, 30}) {
        for (uint8_t type : {0, 1}) {
            rec.workingSetup() = userSetup(3, 2000, type, 0);
            bool done = false;
            ASSERT_EQ(rec.StartRecorder(
                          swap, false, [&](RecorderStartError) { done = true; },
                          [&](uint64_t, uint32_t) { rec.allowNextRedraw(); }),
                      RecorderStartError::None);
            // With delay 0 the stop comes right after StartRecorder returns.
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const auto t0 = std::chrono::steady_clock::now();
            rec.StopRecorder();
            ASSERT_TRUE(loop.runUntil([&] { return done; }, 3s)) << delayMs;
            // Every thread must wind down within 500 ms of the stop call.
            EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
            EXPECT_FALSE(rec.active());
        }
    }
    // The same ring served every recording and is still there for the next.
    EXPECT_TRUE(rec.ring().isCreated());
    // On Linux the POSIX shared-memory object shows up under /dev/shm with the ring's name.
    EXPECT_EQ(::access(("/dev/shm" + ringName()).c_str(), F_OK), 0);
}

TEST(Recorder, ConfigurationCacheFollowsWhatWasSent)
{
    test::FakeStreamLink link;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    const std::string swap = test::testFolder("rec-cache") + kSwapFileName;
    const ConfigCache before{{1, 2, 3, 4}, 0x1234};

    // A command that never went out leaves the instrument, and so the cache, as it was.
    setConfigCache(before);
    // failSend makes the configuration command fail, which the reader reports as a Pipe status.
    link.failSend = true;
    rec.workingSetup() = userSetup(1, 4000, 0, 0);
    rec.workingSetup().Range[0] = 5;
    RunState run;
    record(rec, loop, run, swap, [] { return false; });
    EXPECT_EQ(rec.readerError(), static_cast<int>(UsbStatus::Pipe));
    EXPECT_EQ(run.doneError, RecorderStartError::NothingReceived);
    EXPECT_EQ(configCache().rangeWord, before.rangeWord);
    EXPECT_EQ(configCache().threshold, before.threshold);

    // A command that was sent leaves its range word and threshold.
    setConfigCache(before);
    link.failSend = false;
    rec.workingSetup() = userSetup(1, 4000, 0, 0);
    rec.workingSetup().Range[0] = 5;
    rec.workingSetup().LogicThreshold = 0x0777;
    RunState sent;
    // The stop condition holds at once, yet the command has already gone out by then.
    record(rec, loop, sent, swap, [] { return true; });
    // Range[0] of 5 shows up as the first range word.
    EXPECT_EQ(configCache().rangeWord[0], 5);
    EXPECT_EQ(configCache().threshold, 0x0777);
}

TEST(Recorder, RedrawsAtMostEvery25Ms)
{
    test::FakeStreamLink link;
    link.stream = makeSource(2, 30000, 0, 65536 * 2).bytes;
    link.repeat = true;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(2, 2000, 0, 0);
    RunState run;
    const auto t0 = std::chrono::steady_clock::now();
    // Records about 250 ms of a repeating stream.
    record(rec, loop, run, test::testFolder("rec-pace") + kSwapFileName,
           [&] { return std::chrono::steady_clock::now() - t0 > 250ms; });
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(run.draws, 2);
    // At most one draw per 25 ms plus one: for example 260 ms allows int(260/25)+1 = 11 draws.
    EXPECT_LE(run.draws, int(ms / 25) + 1);
}

TEST(Recorder, CompletionHandlerCanStartTheNextRecording)
{
    test::FakeStreamLink link;
    link.stream = makeSource(1, 30000, 0, 65536).bytes;
    link.repeat = true;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(1, 4000, 0, 0);
    const std::string swap = test::testFolder("rec-restart") + kSwapFileName;
    int finished = 0;
    RecorderStartError restartResult = RecorderStartError::SharedMemoryNotCreated;
    // A named std::function captured by reference, so the handler can pass itself as the callback
    // of the restart it makes inside the first completion.
    std::function<void(RecorderStartError)> onDone = [&](RecorderStartError) {
        if (++finished == 1) {
            rec.workingSetup() = userSetup(1, 4000, 0, 0);
            // The start from inside the completion must succeed, so the recorder is already idle
            // when it calls back.
            restartResult = rec.StartRecorder(swap, false, onDone, {});
        }
    };
    ASSERT_EQ(rec.StartRecorder(swap, false, onDone, {}), RecorderStartError::None);
    loop.runUntil([&] { return rec.written() > 0; }, 2s);
    rec.StopRecorder();
    ASSERT_TRUE(loop.runUntil([&] { return finished == 1; }, 2s));
    EXPECT_EQ(restartResult, RecorderStartError::None);
    EXPECT_TRUE(rec.active());
    loop.runUntil([&] { return rec.written() > 0; }, 2s);
    rec.StopRecorder();
    ASSERT_TRUE(loop.runUntil([&] { return finished == 2; }, 2s));
    EXPECT_EQ(rec.startError(), RecorderStartError::None);
    // The second recording's byte count is written back too.
    EXPECT_GT(uint32_t(rec.workingSetup().StreamBytes), 0u);
}

TEST(Recorder, SwapFileThatCannotBeCreatedIsStartError5)
{
    test::FakeStreamLink link;
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), ringName(), kTestRing);
    rec.workingSetup() = userSetup(1, 4000, 0, 0);
    // The failure is returned by StartRecorder itself; with empty callbacks nothing is called
    // back.
    EXPECT_EQ(rec.StartRecorder("/nonexistent-folder/x/Swap.swp", false, {}, {}),
              RecorderStartError::SwapNotCreated);
    EXPECT_FALSE(rec.active());
}

} // namespace
} // namespace rizud
