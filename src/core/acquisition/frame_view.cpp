/*
 * Decodes a frame's interleaved big-endian 16-bit samples into per-channel x/y series and moves
 * the channels' x arrays by their sensors' time shifts. frameToSeries folds each slot's channel
 * conversion into the setup's A and B gains and offsets, then scales the samples, with x in
 * seconds from the trigger. sensorTimeShifts turns the conversions' millisecond shifts into
 * relative second offsets. ApplyTimeShifts then rebuilds the x arrays of shifted channels on the
 * grid of the first shifted series.
 */
#include "acquisition/frame_view.h"

#include "base/bytes.h"

#include <algorithm>
#include <cmath>

namespace rizud {

std::vector<FrameSeries> frameToSeries(const TAdcFrameSetup& setup, const uint8_t* samples,
                                       size_t sampleBytes, const ChannelConversions& conversions)
{
    const int n = std::clamp<int>(setup.ChannelCount, 1, kAnalogChannels);
    // e is the number of samples per time step in the buffer, at least n; slots past n are stepped
    // over but not decoded.
    const int e = std::max<int>(setup.SlotCount, n);
    size_t length = setup.Length;
    // Never read past the buffer, whatever the setup claims.
    length = std::min(length, sampleBytes / (2 * size_t(e)));
    const double rate = setup.Rate > 0 ? setup.Rate : 1;

    double offA[kAnalogChannels], offB[kAnalogChannels], gainA[kAnalogChannels],
        gainB[kAnalogChannels];
    for (int s = 0; s < kAnalogChannels; ++s) {
        offA[s] = setup.OffsetA[s];
        offB[s] = setup.OffsetB[s];
        gainA[s] = setup.GainA[s];
        gainB[s] = setup.GainB[s];
    }
    for (int s = 0; s < n; ++s) {
        // The channel number is masked to 0..7 to index the conversions.
        const ChannelConversion& c = conversions[setup.SlotChannel[s] & 7];
        c.fold(offA[s], gainA[s]);
        c.fold(offB[s], gainB[s]);
    }

    std::vector<double> x(length);
    for (size_t i = 0; i < length; ++i)
        x[i] = (double(i) - double(setup.PreTrigger)) / rate;

    std::vector<FrameSeries> out(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
        FrameSeries& fs = out[size_t(s)];
        fs.channel = setup.SlotChannel[s];
        fs.x = x;
        fs.y.resize(length);
        if (!setup.DoubleRate) {
            // At single rate, even slots use converter A's gain and offset and odd slots use B's.
            const bool a = (s % 2) == 0;
            const double g = a ? gainA[s] : gainB[s];
            const double o = a ? offA[s] : offB[s];
            for (size_t i = 0; i < length; ++i)
                fs.y[i] = readBE16(samples + 2 * (size_t(e) * i + size_t(s))) * g + o;
            continue;
        }
        // Converters A and B take turns; each point averages a sample with its predecessor.
        double prev = 0;
        for (size_t i = 0; i < length; ++i) {
            const bool a = (i % 2) == 0;
            const double v =
                readBE16(samples + 2 * (size_t(e) * i + size_t(s))) * (a ? gainA[s] : gainB[s]) +
                (a ? offA[s] : offB[s]);
            if (i == 0)
                prev = v;
            fs.y[i] = (prev + v) / 2;
            prev = v;
        }
        // Point 0 is a lone sample rather than an average, so the first two points take the values
        // from two steps later.
        if (length >= 4) {
            fs.y[0] = fs.y[2];
            fs.y[1] = fs.y[3];
        }
    }
    return out;
}

void sensorTimeShifts(double period, const ChannelConversions& conversions,
                      const std::array<bool, kAnalogChannels>& present,
                      std::array<double, kAnalogChannels>& shift)
{
    bool any = false;
    double lo = 0, hi = 0;
    int collected = 0;
    for (size_t ch = 0; ch < shift.size(); ++ch) {
        shift[ch] = 0;
        if (!present[ch])
            continue;
        // The shift is converted from ms to s. Shifts no larger than one period are treated as
        // none.
        const double v = conversions[ch].xShiftMs / 1000;
        shift[ch] = std::fabs(v) > period ? v : 0;
        // lo and hi span every present channel, zero shifts included. A common part is therefore
        // removed only when all present channels shift the same way.
        lo = any ? std::min(lo, shift[ch]) : shift[ch];
        hi = any ? std::max(hi, shift[ch]) : shift[ch];
        any = true;
        collected += shift[ch] != 0;
    }
    if (collected == 0)
        return;
    // Shifts that all point the same way only move the whole picture; keep them relative.
    const double common = lo > 0 && hi > 0 ? lo : lo < 0 && hi < 0 ? hi : 0;
    for (size_t ch = 0; ch < shift.size(); ++ch)
        if (shift[ch] != 0) {
            shift[ch] -= common;
            if (std::fabs(shift[ch]) <= period)
                shift[ch] = 0;
        }
}

void ApplyTimeShifts(std::vector<FrameSeries>& series, double period,
                     const ChannelConversions& conversions)
{
    std::array<FrameSeries*, kAnalogChannels> byChannel{};
    std::array<bool, kAnalogChannels> present{};
    for (auto& s : series)
        if (s.channel >= 0 && s.channel < kAnalogChannels && !s.x.empty()) {
            byChannel[s.channel] = &s;
            present[s.channel] = true;
        }
    std::array<double, kAnalogChannels> shift{};
    sensorTimeShifts(period, conversions, present, shift);
    const FrameSeries* firstSeries = nullptr;
    // The lowest-numbered shifted channel supplies the grid's start and point count.
    for (int ch = 0; ch < kAnalogChannels && !firstSeries; ++ch)
        if (shift[ch] != 0)
            firstSeries = byChannel[ch];
    if (!firstSeries)
        return;
    const double x0 = firstSeries->x.front();
    const size_t count = firstSeries->x.size();
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        if (shift[ch] == 0)
            continue;
        auto& xs = byChannel[ch]->x;
        // Each shifted series gets the same count of points, spaced one period apart from x0 plus
        // its own shift.
        xs.resize(count);
        for (size_t j = 0; j < count; ++j)
            xs[j] = x0 + shift[ch] + double(j) * period;
    }
}

} // namespace rizud
