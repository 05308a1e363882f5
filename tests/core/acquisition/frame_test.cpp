/*
 * Tests the frame path of acquisition: the frame start address taken from the trigger reply, frame
 * samples decoded into per-channel time series, double-rate averaging and channel time shifts. It
 * also tests the swap-file frame store with its navigation and size limit, and how FrameReader
 * stops when the driver's read never returns. The stop tests drive a StuckReplyLink, whose reads
 * block until released, and poll its state with waitUntil.
 */
#include "acquisition/frame_engine.h"
#include "acquisition/frame_reader.h"
#include "acquisition/frame_store.h"
#include "acquisition/frame_view.h"
#include "base/bytes.h"
#include "fake_link.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace rizud {
namespace {

TEST(FrameStartAddress, HighByteChoice)
{
    struct Case {
        uint8_t reply[3];
        uint32_t offset;
        uint16_t mask;
        uint32_t start;
    };
    // Every expected start equals ((high byte << 8 | reply[0]) − offset) & mask. In the third
    // case, 0x12FC − 0x0C = 0x12F0; in the last, 0x0002 − 0x10 wraps to 0xFFF2, masked to 0xFFF0.
    const Case cases[] = {
        {{0x10, 0x12, 0x12}, 0x10, 65532, 0x1200}, // both copies agree
        {{0x10, 0x12, 0x13}, 0x10, 65532, 0x1300}, // low byte below 252: second copy
        {{0xFC, 0x12, 0x13}, 0x0C, 65532, 0x12F0}, // 252 and up: the first copy
        {{0xFF, 0x12, 0x13}, 0x00, 65534, 0x12FE}, // the mask clears the low bit
        {{0x02, 0x00, 0x00}, 0x10, 65532, 0xFFF0}, // wraps within 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameStartAddress(c.reply, c.offset, c.mask), c.start)
            << int(c.reply[0]) << " " << int(c.reply[1]) << " " << int(c.reply[2]);
}

TEST(FrameView, ConvertsSlotsWithTheirConvertersAndTimeZeroAtTrigger)
{
    TAdcFrameSetup s{};
    s.ChannelCount = 3;
    s.SlotCount = 4;
    s.SlotChannel[0] = 6;
    s.SlotChannel[1] = 1;
    s.SlotChannel[2] = 3;
    s.Rate = 1000;
    s.Length = 5;
    s.PreTrigger = 2;
    // Offsets differ per index, so the expectations show that calibration is picked by slot, not
    // by channel: slot 0 (channel 6) gets offset 0, and slot 2 (channel 3) gets 200.
    for (int i = 0; i < 8; ++i) {
        s.OffsetA[i] = 100 * i;
        s.GainA[i] = 1;
        s.OffsetB[i] = -100 * i;
        s.GainB[i] = 2;
    }
    // Big-endian words are interleaved by slot: sample i of slot k is word 4 × i + k and holds
    // 1000 × k + i.
    std::vector<uint8_t> samples(2 * 4 * 5);
    for (int i = 0; i < 5; ++i)
        for (int slot = 0; slot < 4; ++slot)
            writeBE16(&samples[2 * (4 * i + slot)], uint16_t(1000 * slot + i));
    ChannelConversions folds;
    folds[3].linear = true; // channel 3 in slot 2
    // The folded value is 10 × v + 1, applied after calibration, so slot 2's 2200 + i becomes
    // 22001 + 10i.
    folds[3].scale = {10, 1};
    const auto series = frameToSeries(s, samples.data(), samples.size(), folds);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].channel, 6);
    // At 1000 samples per second with 2 samples before the trigger, sample 0 is at −2 ms and
    // sample 2 at zero.
    EXPECT_DOUBLE_EQ(series[0].x[0], -0.002);
    EXPECT_DOUBLE_EQ(series[0].x[2], 0.0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(series[0].y[i], i + 0.0);                       // slot 0, converter A
        EXPECT_DOUBLE_EQ(series[1].y[i], (1000 + i) * 2.0 - 100);        // slot 1, converter B
        EXPECT_DOUBLE_EQ(series[2].y[i], 10 * ((2000 + i) + 200.0) + 1); // folded sensor
    }
    // A buffer shorter than the setup claims is decoded only as far as it goes.
    EXPECT_EQ(frameToSeries(s, samples.data(), 2 * 4 * 3, folds)[0].y.size(), 3u);
}

TEST(FrameView, DoubleRateAveragesNeighbours)
{
    TAdcFrameSetup s{};
    s.ChannelCount = 1;
    s.SlotCount = 1;
    // At double rate, the single channel's even samples come from converter A and its odd ones
    // from converter B, which is why OffsetB shows on 4, 12 and 20.
    s.DoubleRate = 1;
    s.Rate = 2000000;
    s.Length = 6;
    s.GainA[0] = 1;
    s.GainB[0] = 1;
    s.OffsetB[0] = 10; // converter B reads 10 higher
    const uint16_t counts[6] = {0, 4, 8, 12, 16, 20};
    std::vector<uint8_t> samples(12);
    for (int i = 0; i < 6; ++i)
        writeBE16(&samples[2 * i], counts[i]);
    const auto y = frameToSeries(s, samples.data(), samples.size(), ChannelConversions{})[0].y;
    // values 0, 14, 8, 22, 16, 30 -> averages 0, 7, 11, 15, 19, 23; points 0, 1 copy 2, 3.
    const double expected[6] = {11, 15, 11, 15, 19, 23};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(y[i], expected[i]) << i;
}

