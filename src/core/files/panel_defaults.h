#pragma once
// The view a fresh oscilloscope panel would save with a recording: default axes and boxes, no
// ruler. Recordings made without the panel's window are saved with it.

#include "acquisition/acquisition_params.h"
#include "catalogs/channel_conversion.h"
#include "files/data_file_writer.h"

#include <string>

namespace rizud {

// A channel record of a fresh panel: the slot's axis over the whole chart height with the
// range knob at 30 V (the logic input: -2..3 V), every part of the axis shown, the boxes'
// default contents, no box placed yet.
TFileChannelRecord defaultChannelRecord(int slot);
// A fresh panel's ruler: hidden, 0..720 degrees over the middle 80 % of the view, the
// default valve angles, everything shown, not placed.
TFileRulerRecord defaultRulerRecord();

// The differential level as the panel's spin edit shows it, with the decimal comma.
std::string triggerDeltaText(double delta);

// The header's trigger as the panel writes it. The level is the trigger marker's value in the
// source channel's units (the instrument's volts turned through its sensor); the logic input
// keeps its threshold in volts; the differential level goes to the text in the same units.
void setViewTrigger(TFileViewHeader& v, const AcquisitionParams& p,
                    const ChannelConversion& source);

// rangeVolts: the input range of every analog channel; the axes span it in the units of the
// channel's sensor (untitled: volts), whose identifier the channel's record names.
DataFileWriteRequest panelDefaultRequest(const AcquisitionParams& p, DataFileMode mode,
                                         double rangeVolts,
                                         const std::array<TSensorData, kAnalogChannels>& sensors);
DataFileWriteRequest panelDefaultRequest(const AcquisitionParams& p, DataFileMode mode,
                                         double rangeVolts);

// The navigation bar's range over first..last seconds, all of it in view; days: the duration.
void setViewRange(DataFileWriteRequest& r, double first, double last, double days);

} // namespace rizud
