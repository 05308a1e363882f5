// Offline ignition analysis of a 2-input recording at 500 kS/s in total (two channels at
// 250 kHz, DIS engine at 3000 rpm), read through ReadStreamBlock from a file. Counters:
// "x_realtime" = recording seconds per second of analysis (thread CPU time, so that a busy
// machine does not distort it; "x_realtime_wall" by the wall clock); "x_decode" = analysis
// time over the time ReadStreamBlock alone needs for the same blocks in the same run.
#include "acquisition/stream_pack.h"
#include "acquisition/swap_file.h"
#include "analysis/secondary_analysis.h"
#include "analysis/stream_block_source.h"
#include "sim/engine/engine_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <unistd.h>

namespace {

using namespace rizud;
using Clock = std::chrono::steady_clock;

// CPU time of the calling thread alone, so time that other processes take on a busy machine is not
// counted.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

constexpr double kRate = 250000; // per channel
constexpr double kSeconds = 10;
// Twelve-bit counts span 4 V, from -2 V at count 0 to just under +2 V at count 4095.
constexpr double kVoltsPerCount = 4.0 / 4096;

struct Recording {
    SwapFile file;
    TAdcStreamSetup setup{};
    uint32_t bytes = 0;
    sim::EngineConfig engine;
};

// Builds the two-channel recording on the first call and returns the same static object
// afterwards; the file is unlinked at once and lives on through its open descriptor.
Recording& recording()
{
    static Recording r;
    if (r.file.isOpen())
        return r;
    std::string err;
    sim::parseEngineSpec("cylinders=4,rpm=3000,ignition=dis,noise=0.1", r.engine, err);
    sim::EngineModel model(r.engine, kSeconds);
    const size_t steps = static_cast<size_t>(kSeconds * kRate);
    // Two counts per step, channel 0 then channel 1, and one sync flag per step: 2,500,000 steps
    // for ten seconds at 250 kHz.
    std::vector<uint16_t> samples(steps * 2);
    std::vector<uint8_t> logic(steps);
    // Shifts by 2 V, divides by the count step, rounds and clamps into 0..4095: 0 V gives 2048,
    // and 2 V would give 4096, so it is clamped to 4095.
    auto counts = [](double v) {
        return static_cast<uint16_t>(
            std::clamp(std::lround((v + 2.0) / kVoltsPerCount), 0L, 4095L));
    };
    for (size_t i = 0; i < steps; ++i) {
        const double t = i / kRate;
        samples[2 * i] = counts(model.inputVoltage(0, t));
        samples[2 * i + 1] = counts(model.inputVoltage(1, t));
        logic[i] = model.syncHigh(t);
    }
    const auto bytes = packStreamSamples(samples, logic);
    const std::string path = "/tmp/rizud-analysis-bench-" + std::to_string(::getpid()) + ".bin";
    r.file.create(path);
    r.file.writeAt(0, bytes.data(), bytes.size());
    ::unlink(path.c_str());
    r.bytes = static_cast<uint32_t>(bytes.size());

    TAdcStreamSetup& s = r.setup;
    s.ChannelCount = 2;
    s.Enabled[0] = s.Enabled[1] = 1;
    s.Rate = kRate;
    // Gain and offset take kVoltsPerCount and -2.0, the inverse of the mapping in counts, for all
    // eight slots.
    for (int i = 0; i < 8; ++i) {
        s.SlotChannel[i] = static_cast<uint8_t>(i);
        s.GainA[i] = s.GainB[i] = kVoltsPerCount;
        s.OffsetA[i] = s.OffsetB[i] = -2.0;
    }
    // Sizes for two channels, the same values that setupFor in the decode benchmark gives for n =
    // 2.
    s.StepBytes = 6;
    s.StepBytesPlus = 8;
    s.PairBytesPlus = 5;
    s.SampleCount = static_cast<uint32_t>(steps);
    s.StreamBytes = r.bytes;
    return r;
}

TStreamReadRequest requestFor(Recording& r)
{
    TStreamReadRequest q;
    q.Setup = &r.setup;
    q.SourceKind = StreamSource::File;
    q.FileHandle = r.file.fd();
    q.FileBytes = r.bytes;
    return q;
}

void BM_AnalysisOffline(benchmark::State& state)
{
    Recording& rec = recording();
    SecControls controls;
    controls.ignitionType = IgnitionType::Dis;
    bool valid;
    SecRunSetup setup;
    setup.snap = buildSnapshot(controls, {}, valid);
    setup.sampleRate = kRate;
    setup.totalSamples = rec.setup.SampleCount;

    double analysisSeconds = 0, decodeSeconds = 0, analysisWall = 0;
    size_t cycles = 0;
    for (auto _ : state) {
        // Decoding alone: the same blocks the analysis asks for.
        const double c0 = threadSeconds();
        {
            // Built and destroyed inside this scope, so its teardown falls within the decode time
            // taken before c1.
            StreamBlockSource source(requestFor(rec));
            SecBlock block;
            SecReadRequest req;
            req.channels[1] = 1;
            req.invert[0] = true;
            req.logic = true;
            // Steps by the analysis's offline block size; the last block takes only what is left
            // of the 2,500,000 steps.
            for (uint64_t first = 0; first < setup.totalSamples;
                 first += SecondaryAnalysis::kOfflineBlock) {
                req.first = first;
                req.count = std::min<uint64_t>(SecondaryAnalysis::kOfflineBlock,
                                               setup.totalSamples - first);
                if (!source.read(req, block)) {
                    state.SkipWithError("decode failed");
                    return;
                }
                // Keeps the decode from being optimized away, since the block is otherwise unused.
                benchmark::DoNotOptimize(block.values[0]);
            }
        }
        const double c1 = threadSeconds();
        const auto t1 = Clock::now();
        StreamBlockSource source(requestFor(rec));
        SecondaryAnalysis analysis;
        ResultList list;
        const bool started = analysis.start(setup, list);
        // runOffline runs only if start succeeded; a failure in either leaves completed false and
        // ends the benchmark below.
        const bool completed = started && analysis.runOffline(source, list);
        cycles = analysis.prm().cycles.size();
        const auto t2 = Clock::now();
        const double c2 = threadSeconds();
        // A run that stopped early would report a flattering figure: only whole runs count.
        if (!completed || analysis.aborted() || analysis.samplesRead() != setup.totalSamples ||
            !list.lines().empty() || cycles == 0) {
            state.SkipWithError("the analysis did not run over the whole recording");
            return;
        }
        // An iteration that fails returns before this point, so no counters are set for that run.
        decodeSeconds += c1 - c0;
        analysisSeconds += c2 - c1;
        analysisWall += std::chrono::duration<double>(t2 - t1).count();
    }
    const double runs = static_cast<double>(state.iterations());
    // Recording seconds per CPU second: three runs of 10 s analysed in 1.5 s of thread time give
    // 20.
    state.counters["x_realtime"] = kSeconds * runs / analysisSeconds;
    state.counters["x_realtime_wall"] = kSeconds * runs / analysisWall;
    // Above 1 when the analysis takes longer than decoding the same blocks; 4 means four times the
    // decode time.
    state.counters["x_decode"] = analysisSeconds / decodeSeconds;
    state.counters["cycles"] = static_cast<double>(cycles);
}
BENCHMARK(BM_AnalysisOffline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
