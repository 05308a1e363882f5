#pragma once
// Turns a frame (setup plus big-endian samples) into per-channel x/y arrays for the chart,
// and spreads the sensors' time shifts over those arrays.

#include "device/adc_setup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rizud {

// A linear sensor folded into the calibration: value = c × volts + d.
struct SensorFold {
    bool linear = false;
    double c = 1;
    double d = 0;
};

struct FrameSeries {
    int channel = 0;
    std::vector<double> x; // seconds, 0 at the trigger
    std::vector<double> y;
};

// One series per channel in the first ChannelCount slots, in slot order. A sample buffer
// shorter than the setup's frame is decoded only as far as it reaches.
std::vector<FrameSeries> frameToSeries(const TAdcFrameSetup& setup, const uint8_t* samples,
                                       size_t sampleBytes, const SensorFold folds[8]);

// The x offsets (seconds) the sensors' time shifts (milliseconds) give the channels present:
// shifts of at most one period count as none, and shifts all of one sign are taken relative
// to the smallest.
void sensorTimeShifts(double period, const double xShiftMs[8], const bool present[8],
                      double shift[8]);
// Per-channel sensor time shifts in milliseconds; period = 1 / Rate.
void ApplyTimeShifts(std::vector<FrameSeries>& series, double period, const double xShiftMs[8]);

} // namespace rizud
