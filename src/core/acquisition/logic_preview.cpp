/*
 * Runs the logic-input preview read, decodes its 16-bit little-endian words and estimates engine
 * speed from the comparator bit. start turns the logic setup into a FrameReadPlan for the
 * FrameReader. decodeLogicPreview splits each word into a scaled analog value and a state bit.
 * estimateSpeed smooths the states with the hysteresis filter from speedFilterFor, groups the
 * pulses and turns the spacing of group centres into speeds.
 */
#include "acquisition/logic_preview.h"

#include "acquisition/frame_engine.h"
#include "base/bytes.h"

#include <algorithm>
#include <cmath>

namespace rizud {
namespace {

int nearest(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

uint32_t logicStartAddress(const uint8_t reply[2], uint32_t triggerOffset)
{
    const uint32_t address = uint32_t(reply[0]) | (uint32_t(reply[1]) << 8);
    // The reply is a little-endian 16-bit address; subtracting the offset may wrap, and the mask
    // keeps 24 bits. For example, reply 16 with offset 20 gives 0xFFFFFC.
    return (address - triggerOffset) & 0xFFFFFFu;
}

LogicPreview::LogicPreview(AcquisitionLink& link, UiDispatcher ui)
    : m_link(link), m_reader(link, std::move(ui))
{
}

bool LogicPreview::start(bool compare, std::function<void(bool)> done)
{
    // Refused while a read is still running or a stop is pending.
    if (!m_reader.finished() || m_reader.stopRequested())
        return false;
    FrameReadPlan plan;
    plan.command = m_link.logicCommand(m_setup, compare);
    m_expected = expectedFrameDuration(m_setup.Length, m_setup.Rate, m_setup.FrameBytes);
    plan.replyBytes = 2;
    plan.triggered = m_setup.TriggerType != uint8_t(AdcTrigger::None);
    plan.frameBytes = std::min(uint32_t(m_setup.FrameBytes), uint32_t(65536));
    plan.triggeredMode = MemoryReadMode::Simple;
    plan.freeMode = MemoryReadMode::WithinPage;
    const uint32_t offset = m_setup.TriggerOffset;
    plan.startAddress = [offset](const uint8_t* r) { return logicStartAddress(r, offset); };
    return m_reader.start(std::move(plan), std::move(done));
}

LogicPreviewData decodeLogicPreview(const TAdcLogicSetup& setup, const uint8_t* words, size_t bytes)
{
    LogicPreviewData d;
    const size_t n = std::min<size_t>(setup.Length, bytes / 2);
    const double rate = setup.Rate > 0 ? setup.Rate : 1;
    d.x.resize(n);
    d.analog.resize(n);
    d.state.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t w = readLE<uint16_t>(words + 2 * i);
        d.x[i] = (double(i) - double(setup.PreTrigger)) / rate;
        // Bit 0 carries the comparator state, so it is cleared before scaling.
        d.analog[i] = (w & 0xFFFE) * setup.LogicGain + setup.LogicOffset;
        d.state[i] = w & 1;
        d.setCount += w & 1;
    }
    return d;
}

SpeedFilter speedFilterFor(double rate)
{
    SpeedFilter f{};
    // The gap is rate / 200 samples; for example, rate 100000 gives gap 500, window 10, low 3 and
    // high 8.
    f.gap = nearest(rate * 60 / 6000 / 2);
    f.window = std::max(10, nearest(rate * 0.00005) + 1);
    f.low = std::max(3, nearest(f.window * 0.25));
    f.high = std::clamp(nearest(f.window * 0.75), f.low, f.window);
    return f;
}

std::vector<double> estimateSpeed(const std::vector<uint8_t>& state, double rate)
{
    std::vector<double> speeds;
    const size_t count = state.size();
    size_t set = 0;
    for (uint8_t s : state)
        set += s & 1;
    // Pulses are the rarer state.
    const int polarity = set * 2 < count ? 1 : 0;
    const SpeedFilter f = speedFilterFor(rate);
    const size_t w = size_t(f.window);

    struct Pulse {
        int64_t start;
        int64_t width;
    };
    std::vector<Pulse> group;
    int sum = 0;
    int filtered = 0;
    int64_t pulseStart = -1;
    int64_t mid = 0;
    bool haveCentre = false;
    double lastCentre = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += state[i] & 1;
        // sum counts set states as the newest sample is added and the sample w positions back is
        // dropped.
        if (i > w)
            sum -= state[i - w] & 1;
        if (i < w)
            continue;
        if (i == w) {
            filtered = sum > f.low && sum >= f.high ? 1 : 0;
            continue;
        }
        int next = filtered;
        // Between low and high the previous level holds, so noise near the threshold does not
        // toggle the state.
        if (sum <= f.low)
            next = 0;
        else if (sum >= f.high)
            next = 1;
        if (next != filtered) {
            filtered = next;
            // Entering the pulse level marks a start; leaving it records the pulse width and sets
            // mid halfway between this end and the group's first start.
            if (filtered == polarity) {
                pulseStart = int64_t(i);
            } else if (pulseStart >= 0) {
                group.push_back({pulseStart, int64_t(i) - pulseStart});
                mid = (int64_t(i) + group.front().start) / 2;
            }
        }
        // A group closes at 16 pulses, or once more than gap samples have passed since mid.
        if (group.size() == 16 || (!group.empty() && int64_t(i) - mid > f.gap)) {
            double weighted = 0;
            double widths = 0;
            for (const Pulse& p : group) {
                weighted += double(p.width) * (double(p.start) + double(p.width) / 2);
                widths += double(p.width);
            }
            // The centre is the width-weighted mean of the pulse centres.
            const double centre = widths > 0 ? weighted / widths : double(group.front().start);
            if (haveCentre && centre != lastCentre)
                speeds.push_back(rate * 120 / (centre - lastCentre));
            lastCentre = centre;
            haveCentre = true;
            group.clear();
            pulseStart = -1;
        }
    }
    return speeds;
}

} // namespace rizud
