#pragma once
// Turns a frame (setup plus big-endian samples) into per-channel x/y arrays for the chart,
// and spreads the sensors' time shifts over those arrays.

#include "catalogs/channel_conversion.h"
#include "device/adc_setup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rizud {

struct FrameSeries {
    int channel = 0;
    std::vector<double> x; // seconds, 0 at the trigger
    std::vector<double> y;
};

// One series per channel in the first ChannelCount slots, in slot order, in each channel's
// units. A sample buffer shorter than the setup's frame is decoded only as far as it reaches.
std::vector<FrameSeries> frameToSeries(const TAdcFrameSetup& setup, const uint8_t* samples,
                                       size_t sampleBytes, const ChannelConversions& conversions);

// The x offsets (seconds) the sensors' time shifts (milliseconds) give the channels present:
// shifts of at most one period count as none, and shifts all of one sign are taken relative
// to the smallest.
void sensorTimeShifts(double period, const ChannelConversions& conversions,
                      const std::array<bool, kAnalogChannels>& present,
                      std::array<double, kAnalogChannels>& shift);
// Moves the series by the channels' sensor time shifts; period = 1 / Rate.
void ApplyTimeShifts(std::vector<FrameSeries>& series, double period,
                     const ChannelConversions& conversions);

} // namespace rizud
