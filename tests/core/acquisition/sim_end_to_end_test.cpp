// The engines against the simulated instrument, producing as fast as it is read.
#include "acquisition/device_acquisition_link.h"
#include "acquisition/frame_engine.h"
#include "acquisition/frame_store.h"
#include "acquisition/frame_view.h"
#include "acquisition/logic_preview.h"
#include "acquisition/recorder.h"
#include "base/bytes.h"
#include "device/calibration.h"
#include "device/command_encoding.h"
#include "device/device_link.h"
#include "sim/signal_sources.h"
#include "sim/sim_transport.h"
#include "stream_fixture.h"

#include <atomic>

#include <gtest/gtest.h>

#include <unistd.h>

namespace rizud {
namespace {

using namespace std::chrono_literals;

class SimEngines : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_shared<sim::SimTransport>();
        sim->setRealTime(false);
        // Installs the simulator as the device transport behind deviceAcquisitionLink for every
        // test; TearDown removes it again.
        setDeviceTransport(sim);
        ASSERT_TRUE(OpenDevice());
    }
    void TearDown() override { setDeviceTransport(nullptr); }

    // A square wave between -2 V and 2 V on channel 0 and on the logic input.
    void squareOn(double hz, double duty = 0.5)
    {
        sim->setSource(0, std::make_shared<sim::SquareSource>(-2, 2, hz, duty));
        sim->setSource(kLogicInput, std::make_shared<sim::SquareSource>(-2, 2, hz, duty));
    }

    std::shared_ptr<sim::SimTransport> sim;
    EventLoop loop;
};

// Slot 0 at 100 kHz with all nine ranges at RangeIndexFor(5); the trigger level comes from the
// working calibration: 0 V for type 1, a delta of 1.0 for type 2, a 0 V threshold for type 3, and
// none for type 0.
TAdcFrameSetup frameSetup(uint8_t type, uint32_t length, uint32_t pre)
{
    const int range = RangeIndexFor(5);
    const auto& cal = workingCalibration();
    TAdcFrameSetup s{};
    s.Enabled[0] = 1;
    for (int i = 0; i < 9; ++i)
        s.Range[i] = uint8_t(range);
    s.Rate = 100000;
    s.Length = length;
    s.PreTrigger = pre;
    s.TriggerType = type;
    s.Edge = 1;
    s.TriggerChannel = 0;
    if (type == 1)
        s.TriggerLevel = uint16_t(VoltsToCounts(cal, Converter::A, range, 0, 0.0));
    else if (type == 2)
        s.TriggerLevel = uint16_t(DeltaToCounts(cal, Converter::A, range, 0, 1.0));
    else if (type == 3)
        s.TriggerLevel = uint16_t(ThresholdToCounts(cal, range, 0.0));
    return s;
}

// Returns false if the engine refuses to start or the completion does not come within 5 s; failed
// is set only by the completion.
bool acquire(FrameEngine& engine, EventLoop& loop, bool& failed)
{
    bool done = false;
    if (!engine.StartFrameAcquisition(false, [&](bool f) { failed = f, done = true; }))
        return false;
    return loop.runUntil([&] { return done; }, 5s);
}

TEST_F(SimEngines, OscilloscopeFrameHasTheTriggerAtTimeZero)
{
    squareOn(1000);
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    // One engine serves every trigger type in turn.
    for (uint8_t type : {0, 1, 2, 3}) {
        SCOPED_TRACE("trigger type " + std::to_string(type));
        engine.workingSetup() = frameSetup(type, 2000, 300);
        bool failed = true;
        ASSERT_TRUE(acquire(engine, loop, failed));
        ASSERT_FALSE(failed);
        engine.showAcquired();
        const TAdcFrameSetup& s = engine.displayedSetup();
        const auto& samples = engine.displayedSamples();
        // Read back exactly what the instrument recorded.
        const auto& truth = sim->firmware().lastFrame().words;
        // The displayed bytes are the firmware's words, big-endian, two bytes each.
        ASSERT_EQ(samples.size(), truth.size() * 2);
        for (size_t i = 0; i < truth.size(); ++i)
            ASSERT_EQ(readBE16(&samples[2 * i]), truth[i]) << i;
        // Untriggered frames have no edge to place.
        if (type == 0)
            continue;
        const auto series = frameToSeries(s, samples.data(), samples.size(), ChannelConversions{});
        ASSERT_EQ(series.size(), 1u);
        const auto& y = series[0].y;
        const auto& x = series[0].x;
        // The rising edge nearest the trigger point lies at time 0 within one sample.
        int edge = -1;
        // Scans five samples either side of PreTrigger for a negative-to-non-negative crossing;
        // the last crossing in the window wins.
        for (size_t i = s.PreTrigger - 5; i <= s.PreTrigger + 5; ++i)
            if (y[i - 1] < 0 && y[i] >= 0)
                edge = int(i);
        ASSERT_GE(edge, 0);
        // The edge sits within one sample period of time zero, 10 microseconds at 100 kHz.
        EXPECT_LE(std::abs(x[size_t(edge)]), 1.0 / s.Rate + 1e-12);
        // The pre-trigger sample itself is exactly zero on the time axis.
        EXPECT_EQ(x[s.PreTrigger], 0.0);
    }
}