TEST(FrameView, TimeShiftsKeepRelativeOffsets)
{
    std::vector<FrameSeries> series(3);
    for (int k = 0; k < 3; ++k) {
        series[k].channel = k;
        series[k].x = {0.0, 0.001, 0.002};
        series[k].y = {1, 2, 3};
    }
    const double period = 0.001;
    // All three positive: each loses the smallest (3 ms), which leaves channel 0 unshifted.
    auto shiftsOf = [](std::initializer_list<double> ms) {
        ChannelConversions c;
        size_t ch = 0;
        for (double v : ms)
            c[ch++].xShiftMs = v;
        return c;
    };
    ApplyTimeShifts(series, period, shiftsOf({3, 5, 8}));
    EXPECT_EQ(series[0].x, (std::vector<double>{0.0, 0.001, 0.002}));
    EXPECT_NEAR(series[1].x[0], 0.002, 1e-12);
    EXPECT_NEAR(series[1].x[2], 0.004, 1e-12);
    EXPECT_NEAR(series[2].x[0], 0.005, 1e-12);

    // Shifts of opposite sign are applied as they are; tiny ones (under a period) are ignored.
    for (auto& s : series)
        s.x = {0.0, 0.001, 0.002};
    // Here nothing is subtracted: channel 1 moves by −2 ms and channel 2 by 3 ms, so channel 2's
    // 0.001 becomes 0.004.
    ApplyTimeShifts(series, period, shiftsOf({0.5, -2, 3}));
    EXPECT_EQ(series[0].x[0], 0.0);
    EXPECT_NEAR(series[1].x[0], -0.002, 1e-12);
    EXPECT_NEAR(series[2].x[1], 0.004, 1e-12);
}

TEST(FrameStore, FramesReadBackInAnyOrderWhileOlderFrameStaysShown)
{
    FrameStore store;
    ASSERT_TRUE(store.create(test::testFolder("frames") + kSwapFileName));
    FrameNavigation nav;
    std::vector<std::vector<uint8_t>> frames;
    auto add = [&](int k) {
        TAdcFrameSetup s{};
        s.ChannelCount = 1;
        s.SlotCount = 1;
        s.Rate = 1000;
        s.Length = 100 + 10 * k;
        s.FrameBytes = 2 * s.Length;
        // TriggerChannel tags frame k, so the setup that LoadFrame returns shows which frame came
        // back.
        s.TriggerChannel = uint8_t(k);
        std::vector<uint8_t> data(s.FrameBytes, uint8_t(k + 1));
        frames.push_back(data);
        return store.StoreFrame(s, data.data(), nav);
    };
    // While the newest frame is current, each store moves current to the new one, so after three
    // stores current is 3.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(add(k).showNewest);
    EXPECT_EQ(nav.current, 3u);
    nav.current = 2; // the user steps back
    for (int k = 3; k < 6; ++k) {
        const auto r = add(k);
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.showNewest);
    }
    EXPECT_EQ(nav.current, 2u);
    EXPECT_EQ(nav.count, 6u);
    // totalDuration is in days; multiplied by 86400 it is the samples over the rate, 750 / 1000 =
    // 0.75 s.
    EXPECT_NEAR(store.totalDuration() * 86400, (100 + 110 + 120 + 130 + 140 + 150) / 1000.0, 1e-9);
    // Indices count from 1 and can be read in any order; 0 and 7, one past the six stored, are
    // refused.
    for (uint32_t k : {5u, 1u, 6u, 3u, 2u, 4u}) {
        TAdcFrameSetup s{};
        std::vector<uint8_t> data;
        ASSERT_TRUE(store.LoadFrame(k, s, data)) << k;
        EXPECT_EQ(s.TriggerChannel, k - 1);
        EXPECT_EQ(data, frames[k - 1]);
    }
    TAdcFrameSetup s{};
    std::vector<uint8_t> data;
    EXPECT_FALSE(store.LoadFrame(7, s, data));
    EXPECT_FALSE(store.LoadFrame(0, s, data));
}

