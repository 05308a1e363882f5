/*
 * Checks how the program opens an instrument. The simulator kind installs a simulated transport
 * and answers with the simulator's calibration record. An identity that finds no USB instrument
 * fails within the attach wait and falls back to the built-in tables. An InstrumentSession closes
 * the instrument and removes the transport when it goes out of scope.
 */
#include "device/calibration.h"
#include "sim/firmware.h"
#include "sim/instrument.h"
#include "sim/sim_transport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace rizud;

TEST(OpenInstrument, SimulatorAnswersWithItsCalibration)
{
    DeviceSettings settings;
    settings.kind = DeviceKind::Simulator;
    // Prefilled so the test shows a successful open clears the error text.
    std::string error = "stale";
    InstrumentInfo info;
    ASSERT_TRUE(openInstrument(settings, error, &info));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(info.answered);
    EXPECT_TRUE(info.simulated);
    EXPECT_EQ(info.product, kDefaultProduct);
    EXPECT_EQ(info.calibrationId, sim::simulatorCalibration().RecordId);
    EXPECT_FALSE(info.defaultsUsed);
    ASSERT_NE(installedSimulator(), nullptr);
    EXPECT_TRUE(DeviceAttached());
    // Clearing the transport removes the installed simulator, so the next test starts without one.
    setDeviceTransport(nullptr);
    EXPECT_EQ(installedSimulator(), nullptr);
}

TEST(OpenInstrument, NoUsbInstrumentFallsBackWithinTheAttachWait)
{
    DeviceSettings settings;
    settings.identity = {0xFFFE, 0xFFFD, "nobody"};
    std::string error;
    InstrumentInfo info;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(openInstrument(settings, error, &info));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(info.answered);
    EXPECT_TRUE(info.defaultsUsed);
    EXPECT_TRUE(calibrationReadFailed());
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());
    EXPECT_EQ(installedSimulator(), nullptr);
    setDeviceTransport(nullptr);
}

TEST(InstrumentSession, ClosesTheInstrumentAndRemovesTheTransportAtItsEnd)
{
    DeviceSettings settings;
    settings.kind = DeviceKind::Simulator;
    std::string error;
    {
        InstrumentSession session;
        ASSERT_TRUE(session.open(settings, error));
        ASSERT_NE(installedSimulator(), nullptr);
        EXPECT_TRUE(DeviceAttached());
    }
    EXPECT_FALSE(DeviceAttached());
    EXPECT_EQ(installedSimulator(), nullptr);
}
