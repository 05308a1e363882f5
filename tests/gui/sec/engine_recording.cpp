/*
 * Builds a recorder-mode data file from the simulated engine. It parses the engine description and
 * samples the model's channel-0 voltage at the recording's rate into 12-bit counts. It also
 * samples the sync state once per sample pair as a logic flag, then packs both into stream bytes
 * and writes them to a swap file beside the target. WriteDataFile then turns that swap file and a
 * filled-in request into the final file. Every failure is reported as a gtest failure and a false
 * return.
 */
#include "engine_recording.h"

#include "acquisition/stream_pack.h"
#include "files/data_file_writer.h"
#include "sim/engine/engine_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rizud::test {

namespace {

// A 10 V span (−5 to +5 V) over 4096 counts, so 0 V is stored as 2048.
constexpr double kVoltsPerCount = 10.0 / 4096;

TAdcStreamSetup setupFor(const EngineRecording& r, uint32_t samples, uint32_t bytes)
{
    TAdcStreamSetup s{};
    s.ChannelCount = 1;
    s.Enabled[0] = 1;
    s.SlotChannel[0] = 0;
    for (int i = 0; i < 8; ++i) {
        // The decoder scales counts shifted to 16 bits.
        s.GainA[i] = s.GainB[i] = kVoltsPerCount / 16;
        // Undoes the +5 V shift used when encoding: 0 V was stored as 2048, which shifted to 32768
        // and multiplied by this gain gives 5, and adding −5 gives 0 V.
        s.OffsetA[i] = s.OffsetB[i] = -5.0;
    }
    s.Rate = r.rate;
    s.WindowLength = 1000;
    s.StepBytes = 3;
    s.StepBytesPlus = 5;
    s.PairBytesPlus = 5;
    s.TransferBytes = 256;
    s.TriggerChannel = 255;
    s.SampleCount = samples;
    s.StreamBytes = bytes;
    return s;
}

} // namespace

bool writeEngineRecording(const std::string& path, const EngineRecording& r)
{
    sim::EngineConfig config;
    std::string error;
    if (!sim::parseEngineSpec(r.engine, config, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    sim::EngineModel model(config, r.seconds);
    // Rounded down to an even count so the samples fill whole pairs; for example, 4.2 s at 250000
    // gives 1,050,000, and an odd product loses its last sample.
    const size_t count = size_t(r.seconds * r.rate) & ~size_t(1);
    std::vector<uint16_t> samples(count);
    // One channel: a pair holds two steps, and the logic input rides on each pair's B.
    std::vector<uint8_t> logic(count / 2);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / r.rate;
        // Maps −5..+5 V onto 0..4096; the clamp keeps +5 V and anything outside the range within
        // 0..4095.
        const long c = std::lround((model.inputVoltage(0, t) + 5.0) / kVoltsPerCount);
        samples[i] = uint16_t(std::clamp(c, 0L, 4095L));
        // The logic flag is sampled at the pair's second step, whose index is odd.
        if (i % 2 == 1)
            logic[i / 2] = model.syncHigh(t) ? 1 : 0;
    }
    const std::vector<uint8_t> bytes = packStreamSamples(samples, logic);
    const std::string swap = path + ".swp";
    FILE* f = std::fopen(swap.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << swap;
        if (f)
            std::fclose(f);
        return false;
    }
    std::fclose(f);

    DataFileWriteRequest request;
    request.fileName = path;
    request.streamSetup = setupFor(r, uint32_t(count), uint32_t(bytes.size()));
    request.view.RangeMax = r.seconds;
    request.view.RangeSpan = 0.05;
    request.view.ViewWidth = 0.05;
    // Duration is stored in days, so 4.2 s becomes 4.2 / 86400.
    request.view.Duration = r.seconds / 86400;
    request.view.RateKnob = r.rate;
    request.view.RecordLength = 1000;
    request.channelOn[0] = 1;
    request.channelOn[8] = 1;
    for (int ch = 0; ch < kFileChannels; ++ch) {
        TFileChannelRecord& c = request.channels[size_t(ch)];
        c.Channel = uint8_t(ch);
        c.RangeKnob = 5;
        c.Maximum = 5;
        c.Minimum = -5;
        c.EndPosition = 100;
        c.Scale = 1;
        c.SeriesWidth = 1;
        for (auto& v : c.Visible)
            v = 1;
    }
    setFileString(request.channels[0].SourceId, r.sensorId);
    RecordingState state;
    // With the swap source named, WriteDataFile takes the stream bytes from the swap file written
    // above.
    state.source = dsRecSwap;
    state.swapFileName = swap;
    const bool ok = WriteDataFile(request, state, error);
    // The swap file is removed whether or not the write succeeded.
    std::remove(swap.c_str());
    if (!ok)
        ADD_FAILURE() << "cannot write " << path << ": " << error;
    return ok;
}

} // namespace rizud::test