TEST_F(SimEngines, FrameModeFramesReadBackThroughTheIndex)
{
    // A ramp makes consecutive frames differ.
    sim->setSource(0, std::make_shared<sim::RampSource>(-4, 4, 337));
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    FrameStore store;
    ASSERT_TRUE(store.create(test::testFolder("sim-frames") + kSwapFileName));
    FrameNavigation nav;
    std::vector<std::vector<uint16_t>> truths;
    for (int k = 0; k < 5; ++k) {
        // Lengths 500 to 900, odd k triggered; each frame is stored as soon as it is acquired.
        engine.workingSetup() = frameSetup(k % 2 ? 1 : 0, 500 + 100 * k, 50);
        bool failed = true;
        ASSERT_TRUE(acquire(engine, loop, failed));
        ASSERT_FALSE(failed);
        truths.push_back(sim->firmware().lastFrame().words);
        ASSERT_TRUE(
            store.StoreFrame(engine.workingSetup(), engine.acquisitionBuffer().data(), nav).ok);
    }
    EXPECT_EQ(nav.count, 5u);
    // Loaded out of order by 1-based number, so frame k pairs with truths[k-1] and length
    // 500+100*(k-1).
    for (uint32_t k : {4u, 2u, 5u, 1u, 3u}) {
        TAdcFrameSetup s{};
        std::vector<uint8_t> data;
        ASSERT_TRUE(store.LoadFrame(k, s, data));
        EXPECT_EQ(s.Length, 500u + 100 * (k - 1));
        ASSERT_EQ(data.size(), truths[k - 1].size() * 2);
        for (size_t i = 0; i < truths[k - 1].size(); ++i)
            ASSERT_EQ(readBE16(&data[2 * i]), truths[k - 1][i]);
    }
}

TEST_F(SimEngines, EightChannelFrameDuration)
{
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    TAdcFrameSetup s = frameSetup(0, 1000, 0);
    for (int i = 0; i < 8; ++i)
        s.Enabled[i] = 1;
    s.Rate = 1000000; // clamped to 125 kHz for eight channels
    engine.workingSetup() = s;
    bool failed = true;
    ASSERT_TRUE(acquire(engine, loop, failed));
    EXPECT_FALSE(failed);
    // 8 slots * 1000 samples * 2 bytes.
    EXPECT_EQ(uint32_t(engine.workingSetup().FrameBytes), 16000u);
    EXPECT_EQ(engine.expectedDuration(), 24);
}

// Passes everything to the simulator and counts bulk reads as they begin, so that a test can
// wait until a reader is inside one.
class ReadCounting : public UsbTransport {
public:
    // Forwards every call to the wrapped transport; pass copies the inner status so callers of
    // this wrapper see the same lastStatus and text.
    explicit ReadCounting(std::shared_ptr<UsbTransport> inner) : m_inner(std::move(inner)) {}
    bool open(uint16_t vendorId, uint16_t productId, const std::string& product) override
    {
        // Routes the inner transport's attach hook to this wrapper's, so hooks set on the wrapper
        // still fire.
        m_inner->setAttachHook([this] { runAttachHook(); });
        return pass(m_inner->open(vendorId, productId, product));
    }
    void close() override { m_inner->close(); }
    bool attached() const override { return m_inner->attached(); }
    bool reset(int pauseMs) override { return pass(m_inner->reset(pauseMs)); }
    bool controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                    unsigned timeoutMs) override
    {
        return pass(m_inner->controlOut(setup, data, size, timeoutMs));
    }
    bool bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                  unsigned timeoutMs) override
    {
        // Counted before forwarding, so a test sees the count while the read is still blocked
        // inside the simulator.
        ++readsBegun;
        return pass(m_inner->bulkRead(pipe, buffer, size, transferred, timeoutMs));
    }
    bool halt(uint8_t pipe) override { return pass(m_inner->halt(pipe)); }

    // Atomic because the reader thread increments it while the test thread polls it.
    std::atomic<int> readsBegun{0};

private:
    bool pass(bool ok)
    {
        setStatus(m_inner->lastStatus(), m_inner->lastStatusText());
        return ok;
    }
    std::shared_ptr<UsbTransport> m_inner;
};

