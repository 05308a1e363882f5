#pragma once
// The oscilloscope and frame modes' engine: the working and displayed setups and buffers and
// the reader thread of one frame (`TThreadReadADCBuf`).

#include "acquisition/frame_reader.h"
#include "device/adc_setup.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rizud {

// Start of the frame in device memory from the 3-byte trigger reply.
uint32_t frameStartAddress(const uint8_t reply[3], uint32_t triggerOffset, uint16_t addressMask);
// (Length / Rate + FrameBytes / 1000000) × 1000, to the nearest integer.
int expectedFrameDuration(double length, double rate, uint32_t frameBytes);

class FrameEngine {
public:
    FrameEngine(AcquisitionLink& link, UiDispatcher ui);

    TAdcFrameSetup& workingSetup() { return m_working; }
    const std::vector<uint8_t>& workingCommand() const { return m_command; }
    TAdcFrameSetup& displayedSetup() { return m_displayed; }
    std::vector<uint8_t>& displayedSamples() { return m_displayedSamples; }

    // Builds the command from the working setup and starts the reader. `done(failed)` runs on
    // the interface thread. False when a frame acquisition is still under way.
    bool StartFrameAcquisition(bool compare, std::function<void(bool failed)> done);
    bool StopFrameAcquisition() { return m_reader.stop(); }

    int expectedDuration() const { return m_expected; }
    const FrameReader& reader() const { return m_reader; }
    // Samples of the last acquisition (after it finished).
    const std::vector<uint8_t>& acquisitionBuffer() const { return m_reader.buffer(); }
    // Oscilloscope mode: the acquired frame becomes the displayed one.
    void showAcquired();

private:
    AcquisitionLink& m_link;
    FrameReader m_reader;
    TAdcFrameSetup m_working{};
    TAdcFrameSetup m_displayed{};
    std::vector<uint8_t> m_command;
    std::vector<uint8_t> m_displayedSamples;
    int m_expected = 0;
};

} // namespace rizud
