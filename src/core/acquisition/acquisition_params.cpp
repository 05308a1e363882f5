/*
 * Converts AcquisitionParams into the device setup records for frame and stream acquisitions. Each
 * record is zeroed first and then filled. Trigger levels and the logic threshold are changed from
 * volts into converter counts through the calibration tables. The pre-trigger and the trigger
 * range are worked out by shared helpers, so both record kinds treat them the same way.
 */
#include "acquisition/acquisition_params.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace rizud {

namespace {

// Without a trigger nothing lies before time zero.
uint32_t effectivePreTrigger(const AcquisitionParams& p)
{
    return p.trigger == AdcTrigger::None ? 0 : p.preTrigger;
}

int triggerRange(const AcquisitionParams& p)
{
    // Any trigger channel above kLogicInput reads the logic input's range instead of reading past
    // the array.
    return p.range[std::min<int>(p.triggerChannel, kLogicInput)];
}

} // namespace

void AcquisitionParams::setAllRanges(int rangeIndex)
{
    std::fill(std::begin(range), std::end(range), uint8_t(rangeIndex));
}

int AcquisitionParams::enabledCount() const
{
    // Counts the nonzero entries, whatever their value.
    return int(std::count_if(std::begin(enabled), std::end(enabled), [](uint8_t e) { return e; }));
}

uint16_t triggerLevelCounts(const AcquisitionParams& p, const CalibrationTables& t, Converter conv)
{
    switch (p.trigger) {
    case AdcTrigger::Logic:
        // The logic trigger always uses the logic input's range, whatever triggerChannel holds.
        return uint16_t(ThresholdToCounts(t, p.range[kLogicInput], p.logicThreshold));
    case AdcTrigger::Differential:
        // Only the size of the difference counts: -0.5 V and 0.5 V give the same counts.
        return uint16_t(
            DeltaToCounts(t, conv, triggerRange(p), p.triggerChannel, std::fabs(p.level)));
    case AdcTrigger::Level:
        return uint16_t(VoltsToCounts(t, conv, triggerRange(p), p.triggerChannel, p.level));
    // No trigger falls through to 0.
    case AdcTrigger::None:
        break;
    }
    return 0;
}

void FillFrameSetup(const AcquisitionParams& p, const CalibrationTables& t, TAdcFrameSetup& s)
{
    // Fields not set below stay zero for the command builder to complete.
    s = TAdcFrameSetup{};
    std::copy(std::begin(p.enabled), std::end(p.enabled), s.Enabled);
    std::copy(std::begin(p.range), std::end(p.range), s.Range);
    s.Rate = p.rate;
    s.Length = p.length;
    s.PreTrigger = effectivePreTrigger(p);
    s.Edge = uint8_t(p.rising ? AdcEdge::Rising : AdcEdge::Falling);
    s.TriggerType = uint8_t(p.trigger);
    // The frame record carries a single level, taken from converter A.
    s.TriggerLevel = triggerLevelCounts(p, t, Converter::A);
    s.TriggerChannel = p.triggerChannel;
}

void FillStreamSetup(const AcquisitionParams& p, const CalibrationTables& t, TAdcStreamSetup& s)
{
    s = TAdcStreamSetup{};
    std::copy(std::begin(p.enabled), std::end(p.enabled), s.Enabled);
    std::copy(std::begin(p.range), std::end(p.range), s.Range);
    s.Rate = p.rate;
    // Example: a length of 100 becomes a window of 500, and 20000 becomes 10000. The clamped value
    // always fits in 16 bits.
    s.WindowLength = uint16_t(std::clamp<uint32_t>(p.length, 500, 10000));
    s.PreTrigger = effectivePreTrigger(p);
    s.Edge = uint8_t(p.rising ? AdcEdge::Rising : AdcEdge::Falling);
    s.TriggerType = uint8_t(p.trigger);
    // Per-converter levels are set only for the analog triggers. The logic threshold below is
    // filled whatever the trigger.
    if (p.trigger == AdcTrigger::Level || p.trigger == AdcTrigger::Differential) {
        s.LevelA = triggerLevelCounts(p, t, Converter::A);
        s.LevelB = triggerLevelCounts(p, t, Converter::B);
    }
    s.TriggerChannel = p.triggerChannel;
    s.LogicThreshold = uint16_t(ThresholdToCounts(t, p.range[kLogicInput], p.logicThreshold));
}

} // namespace rizud
