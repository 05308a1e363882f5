#pragma once
// Builds the acquisition commands from the user's settings and completes the parameter
// records with what the instrument will actually do (clamped and quantised values, slot
// order, per-slot calibration).

#include "device/adc_setup.h"
#include "device/calibration.h"
#include "device/config_cache.h"

#include <cstdint>
#include <vector>

namespace rizud {

using Command = std::vector<uint8_t>;

// With compareWithCache the command leaves out the range word (and the threshold) when the
// instrument already holds them.
Command BuildFrameCommand(TAdcFrameSetup& setup, bool compareWithCache);
Command BuildLogicCommand(TAdcLogicSetup& setup, bool compareWithCache);
Command BuildStreamCommand(TAdcStreamSetup& setup, bool compareWithCache);

// The same with explicit tables and cache (the forms above use the process-wide ones).
Command encodeFrameCommand(TAdcFrameSetup& setup, bool compareWithCache,
                           const CalibrationTables& tables, const ConfigCache& cache);
Command encodeLogicCommand(TAdcLogicSetup& setup, bool compareWithCache,
                           const CalibrationTables& tables, const ConfigCache& cache);
Command encodeStreamCommand(TAdcStreamSetup& setup, bool compareWithCache,
                            const CalibrationTables& tables, const ConfigCache& cache);

} // namespace rizud
