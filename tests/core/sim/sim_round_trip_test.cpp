/*
 * Round-trips signals through the simulated instrument and checks what the device API returns.
 * Each test sets signal sources on the simulator, calls open(), builds a frame, logic or stream
 * setup, and acquires it. It then compares the bytes with the firmware model's ground truth
 * (lastFrame, streamTruth), or decodes them through the calibration and compares them with the
 * source voltages. Fields such as SlotCount, SlotChannel, the gains and offsets, TriggerOffset,
 * FrameBytes and TransferBytes are only read after acquireFrame or a Build*Command call, so the
 * tests depend on those calls filling them in. The real-time test switches the simulator mode
 * before open().
 */
#include "device/calibration.h"
#include "device/command_encoding.h"
#include "sim/firmware.h"
#include "sim_fixture.h"

#include <chrono>
#include <cmath>

using namespace rizud;
using rizud::test::SimFixture;

namespace {

// Enables all eight channels at one range index with the given rate and length, and sets
// TriggerChannel to 255 rather than to a channel index 0 to 7.
TAdcFrameSetup allChannels(int range, double rate, uint32_t length)
{
    TAdcFrameSetup s{};
    for (int ch = 0; ch < 8; ++ch) {
        s.Enabled[ch] = 1;
        s.Range[ch] = static_cast<uint8_t>(range);
    }
    s.Rate = rate;
    s.Length = length;
    s.TriggerChannel = 255;
    return s;
}

} // namespace

TEST_F(SimFixture, DcLevelOnEveryChannelAndRangeReadsBackWithinOneCount)
{
    open();
    for (int range = 0; range < 8; ++range) {
        SCOPED_TRACE(range);
        const double fs = kRangeFullScale[range];
        for (int ch = 0; ch < 8; ++ch)
            sim->setSource(ch, std::make_shared<sim::DcSource>(fs * (ch - 3.5) / 4));
        // Acquires each setting twice, with acquireFrame's flag off and then on.
        for (bool compare : {false, true}) {
            auto s = allChannels(range, 20000, 200);
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(acquireFrame(s, compare, bytes)) << deviceErrorText();
            // Words are interleaved by slot, so sample i of a slot sits at word i * SlotCount +
            // slot.
            const int e = s.SlotCount;
            for (int slot = 0; slot < s.ChannelCount; ++slot) {
                const int ch = s.SlotChannel[slot];
                // Odd slots decode with the B gain and offset, even slots with the A ones.
                const bool b = slot % 2;
                const double gain = b ? s.GainB[slot] : s.GainA[slot];
                const double offset = b ? s.OffsetB[slot] : s.OffsetA[slot];
                // Checks every 37th sample: for a length of 200 that is samples 0, 37, ..., 185.
                for (uint32_t i = 0; i < s.Length; i += 37) {
                    const double v = offset + gain * frameWord(bytes, i * e + slot);
                    // The tolerance of one count is expressed in volts, since gain is volts per
                    // count.
                    ASSERT_LE(std::fabs(v - fs * (ch - 3.5) / 4), gain) << ch;
                }
            }
        }
    }
}

