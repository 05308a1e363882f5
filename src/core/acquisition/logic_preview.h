#pragma once
// The logic-input preview: a frame of the logic input alone (`TThreadReadADC2Buf`), its
// decoding into analog values and comparator states, and the engine-speed estimate.

#include "acquisition/frame_reader.h"
#include "device/adc_setup.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rizud {

// Start of the frame from the 2-byte reply: 32-bit difference, page in bits 16..23.
uint32_t logicStartAddress(const uint8_t reply[2], uint32_t triggerOffset);

class LogicPreview {
public:
    LogicPreview(AcquisitionLink& link, UiDispatcher ui);

    TAdcLogicSetup& setup() { return m_setup; }
    // Builds the command from the setup and starts the reader; false while one runs.
    bool start(bool compare, std::function<void(bool failed)> done);
    bool StopLogicAcquisition() { return m_reader.stop(); }

    int expectedDuration() const { return m_expected; }
    const FrameReader& reader() const { return m_reader; }
    const std::vector<uint8_t>& buffer() const { return m_reader.buffer(); }

private:
    AcquisitionLink& m_link;
    FrameReader m_reader;
    TAdcLogicSetup m_setup{};
    int m_expected = 0;
};

// The data half of the preview's completion.
struct LogicPreviewData {
    std::vector<double> x;      // seconds, 0 at the trigger
    std::vector<double> analog; // volts
    std::vector<uint8_t> state; // comparator, 0 or 1
    size_t setCount = 0;        // samples with the state set
};

LogicPreviewData decodeLogicPreview(const TAdcLogicSetup& setup, const uint8_t* words,
                                    size_t bytes);

// Engine speeds (revolutions per minute), one per closed pulse group after the first, from
// the comparator states of one frame sampled at `rate`.
std::vector<double> estimateSpeed(const std::vector<uint8_t>& state, double rate);

// Window, levels and gap limit of the pulse filter for a rate (sample units).
struct SpeedFilter {
    int window;
    int low;
    int high;
    int gap;
};
SpeedFilter speedFilterFor(double rate);

} // namespace rizud
