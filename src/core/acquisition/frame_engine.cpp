/*
 * Drives one frame acquisition. It builds the command from the working setup, hands a read plan to
 * the FrameReader, and afterwards copies the working setup and the samples into the displayed
 * pair. frameCommand completes the working setup in place, so its fields are read only after the
 * command is built.
 */
#include "acquisition/frame_engine.h"

#include "device/trigger_address.h"

#include <algorithm>
#include <cmath>

namespace rizud {

uint32_t frameStartAddress(const uint8_t reply[3], uint32_t triggerOffset, uint16_t addressMask)
{
    const uint16_t address = triggerAddress(reply);
    // Example: address 0x0010, offset 0x20 and mask 0xFFFF give 0xFFF0, because the subtraction
    // wraps around and the mask keeps the low bits.
    return static_cast<uint16_t>((address - triggerOffset) & addressMask);
}

int expectedFrameDuration(double length, double rate, uint32_t frameBytes)
{
    if (rate <= 0)
        return 0;
    // Example: a length of 1000 at 100000 Hz with 200000 frame bytes gives 0.01 + 0.2 s, so 210
    // ms. A rate of zero or below gives 0.
    return static_cast<int>(std::nearbyint((length / rate + frameBytes / 1000000.0) * 1000));
}

FrameEngine::FrameEngine(AcquisitionLink& link, UiDispatcher ui)
    : m_link(link), m_reader(link, std::move(ui))
{
}

bool FrameEngine::StartFrameAcquisition(bool compare, std::function<void(bool)> done)
{
    // Refused while a read is running or a stop is still under way.
    if (!m_reader.finished() || m_reader.stopRequested())
        return false;
    m_command = m_link.frameCommand(m_working, compare);
    m_expected = expectedFrameDuration(m_working.Length, m_working.Rate, m_working.FrameBytes);
    FrameReadPlan plan;
    plan.command = m_command;
    plan.replyBytes = 3;
    plan.triggered = m_working.TriggerType != uint8_t(AdcTrigger::None);
    // The memory read is capped at 524288 bytes, whatever FrameBytes says.
    plan.frameBytes = std::min(uint32_t(m_working.FrameBytes), uint32_t(524288));
    plan.triggeredMode = MemoryReadMode::TriggeredMultiPage;
    plan.freeMode = MemoryReadMode::PageWise;
    const uint32_t offset = m_working.TriggerOffset;
    const uint16_t mask = m_working.AddressMask;
    // Offset and mask are captured by value, so later edits to the working setup cannot change a
    // read in progress.
    plan.startAddress = [offset, mask](const uint8_t* r) {
        return frameStartAddress(r, offset, mask);
    };
    return m_reader.start(std::move(plan), std::move(done));
}

void FrameEngine::showAcquired()
{
    m_displayed = m_working;
    const auto& buf = m_reader.buffer();
    // Copies at most FrameBytes samples, and fewer when the buffer is shorter because of the cap.
    m_displayedSamples.assign(buf.begin(),
                              buf.begin() + std::min<size_t>(buf.size(), m_working.FrameBytes));
}

} // namespace rizud