TEST_F(SimFixture, TriggeredFramesStartWhereTheProgramLooksForThem)
{
    open();
    sim->setSource(1, std::make_shared<sim::SineSource>(3.0, 1000.0));
    sim->setSource(2, std::make_shared<sim::DcSource>(1.0));
    const auto& cal = workingCalibration();
    struct Case {
        std::vector<int> channels;
        double rate;
        uint32_t length, pre;
        uint8_t edge;
    };
    // Small frames in both converter modes, and frames spread over several pages.
    const Case cases[] = {
        {{1}, 100000, 1000, 100, 1},     {{1, 2}, 200000, 2000, 300, 0},
        {{1, 2, 5}, 100000, 500, 50, 1}, {{1}, 400000, 100000, 1000, 1},
        {{1}, 1500000, 100000, 500, 0},  {{0, 1, 2, 3, 4}, 100000, 20000, 2000, 1},
    };
    for (int repeat = 0; repeat < 2; ++repeat) { // new start addresses each time
        for (const auto& c : cases) {
            // Labels each case by channel count and length: {1, 2} with 2000 samples shows as
            // 4000.
            SCOPED_TRACE(c.channels.size() * 1000 + c.length);
            TAdcFrameSetup s{};
            for (int ch : c.channels) {
                s.Enabled[ch] = 1;
                s.Range[ch] = 6;
            }
            s.Rate = c.rate;
            s.Length = c.length;
            s.PreTrigger = c.pre;
            s.TriggerType = uint8_t(AdcTrigger::Level);
            s.Edge = c.edge;
            s.TriggerChannel = 1;
            // Converts a 0.5 V level to counts through the working calibration for converter A,
            // range 6, channel 1 (the trigger channel).
            s.TriggerLevel = static_cast<uint16_t>(VoltsToCounts(cal, Converter::A, 6, 1, 0.5));
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(acquireFrame(s, true, bytes)) << deviceErrorText();
            const auto& truth = sim->firmware().lastFrame();
            // Two bytes per word, so the byte count must be exactly twice the model's word count.
            ASSERT_EQ(truth.words.size() * 2, bytes.size());
            for (size_t i = 0; i < truth.words.size(); ++i)
                ASSERT_EQ(frameWord(bytes, i), truth.words[i]) << i;
            // The trigger channel is slot 0; the crossing sits at the pre-trigger sample.
            const int step = s.DoubleRate ? 1 : s.SlotCount;
            const int before = frameWord(bytes, (s.PreTrigger - 1) * step);
            const int at = frameWord(bytes, s.PreTrigger * step);
            // A rising edge needs before <= level < at; a falling edge needs the mirror image.
            if (c.edge)
                EXPECT_TRUE(before <= s.TriggerLevel && at > s.TriggerLevel);
            else
                EXPECT_TRUE(before >= s.TriggerLevel && at < s.TriggerLevel);
        }
    }
}

TEST_F(SimFixture, TriggerAddressWithAStaleHighByte)
{
    open();
    // Makes the simulator present the trigger address with a possibly stale high byte.
    sim->setAddressRace(true);
    sim->setSource(0, std::make_shared<sim::SineSource>(3.0, 2000.0));
    // 64 frames walk the address's low byte over every multiple of 4, 252 included.
    int highLow = 0;
    for (int k = 0; k < 64; ++k) {
        TAdcFrameSetup s{};
        s.Enabled[0] = 1;
        s.Range[0] = 6;
        s.Rate = 100000;
        s.Length = 200;
        s.PreTrigger = 20;
        s.TriggerType = uint8_t(AdcTrigger::Level);
        s.Edge = 1;
        s.TriggerLevel =
            static_cast<uint16_t>(VoltsToCounts(workingCalibration(), Converter::A, 6, 0, 0.0));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(acquireFrame(s, true, bytes)) << deviceErrorText();
        const auto& truth = sim->firmware().lastFrame();
        // Counts frames whose trigger address has a low byte of 252 or above.
        highLow += ((truth.startAddress + s.TriggerOffset) & 0xFF) >= 252;
        for (size_t i = 0; i < truth.words.size(); ++i)
            ASSERT_EQ(frameWord(bytes, i), truth.words[i]) << k << " " << i;
    }
    // Without at least one frame in that window, the byte comparisons above would not have
    // exercised the stale-byte case.
    EXPECT_GT(highLow, 0);
}