TEST_F(SimEngines, StoppingAFrameThatNeverTriggers)
{
    // The wrapper replaces the simulator as device transport, and the device is opened again
    // through it.
    auto reads = std::make_shared<ReadCounting>(sim);
    setDeviceTransport(reads);
    ASSERT_TRUE(OpenDevice());
    // A constant -1 V never reaches the 0 V level of a type 1 trigger, so no trigger comes.
    sim->setSource(0, std::make_shared<sim::DcSource>(-1));
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    engine.workingSetup() = frameSetup(1, 1000, 100);
    bool done = false;
    bool failed = false;
    const int readsBefore = reads->readsBegun;
    ASSERT_TRUE(engine.StartFrameAcquisition(false, [&](bool f) { failed = f, done = true; }));
    // The reader is waiting for the trigger reply, which never comes: only the stop's cancel
    // can end that read.
    const auto waitFrom = std::chrono::steady_clock::now();
    // Polls for up to 10 s until the reader has begun a bulk read.
    while (reads->readsBegun == readsBefore && std::chrono::steady_clock::now() - waitFrom < 10s)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(reads->readsBegun, readsBefore) << "the reader never began its reply read";
    EXPECT_FALSE(engine.reader().finished());
    const auto t0 = std::chrono::steady_clock::now();
    engine.StopFrameAcquisition();
    // Without the cancel the reply read would wait for ever. The bound leaves room for the
    // simulator's own trigger scan, which holds its lock and is slow in sanitizer builds.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
    EXPECT_TRUE(engine.reader().finished());
    ASSERT_TRUE(loop.runUntil([&] { return done; }, 1s));
    // A stopped frame completes as failed.
    EXPECT_TRUE(failed);
}

// Decoded recorder samples must equal the instrument's own samples from the recording start.
void expectStreamMatchesTruth(const Recorder& rec, const std::vector<uint16_t>& truth)
{
    // workingSetup is only reachable through a non-const recorder.
    TAdcStreamSetup unit = const_cast<Recorder&>(rec).workingSetup();
    const int n = unit.ChannelCount;
    for (int s = 0; s < 8; ++s) {
        unit.OffsetA[s] = unit.OffsetB[s] = 0;
        unit.GainA[s] = unit.GainB[s] = 1;
    }
    TStreamReadRequest q;
    q.Setup = &unit;
    q.FileHandle = rec.swapReadHandle();
    q.FileBytes = unit.StreamBytes;
    q.First = 0;
    q.Last = int32_t(unit.SampleCount);
    ASSERT_TRUE(ReadStreamBlock(q));
    const uint64_t first = rec.triggerOffset() * 2 / 3; // sample index of the recording start
    // Compares up to the decoded count or the truth's remaining whole steps, whichever is shorter,
    // and demands more than 1000 of them.
    const size_t usable = std::min<size_t>(q.OutCount, (truth.size() - first) / size_t(n));
    ASSERT_GT(usable, 1000u);
    for (size_t i = 0; i < usable; ++i)
        for (int s = 0; s < n; ++s) {
            const uint64_t j = first + i * size_t(n) + size_t(s);
            // Even-indexed truth words are compared on their top 12 bits (0xFFF0), odd ones on
            // their top 11 (0xFFE0).
            const uint16_t expected = truth[j] & ((j & 1) ? 0xFFE0 : 0xFFF0);
            ASSERT_EQ(q.OutValues[size_t(s) * q.OutCount + i], double(expected))
                << "step " << i << " slot " << s;
        }
}

TEST_F(SimEngines, RecorderTriggersOnOneThreeAndEightChannels)
{
    squareOn(50);
    for (int n : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(n) + " channels");
        // Slots 1 to 7 carry sines at 77, 154 and so on up to 539 Hz.
        for (int ch = 1; ch < 8; ++ch)
            sim->setSource(ch, std::make_shared<sim::SineSource>(1.5, 77.0 * ch));
        // A 4 MiB ring named per process, built afresh for each channel count.
        Recorder rec(deviceAcquisitionLink(), loop.dispatcher(),
                     "/rizud-test-sim-" + std::to_string(::getpid()), 1u << 22);
        TAdcStreamSetup& s = rec.workingSetup();
        s = TAdcStreamSetup{};
        const int range = RangeIndexFor(5);
        for (int i = 0; i < n; ++i)
            s.Enabled[i] = 1;
        for (int i = 0; i < 9; ++i)
            s.Range[i] = uint8_t(range);
        // Keeps the total at 200000 samples per second: 200000, about 66667 and 25000 Hz per slot.
        s.Rate = 200000.0 / n;
        s.WindowLength = 1000;
        s.TriggerType = 1;
        s.Edge = 1;
        s.TriggerChannel = 0;
        s.PreTrigger = 200;
        // Each converter gets its own 0 V level from the working calibration.
        s.LevelA = uint16_t(VoltsToCounts(workingCalibration(), Converter::A, range, 0, 0.0));
        s.LevelB = uint16_t(VoltsToCounts(workingCalibration(), Converter::B, range, 0, 0.0));
        bool done = false;
        RecorderStartError error = RecorderStartError::SharedMemoryNotCreated;
        ASSERT_EQ(rec.StartRecorder(
                      test::testFolder("sim-rec") + kSwapFileName, false,
                      [&](RecorderStartError e) { error = e, done = true; },
                      [&](uint64_t, uint32_t) { rec.allowNextRedraw(); }),
                  RecorderStartError::None);
        // Not asserted: after 600000 written bytes or 5 s the recording is stopped either way.
        loop.runUntil([&] { return rec.written() >= 600000; }, 5s);
        rec.StopRecorder();
        ASSERT_TRUE(loop.runUntil([&] { return done; }, 5s));
        EXPECT_EQ(error, RecorderStartError::None);
        ASSERT_TRUE(rec.triggerTaken());
        expectStreamMatchesTruth(rec, sim->firmware().streamTruth());
    }
}

