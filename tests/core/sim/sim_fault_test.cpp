/*
 * Drives the device layer against the simulator with injected faults: no attach, a stalled pipe, a
 * short read, a failed send and an unplug during a stream. Each test checks that calls fail in
 * time and set a status and an error text, and that calibration falls back to the built-in tables.
 * SimFixture installs the simulator as the process-wide transport before each test and removes it
 * after.
 */
#include "device/calibration.h"
#include "sim_fixture.h"

#include <chrono>
#include <future>
#include <thread>

using namespace rizud;
using rizud::test::SimFixture;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds elapsed since t0, as a double so fractions count.
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

TAdcStreamSetup oneChannelStream()
{
    // Value-initialised so every channel but the first is off.
    TAdcStreamSetup s{};
    s.Enabled[0] = 1;
    s.Rate = 100000;
    return s;
}

} // namespace

TEST_F(SimFixture, NoAttachGivesUpAfterTheAttachWait)
{
    sim->setFault(sim::SimFault::NoAttach);
    const auto t0 = Clock::now();
    EXPECT_FALSE(OpenDevice());
    EXPECT_LT(msSince(t0), kAttachWaitMs + 300);
    EXPECT_FALSE(deviceErrorText().empty());
    // Nothing attached: every call fails with a text, the calibration falls back.
    EXPECT_FALSE(SendCommand(calibrationReadCommand()));
    EXPECT_FALSE(deviceErrorText().empty());
    // ReadCalibration returns true here, when the fallback tables are used; the fixture's open
    // expects false when the simulator's own record is read.
    EXPECT_TRUE(ReadCalibration());
    EXPECT_TRUE(calibrationReadFailed());
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());
}

TEST_F(SimFixture, StalledPipeTimesOut)
{
    open();
    sim->setFault(sim::SimFault::Stall);
    ASSERT_TRUE(SendCommand(calibrationReadCommand()));
    std::vector<uint8_t> buffer(2480);
    const auto t0 = Clock::now();
    // The 200 ms timeout is checked from both sides: at least 190 ms and under 600 ms.
    EXPECT_FALSE(ReadPipe(buffer.data(), buffer.size(), 200));
    const double ms = msSince(t0);
    EXPECT_GE(ms, 190);
    EXPECT_LT(ms, 600);
    EXPECT_EQ(deviceStatus(), int(UsbStatus::Timeout));
    EXPECT_FALSE(deviceErrorText().empty());
    // A stalled memory read ends at its first block.
    EXPECT_FALSE(ReadDeviceMemory(buffer.data(), 1000, 0, MemoryReadMode::Simple));
}

TEST_F(SimFixture, ShortReadFailsTheCalibrationRead)
{
    open();
    sim->setFault(sim::SimFault::ShortRead);
    EXPECT_TRUE(ReadCalibration());
    EXPECT_TRUE(calibrationReadFailed());
    EXPECT_TRUE(calibrationDefaultsUsed());
    EXPECT_EQ(deviceStatus(), int(UsbStatus::ShortTransfer));
}

TEST_F(SimFixture, FailedSendAndDetachedDevice)
{
    open();
    sim->setFault(sim::SimFault::FailSend);
    TAdcFrameSetup s{};
    s.Rate = 10000;
    s.Length = 100;
    EXPECT_FALSE(SendCommand(BuildFrameCommand(s, false)));
    EXPECT_FALSE(deviceErrorText().empty());
    // The cache keeps what the instrument really holds.
    EXPECT_EQ(configCache().threshold, 0xC000);

    sim->setFault(sim::SimFault::None);
    // Faults are cleared first so that only the detach is being tested.
    sim->detach();
    EXPECT_FALSE(DeviceAttached());
    EXPECT_FALSE(SendCommand(BuildFrameCommand(s, false)));
    EXPECT_EQ(deviceStatus(), int(UsbStatus::NotAttached));
    EXPECT_FALSE(ResetDevice(0));
}

TEST_F(SimFixture, DisconnectInTheMiddleOfAStream)
{
    open();
    sim->setFault(sim::SimFault::DisconnectMidStream, 5000);
    auto s = oneChannelStream();
    ASSERT_TRUE(SendCommand(BuildStreamCommand(s, false)));
    std::vector<uint8_t> block(2048);
    // Two full 2048-byte blocks arrive before the unplug at 5000 bytes, so the third read gets
    // only 5000 − 4096 = 904.
    EXPECT_TRUE(ReadPipe(block.data(), block.size(), 500));
    EXPECT_TRUE(ReadPipe(block.data(), block.size(), 500));
    size_t received = 0;
    EXPECT_FALSE(ReadPipe(block.data(), block.size(), 500, &received));
    EXPECT_EQ(received, 5000u - 2 * 2048); // what arrived before the unplug is reported
    EXPECT_EQ(deviceStatus(), int(UsbStatus::NoDevice));
    EXPECT_FALSE(ReadPipe(block.data(), block.size(), 500, &received));
    // Once unplugged, a further read gets nothing.
    EXPECT_EQ(received, 0u);
    EXPECT_FALSE(DeviceAttached());
}

TEST_F(SimFixture, HaltCancelsAReadWithoutTimeout)
{
    open();
    // A trigger level the flat input never reaches: the instrument waits for ever.
    TAdcFrameSetup s{};
    s.Enabled[0] = 1;
    s.Rate = 100000;
    s.Length = 100;
    s.PreTrigger = 10;
    s.TriggerType = uint8_t(AdcTrigger::Level);
    s.Edge = 1;
    s.TriggerLevel = 60000;
    ASSERT_TRUE(SendCommand(BuildFrameCommand(s, false)));
    // With a timeout of 0 the read is still pending 50 ms later, so it is waiting rather than
    // timing out.
    auto reader = std::async(std::launch::async, [] {
        uint8_t reply[3];
        return ReadPipe(reply, 3, 0);
    });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    const auto t0 = Clock::now();
    // HaltPipe must end the pending read, with a false result, well inside 500 ms.
    ASSERT_TRUE(HaltPipe());
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(500)), std::future_status::ready);
    EXPECT_FALSE(reader.get());
    EXPECT_LT(msSince(t0), 500);
    // The stop sequence then resets the instrument.
    EXPECT_TRUE(ResetDevice(10));
}
