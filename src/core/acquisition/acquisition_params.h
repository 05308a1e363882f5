#pragma once
// What an acquisition is asked to do, before it becomes a device record: the panel's controls
// and the command line's options both come to this, and share the filling of the records.

#include "device/adc_setup.h"
#include "device/calibration.h"

#include <cstdint>

namespace rizud {

// Time-base settings of a fresh panel, in samples.
constexpr uint32_t kDefaultRecordLength = 1000;
constexpr uint32_t kDefaultPreTrigger = 100;
// The logic input's threshold when nothing chose one, volts.
constexpr double kDefaultLogicThreshold = 2.5;

struct AcquisitionParams {
    uint8_t enabled[kAnalogChannels] = {};
    uint8_t range[kAnalogChannels + 1] = {}; // range index per input; [kLogicInput] the logic
    double rate = 0;                         // Hz per channel
    uint32_t length = kDefaultRecordLength;  // record length; the recorder's display window
    uint32_t preTrigger = kDefaultPreTrigger;
    AdcTrigger trigger = AdcTrigger::None;
    uint8_t triggerChannel = kNoTriggerChannel;
    bool rising = true;
    double level = 0; // volts at the input: the absolute level or the difference
    double logicThreshold = kDefaultLogicThreshold; // volts

    void setAllRanges(int rangeIndex);
    int enabledCount() const;
};

// The trigger level in counts of one converter: the threshold for the logic trigger, the level
// (offset included) or the difference for the analog ones, 0 without a trigger.
uint16_t triggerLevelCounts(const AcquisitionParams& p, const CalibrationTables& t, Converter conv);

// Zero the record, then fill what the device command needs; the command builder does the rest.
void FillFrameSetup(const AcquisitionParams& p, const CalibrationTables& t, TAdcFrameSetup& s);
void FillStreamSetup(const AcquisitionParams& p, const CalibrationTables& t, TAdcStreamSetup& s);

} // namespace rizud