TEST_F(SimFixture, DifferentialAndLogicTriggers)
{
    open();
    // A square wave on channel 0 and on the logic input.
    auto square = std::make_shared<sim::SquareSource>(0.0, 4.0, 500.0);
    sim->setSource(0, square);
    sim->setSource(8, square);
    const auto& cal = workingCalibration();

    TAdcFrameSetup d{};
    d.Enabled[0] = 1;
    d.Range[0] = 6;
    d.Rate = 100000;
    d.Length = 1000;
    d.PreTrigger = 200;
    d.TriggerType = uint8_t(AdcTrigger::Differential);
    d.Edge = 0; // the falling step
    d.TriggerChannel = 0;
    // For the differential trigger, the level is a step size: 2 V converted by DeltaToCounts. The
    // square's 0 V to 4 V step exceeds it.
    d.TriggerLevel = static_cast<uint16_t>(DeltaToCounts(cal, Converter::A, 6, 0, 2.0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(acquireFrame(d, false, bytes)) << deviceErrorText();
    // Unary plus promotes the fields to int, so the falling step (previous sample minus the
    // pre-trigger sample) is computed and compared as a signed integer.
    EXPECT_GT(frameWord(bytes, +d.PreTrigger - 1) - frameWord(bytes, +d.PreTrigger),
              +d.TriggerLevel);

    // Copies the differential setup and switches it to a rising logic trigger at a 2 V threshold.
    // Channel 0 still records the same square as the logic input.
    TAdcFrameSetup l = d;
    l.TriggerType = uint8_t(AdcTrigger::Logic);
    l.Edge = 1;
    l.TriggerLevel = static_cast<uint16_t>(ThresholdToCounts(cal, 0, 2.0));
    ASSERT_TRUE(acquireFrame(l, true, bytes)) << deviceErrorText();
    // Across the trigger sample, channel 0 must step from the square's low level to its high
    // level, within 10 mV each.
    const double low = CountsToVolts(cal, Converter::A, 6, 0, frameWord(bytes, l.PreTrigger - 1));
    const double high = CountsToVolts(cal, Converter::A, 6, 0, frameWord(bytes, l.PreTrigger));
    EXPECT_NEAR(low, 0.0, 0.01);
    EXPECT_NEAR(high, 4.0, 0.01);
}

TEST_F(SimFixture, LogicFrameComparatorFollowsTheThreshold)
{
    open();
    // A ramp on the logic input, so the comparator output switches as the input crosses each
    // threshold.
    sim->setSource(8, std::make_shared<sim::RampSource>(-3.0, 3.0, 50.0));
    const auto& cal = workingCalibration();
    // Eight acquisitions move the start address around, once below the offset (page 0xFF).
    for (int k = 0; k < 8; ++k) {
        TAdcLogicSetup s{};
        s.Range = 6;
        s.Rate = 100000;
        s.Length = 4000;
        s.PreTrigger = 2000;
        // The fourth acquisition (k == 3) is untriggered with type 0; the others use type 3.
        s.TriggerType = k == 3 ? 0 : 3;
        s.Edge = 1;
        // Lowers the threshold 0.2 V per acquisition: from 0.7 V at k = 0 down to -0.7 V at k = 7.
        s.LogicThreshold = static_cast<uint16_t>(ThresholdToCounts(cal, 6, 0.7 - 0.2 * k));
        const auto command = BuildLogicCommand(s, true);
        uint8_t reply[2];
        ASSERT_TRUE(SendCommand(command));
        // The logic command answers with a two-byte little-endian address, read with a 1000 ms
        // limit.
        ASSERT_TRUE(ReadPipe(reply, 2, 1000));
        std::vector<uint8_t> bytes(s.FrameBytes);
        if (s.TriggerType) {
            // The subtraction can wrap below zero; masking to 24 bits turns that into page 0xFF.
            // For example, a reply of 0x0010 minus an offset of 0x0030 gives 0xFFFFFFE0, which
            // reads from 0x00FFFFE0.
            const uint32_t start = uint32_t(reply[0] | (reply[1] << 8)) - s.TriggerOffset;
            ASSERT_TRUE(ReadDeviceMemory(bytes.data(), s.FrameBytes,
                                         (start & 0xFF0000) | (start & 0xFFFF),
                                         MemoryReadMode::Simple));
        } else {
            // The untriggered frame is read from address 0 in WithinPage mode.
            ASSERT_TRUE(
                ReadDeviceMemory(bytes.data(), s.FrameBytes, 0, MemoryReadMode::WithinPage));
        }
        int switches = 0;
        for (uint32_t i = 0; i < s.Length; ++i) {
            const uint16_t w = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            ASSERT_EQ(w, sim->firmware().lastFrame().words[i]);
            // Bit 0 is set exactly when the input is above the threshold.
            ASSERT_EQ(w & 1, (w & 0xFFFE) > (+s.LogicThreshold & 0xFFFE) ? 1 : 0) << i;
            // Counts changes of the comparator bit between neighbouring samples; the ramp must
            // cross the threshold at least once per frame.
            if (i > 0 && (w & 1) != (bytes[2 * i - 2] & 1))
                ++switches;
        }
        EXPECT_GT(switches, 0);
        if (s.TriggerType) {
            // A triggered frame must show the comparator going from low to high exactly at the
            // pre-trigger sample.
            EXPECT_EQ(bytes[2 * (+s.PreTrigger - 1)] & 1, 0);
            EXPECT_EQ(bytes[2 * +s.PreTrigger] & 1, 1);
        }
    }
}

TEST_F(SimFixture, StreamDecodesToTheSourceCounts)
{
    open();
    sim->setSource(1, std::make_shared<sim::SineSource>(4.0, 300.0));
    sim->setSource(4, std::make_shared<sim::RampSource>(-1.5, 1.5, 70.0));
    sim->setSource(6, std::make_shared<sim::DcSource>(-0.25));
    sim->setSource(8, std::make_shared<sim::SquareSource>(0.0, 5.0, 200.0));
    TAdcStreamSetup s{};
    s.Enabled[1] = s.Enabled[4] = s.Enabled[6] = 1;
    s.Range[1] = s.Range[4] = s.Range[6] = 6;
    // The logic input (index 8) gets a range too, although it is not enabled as a channel.
    s.Range[8] = 6;
    s.Rate = 20000;
    s.LogicThreshold = static_cast<uint16_t>(ThresholdToCounts(workingCalibration(), 6, 2.5));
    const auto command = BuildStreamCommand(s, false);
    ASSERT_TRUE(SendCommand(command));
    // Collects three full transfers of the stream.
    std::vector<uint8_t> stream(3 * s.TransferBytes);
    for (int block = 0; block < 3; ++block)
        ASSERT_TRUE(ReadPipe(stream.data() + block * s.TransferBytes, s.TransferBytes, 2000));

    const auto& truth = sim->firmware().streamTruth();
    // Pair k reads up to byte 3k + 4, and subtracting 2 keeps the last pair inside the buffer. For
    // example, 6144 bytes give 2047 pairs, and the last one reads byte 6142.
    const size_t pairs = (stream.size() - 2) / 3;
    ASSERT_GE(truth.size(), 2 * pairs);
    const int n = s.ChannelCount;
    int logicHigh = 0;
    for (size_t k = 0; k < pairs; ++k) {
        const uint16_t a =
            static_cast<uint16_t>(stream[3 * k] * 256 + (stream[3 * k + 4] * 16 % 256));
        const uint16_t b =
            static_cast<uint16_t>(stream[3 * k + 2] * 256 + (stream[3 * k + 4] & 0xF0));
        ASSERT_EQ(a, truth[2 * k]) << k;
        ASSERT_EQ(b, truth[2 * k + 1]) << k;
        // Bit 4 of B carries the logic input; it is masked off (b & 0xFFE0) before B is decoded as
        // counts.
        logicHigh += (b >> 4) & 1;
        // Sample j = 2k (A) and 2k + 1 (B) in slot order; both taken at the pair's time.
        const double t = k / (n * s.Rate / 2);
        for (int half = 0; half < 2; ++half) {
            const size_t j = 2 * k + half;
            const int slot = static_cast<int>(j % n);
            const int ch = s.SlotChannel[slot];
            const uint16_t counts = half ? uint16_t(b & 0xFFE0) : a;
            const double v = half ? s.OffsetB[slot] + s.GainB[slot] * counts
                                  : s.OffsetA[slot] + s.GainA[slot] * counts;
            // Rebuilds each source with the same parameters it was given to get the expected
            // voltage at time t.
            double expected = ch == 6   ? -0.25
                              : ch == 1 ? sim::SineSource(4.0, 300.0).voltageAt(t)
                                        : sim::RampSource(-1.5, 1.5, 70.0).voltageAt(t);
            const double gain = half ? s.GainB[slot] : s.GainA[slot];
            // Allows 33 counts, converted to volts with the slot's gain.
            ASSERT_LE(std::fabs(v - expected), 33 * gain) << k << " " << ch;
        }
    }
    // The logic square is high half of the time.
    EXPECT_NEAR(double(logicHigh) / pairs, 0.5, 0.05);
}

TEST_F(SimFixture, RealTimeStreamAndFramesTakeTheirTime)
{
    // Real time must be set before open().
    sim->setRealTime(true);
    open();
    auto elapsedMs = [](std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    TAdcStreamSetup s{};
    s.Enabled[0] = 1;
    s.Rate = 10000; // 15000 bytes per second
    ASSERT_TRUE(SendCommand(BuildStreamCommand(s, false)));
    // At 15000 bytes per second, one 2048-byte transfer takes about 137 ms, which lies between the
    // 100 ms and 600 ms bounds.
    ASSERT_EQ(+s.TransferBytes, 2048u);
    auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> block(s.TransferBytes);
    ASSERT_TRUE(ReadPipe(block.data(), block.size(), 2000));
    EXPECT_GT(elapsedMs(t0), 100);
    EXPECT_LT(elapsedMs(t0), 600);

    // A free-running frame of 2000 samples at 20 kHz answers after about 100 ms.
    TAdcFrameSetup f{};
    f.Enabled[0] = 1;
    f.Rate = 20000;
    f.Length = 2000;
    t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(acquireFrame(f, false, bytes));
    // 2000 samples at 20 kHz take 100 ms; the lower bound leaves 10 ms of timing slack.
    EXPECT_GT(elapsedMs(t0), 90);
    EXPECT_LT(elapsedMs(t0), 600);
}

TEST_F(SimFixture, CalibrationRecordOfItsOwnErasedOrNaN)
{
    open();
    const auto own = sim::simulatorCalibration();
    // After open(), the record in use is the simulator's own, and its tables differ from the
    // built-in ones.
    EXPECT_EQ(currentCalibrationRecord().RecordId, own.RecordId);
    EXPECT_EQ(currentCalibrationRecord().RecordDate, own.RecordDate);
    EXPECT_NE(workingCalibration().GainA[0][0], builtInCalibrationTables().GainA[0][0]);

    // An erased record still reads successfully and is not a failure: the working tables fall back
    // to the built-in ones under a different record ID.
    sim->setErasedCalibration(true);
    EXPECT_TRUE(ReadCalibration());
    EXPECT_FALSE(calibrationReadFailed());
    EXPECT_NE(currentCalibrationRecord().RecordId, own.RecordId);
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());

    sim->setErasedCalibration(false);
    auto nan = own;
    // A single NaN gain makes the reader use the defaults, while the record keeps its signature.
    nan.tables.GainA[0][0] = std::nan("");
    sim->firmware().setCalibration(nan);
    EXPECT_TRUE(ReadCalibration());
    EXPECT_TRUE(calibrationDefaultsUsed());
    EXPECT_EQ(currentCalibrationRecord().Signature, "RI Zud");
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());
}
