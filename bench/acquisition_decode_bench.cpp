// ReadStreamBlock decoding a finished recording into doubles, against a plain memcpy of the
// same output bytes. Counter "x_memcpy" is decode time / memcpy time in the same run.
#include "acquisition/stream_decode.h"
#include "acquisition/stream_pack.h"
#include "acquisition/swap_file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <unistd.h>

namespace {

using namespace rizud;
using Clock = std::chrono::steady_clock;

// Split among the channels, so the output stays near 2^21 doubles: with n = 3, kTotalSamples / n *
// n drops the remainder and the recording holds 2,097,150 samples, 699,050 per channel.
constexpr int kTotalSamples = 1 << 21; // all channels together: 16 MiB of doubles out

// All eight slots get their own gain and offset whatever n is, so every decoded channel has a
// different conversion.
TAdcStreamSetup setupFor(int n)
{
    TAdcStreamSetup s{};
    s.ChannelCount = uint8_t(n);
    for (int i = 0; i < 8; ++i) {
        s.SlotChannel[i] = uint8_t(i);
        s.GainA[i] = 0.001 * (i + 1);
        s.GainB[i] = 0.0011 * (i + 1);
        s.OffsetA[i] = -1.0 * i;
        s.OffsetB[i] = -1.1 * i;
    }
    // Byte sizes grow with n: for n = 3 StepBytes is 9, StepBytesPlus 11 and PairBytesPlus (3 + 1)
    // * 1.5 + 2 = 8; an odd n is first rounded up to even.
    s.StepBytes = 3u * n;
    s.StepBytesPlus = s.StepBytes + 2;
    s.PairBytesPlus = uint32_t((n + n % 2) * 1.5 + 2);
    return s;
}

struct Recording {
    SwapFile file;
    uint32_t bytes = 0;
};

Recording& recordingFor(int n)
{
    // One recording per channel count, indexed by n itself, so n must stay within 1..8; each is
    // built on first use and lives until the process exits.
    static Recording recs[9];
    Recording& r = recs[n];
    if (!r.file.isOpen()) {
        // The fixed seed makes every run decode the same bytes, and the mask keeps each sample
        // within 12 bits.
        std::mt19937 rng(7);
        std::vector<uint16_t> samples(kTotalSamples / n * n);
        for (auto& v : samples)
            v = rng() & 0xFFF;
        const auto bytes = packStreamSamples(samples);
        const std::string path = "/tmp/rizud-decode-bench-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(n) + ".bin";
        r.file.create(path);
        r.file.writeAt(0, bytes.data(), bytes.size());
        ::unlink(path.c_str()); // the open descriptor keeps it until the end
        r.bytes = uint32_t(bytes.size());
    }
    return r;
}

void BM_ReadStreamBlock(benchmark::State& state)
{
    const int n = int(state.range(0));
    Recording& rec = recordingFor(n);
    const TAdcStreamSetup setup = setupFor(n);
    TStreamReadRequest q;
    q.Setup = &setup;
    q.FileHandle = rec.file.fd();
    q.FileBytes = rec.bytes;
    q.First = 0;
    // One call decodes every step of the recording; OutLogic gets one entry per step.
    q.Last = kTotalSamples / n;
    q.Allocate = false;
    q.OutValues.resize(size_t(kTotalSamples));
    q.OutLogic.resize(size_t(kTotalSamples / n));
    ReadStreamBlock(q); // warm the page cache and the outputs

    std::vector<double> copy(q.OutValues.size());
    double decodeSeconds = 0;
    double copySeconds = 0;
    // Only the decode sets the manual iteration time; the memcpy right after copies the fresh
    // output and is summed apart, so both sums come from the same runs.
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!ReadStreamBlock(q))
            state.SkipWithError("decode failed");
        auto t1 = Clock::now();
        std::memcpy(copy.data(), q.OutValues.data(), copy.size() * sizeof(double));
        // Keeps the compiler from dropping a copy whose result is never read.
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        decodeSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // A ratio of summed times: 30 ms of decoding against 10 ms of copying gives 3.
    state.counters["x_memcpy"] = decodeSeconds / copySeconds;
    state.counters["samples/s"] =
        benchmark::Counter(double(kTotalSamples) * double(state.iterations()) / decodeSeconds);
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotalSamples * 8);
}
BENCHMARK(BM_ReadStreamBlock)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The baseline alone: memcpy of the decoder's output bytes.
void BM_MemcpyOutput(benchmark::State& state)
{
    // Same size as the decoder's output, so its time compares directly with the copy timed in
    // BM_ReadStreamBlock.
    std::vector<double> src(kTotalSamples, 1.0), dst(kTotalSamples);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size() * sizeof(double));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotalSamples * 8);
}
BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);

} // namespace