TEST_F(SimEngines, RecorderDisconnectKeepsWhatArrived)
{
    sim->setSource(0, std::make_shared<sim::SineSource>(2, 100));
    // The unplug cuts a transfer part way: its first bytes still belong to the recording.
    const uint64_t unplugAt = 40 * 65536 + 1234;
    // The simulator drops off 1234 bytes past 40*65536.
    sim->setFault(sim::SimFault::DisconnectMidStream, unplugAt);
    Recorder rec(deviceAcquisitionLink(), loop.dispatcher(),
                 "/rizud-test-sim-" + std::to_string(::getpid()), 1u << 22);
    TAdcStreamSetup& s = rec.workingSetup();
    s.Enabled[0] = 1;
    s.Rate = 500000;
    s.TriggerChannel = 255;
    bool done = false;
    RecorderStartError error = RecorderStartError::None;
    ASSERT_EQ(rec.StartRecorder(test::testFolder("sim-disc") + kSwapFileName, false,
                                [&](RecorderStartError e) { error = e, done = true; }, {}),
              RecorderStartError::None);
    // The recording ends on its own through the fault, with no stop call.
    ASSERT_TRUE(loop.runUntil([&] { return done; }, 5s));
    EXPECT_EQ(error, RecorderStartError::DeviceReadFailed);
    EXPECT_EQ(rec.readerError(), static_cast<int>(UsbStatus::NoDevice));
    // Every byte up to the unplug, including the cut transfer's first bytes, is received and
    // written.
    EXPECT_EQ(rec.received(), unplugAt);
    EXPECT_EQ(rec.written(), rec.received());
    EXPECT_EQ(uint32_t(s.StreamBytes), rec.written());
    expectStreamMatchesTruth(rec, sim->firmware().streamTruth());
}

TEST_F(SimEngines, LogicPreviewSpeedMatchesThePulseRate)
{
    // 20 pulses per second, each 2.5 ms long: 2400 rpm by the two-revolution rule.
    sim->setSource(kLogicInput, std::make_shared<sim::SquareSource>(-2, 2, 20, 0.05));
    LogicPreview preview(deviceAcquisitionLink(), loop.dispatcher());
    TAdcLogicSetup& s = preview.setup();
    s.Range = uint8_t(RangeIndexFor(5));
    s.Rate = 200000;
    // 32768 samples at 200 kHz span 163.84 ms, enough for three or four pulses 50 ms apart and so
    // for at least two speed estimates.
    s.Length = 32768;
    s.PreTrigger = 1000;
    s.Edge = 1;
    s.TriggerType = 3;
    s.LogicThreshold = uint16_t(ThresholdToCounts(workingCalibration(), s.Range, 0.0));
    bool done = false;
    bool failed = true;
    ASSERT_TRUE(preview.start(false, [&](bool f) { failed = f, done = true; }));
    ASSERT_TRUE(loop.runUntil([&] { return done; }, 5s));
    ASSERT_FALSE(failed);
    const auto data = decodeLogicPreview(s, preview.buffer().data(), preview.buffer().size());
    ASSERT_EQ(data.state.size(), 32768u);
    EXPECT_EQ(data.state[1000], 1); // the trigger edge at the pre-trigger point
    // The fraction of set samples matches the 5 % duty within 2 percentage points.
    EXPECT_NEAR(double(data.setCount) / 32768, 0.05, 0.02);
    const auto speeds = estimateSpeed(data.state, s.Rate);
    ASSERT_GE(speeds.size(), 2u);
    // Each estimate must be within 0.5 % of 2400.
    for (double v : speeds)
        EXPECT_NEAR(v, 2400, 2400 * 0.005);
}

} // namespace
} // namespace rizud