TEST(FrameStore, AFrameThatWouldPassTheSizeLimitIsRefusedAndTheStoredOnesStay)
{
    FrameStore store;
    const std::string path = test::testFolder("frames_limit") + kSwapFileName;
    ASSERT_TRUE(store.create(path));
    EXPECT_EQ(store.sizeLimit(), 4227858432ULL);
    TAdcFrameSetup s{};
    s.ChannelCount = 1;
    s.SlotCount = 1;
    s.Rate = 1000;
    s.Length = 100;
    s.FrameBytes = 200;
    // A stored frame takes its setup record plus its samples, as the file size check below
    // confirms.
    const uint64_t frameBytes = sizeof s + s.FrameBytes;
    // Room for exactly two frames: the limit itself may be reached, not passed.
    store.setSizeLimit(2 * frameBytes);
    std::vector<uint8_t> data(s.FrameBytes, 7);
    FrameNavigation nav;
    EXPECT_TRUE(store.StoreFrame(s, data.data(), nav).ok);
    EXPECT_TRUE(store.StoreFrame(s, data.data(), nav).ok);
    // The third frame is refused, and the count, the current frame, the index and the file all
    // stay as they were after two.
    EXPECT_FALSE(store.StoreFrame(s, data.data(), nav).ok);
    EXPECT_EQ(nav.count, 2u);
    EXPECT_EQ(nav.current, 2u);
    EXPECT_EQ(store.index().size(), 2u);
    EXPECT_EQ(store.file().size(), 2 * frameBytes);
    TAdcFrameSetup back{};
    std::vector<uint8_t> samples;
    EXPECT_TRUE(store.LoadFrame(2, back, samples));
    EXPECT_EQ(samples, data);
}

// A driver whose cancel never completes: the trigger reply read returns only when released.
class StuckReplyLink : public test::FakeStreamLink {
public:
    // Ignores cancelBulkRead: only release() ends the wait, and the read then fails with nothing
    // received.
    bool readBulk(uint8_t*, size_t, unsigned, size_t& received) override
    {
        received = 0;
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_wake.wait(lock, [&] { return m_released; });
        m_returned = true;
        return false;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }
    bool waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    bool returned()
    {
        std::lock_guard lock(m_mutex);
        return m_returned;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_waiting = false;
    bool m_released = false;
    bool m_returned = false;
};

// Polls cond every 2 ms for up to 5 s and returns its last value, so a condition that never holds
// fails the test instead of hanging it.
bool waitUntil(const std::function<bool()>& cond)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cond() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return cond();
}

// A minimal 64-byte frame plan, enough for the reader to start a run on the link.
FrameReadPlan replyPlan()
{
    FrameReadPlan plan;
    plan.command = {0x07, 0, 0, 0, 0x0B};
    plan.frameBytes = 64;
    return plan;
}

TEST(FrameReaderStop, AThreadStuckInTheDriverHoldsTheStopOnlyForTheStopWait)
{
    using namespace std::chrono_literals;
    StuckReplyLink link;
    EventLoop loop;
    FrameReader reader(link, loop.dispatcher());
    reader.setStopWait(200ms);
    bool done = false;
    bool failed = false;
    ASSERT_TRUE(reader.start(replyPlan(), [&](bool f) { failed = f, done = true; }));
    ASSERT_TRUE(waitUntil([&] { return link.waiting(); }));

    const auto t0 = std::chrono::steady_clock::now();
    // stop() gives up after the 200 ms stop wait and reports false, leaving the stuck run neither
    // finished nor marked as stopping.
    EXPECT_FALSE(reader.stop());
    const auto held = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(held, 200ms);
    EXPECT_LT(held, 1500ms);
    EXPECT_FALSE(reader.finished());
    EXPECT_FALSE(reader.stopRequested());
    EXPECT_FALSE(reader.start(replyPlan(), {})) << "a second thread beside the stuck one";

    // Once the driver lets go, the run ends as a failure and the reader is usable again.
    link.release();
    ASSERT_TRUE(loop.runUntil([&] { return done; }, 5s));
    EXPECT_TRUE(failed);
    done = false;
    // The link stays released, so this run's read fails at once; only the fact that the run
    // completes is checked.
    EXPECT_TRUE(reader.start(replyPlan(), [&](bool f) { failed = f, done = true; }));
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5s));
}

TEST(FrameReaderStop, AReaderDestroyedWhileItsThreadIsStuckReturnsAndDropsTheCompletion)
{
    using namespace std::chrono_literals;
    StuckReplyLink link; // outlives the thread, as the process-wide link does
    EventLoop loop;
    bool done = false;
    auto reader = std::make_unique<FrameReader>(link, loop.dispatcher());
    reader->setStopWait(100ms);
    ASSERT_TRUE(reader->start(replyPlan(), [&](bool) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return link.waiting(); }));
    const auto t0 = std::chrono::steady_clock::now();
    // Destruction must return well before the stuck thread does, bounded here by 1.5 s.
    reader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);

    // The thread finishes on its own state (the sanitizer build sees any use of the reader).
    link.release();
    ASSERT_TRUE(waitUntil([&] { return link.returned(); }));
    // returned is set just before readBulk returns, so this pause lets the thread finish and post
    // anything before the loop is pumped.
    std::this_thread::sleep_for(50ms);
    loop.processEvents();
    EXPECT_FALSE(done);
}

} // namespace
} // namespace rizud
