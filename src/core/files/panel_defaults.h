#pragma once
// The view a fresh oscilloscope panel would save with a recording: default axes and boxes, no
// ruler. Recordings made without the panel's window are saved with it.

#include "acquisition/acquisition_params.h"
#include "files/data_file_writer.h"

namespace rizud {

// rangeVolts: the range knob of every analog channel (the axes span ±rangeVolts).
DataFileWriteRequest panelDefaultRequest(const AcquisitionParams& p, DataFileMode mode,
                                         double rangeVolts);

// The navigation bar's range over first..last seconds, all of it in view; days: the duration.
void setViewRange(DataFileWriteRequest& r, double first, double last, double days);

} // namespace rizud
