#pragma once
// The simulator installed as the process-wide instrument, plus the program-side steps of
// reading a frame, a logic frame and the stream.

#include "device/command_builder.h"
#include "device/device_link.h"
#include "device/trigger_address.h"
#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <gtest/gtest.h>

namespace rizud::test {

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_shared<sim::SimTransport>();
        sim->setRealTime(false);
        setDeviceTransport(sim);
        setDeviceIdentity({0x1209, 0x0001, "RiZud ADC"});
    }
    void TearDown() override { setDeviceTransport(nullptr); }

    void open()
    {
        ASSERT_TRUE(OpenDevice());
        ASSERT_FALSE(ReadCalibration()); // the simulator's own record is used
    }

    // Frame reader: send, wait for the trigger address, read the frame back.
    bool acquireFrame(TAdcFrameSetup& s, bool compare, std::vector<uint8_t>& bytes)
    {
        const auto command = BuildFrameCommand(s, compare);
        uint8_t reply[3];
        if (!SendCommand(command) || !ReadPipe(reply, 3, 1000))
            return false;
        bytes.assign(s.FrameBytes, 0);
        if (s.TriggerType == uint8_t(AdcTrigger::None))
            return ReadDeviceMemory(bytes.data(), s.FrameBytes, 0, MemoryReadMode::PageWise);
        const uint16_t address = triggerAddress(reply);
        const uint16_t start = static_cast<uint16_t>((address - s.TriggerOffset) & s.AddressMask);
        return ReadDeviceMemory(bytes.data(), s.FrameBytes, start,
                                MemoryReadMode::TriggeredMultiPage);
    }

    static uint16_t frameWord(const std::vector<uint8_t>& bytes, size_t index)
    {
        return static_cast<uint16_t>((bytes[2 * index] << 8) | bytes[2 * index + 1]);
    }

    std::shared_ptr<sim::SimTransport> sim;
};

} // namespace rizud::test
