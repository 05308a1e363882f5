// Recorder throughput and cost. Counters:
//  - x_full_rate: sustained stream bytes per second through reader, ring, trigger search and
//    swap file, as a multiple of the instrument's full rate (500 kS/s × 1.5 B = 750 KB/s);
//  - ring_full_waits, ring_waited_s, ring_longest_wait_s: how often and how long the reader
//    held back on a full ring. With a real instrument its own buffer overflows meanwhile, so
//    in the real-time runs these are the data lost (must be 0); in the headroom runs the
//    source is unpaced and merely outran the writer;
//  - peak_backlog_share: the most bytes waiting for the writer, as a share of the ring;
//  - cpu_share: process CPU time / wall time of a real-time recording (1.0 = one core);
//  - rss_*_MiB: resident memory at the start and end of a long real-time-rate recording.
// BM_RecorderRealTimeSlowWriter limits the writer to half the instrument's rate on a 1 MiB
// ring, to show that the ring figures do move when the disk cannot keep up.
// RIZUD_BENCH_SECONDS sets the length of the real-time runs (default 5 s; 60 s for memory).
#include "acquisition/device_acquisition_link.h"
#include "acquisition/recorder.h"
#include "device/calibration.h"
#include "device/command_builder.h"
#include "device/command_encoding.h"
#include "device/device_link.h"
#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace rizud;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kFullRate = 750000.0;

double envSeconds(double fallback)
{
    const char* v = std::getenv("RIZUD_BENCH_SECONDS");
    return v ? std::atof(v) : fallback;
}

std::string benchFolder()
{
    const char* v = std::getenv("RIZUD_BENCH_DIR");
    return std::string(v ? v : "/tmp") + "/";
}

double cpuSeconds()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double rssMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Replays a ready stream from memory, at full speed or paced at a byte rate: the recorder's
// own cost without the simulator's signal generation.
class ReplayLink : public AcquisitionLink {
public:
    explicit ReplayLink(double bytesPerSecond) : m_rate(bytesPerSecond)
    {
        // A 1 MiB loop of a 1-channel stream with a rising edge for the trigger.
        m_data.resize(3u << 18);
        for (size_t k = 0; k < m_data.size() / 3; ++k) {
            const uint8_t v = (k % 4096) < 2048 ? 0x10 : 0xE0;
            m_data[3 * k] = v;
            m_data[3 * k + 1] = 0;
            m_data[3 * k + 2] = v;
        }
    }
    std::vector<uint8_t> frameCommand(TAdcFrameSetup& s, bool c) override
    {
        return rizud::encodeFrameCommand(s, c, builtInCalibrationTables(), configCache());
    }
    std::vector<uint8_t> streamCommand(TAdcStreamSetup& s, bool c) override
    {
        return rizud::encodeStreamCommand(s, c, builtInCalibrationTables(), configCache());
    }
    std::vector<uint8_t> logicCommand(TAdcLogicSetup& s, bool c) override
    {
        return rizud::encodeLogicCommand(s, c, builtInCalibrationTables(), configCache());
    }
    bool send(const std::vector<uint8_t>&, unsigned) override
    {
        m_start = Clock::now();
        m_served = 0;
        return true;
    }
    bool readBulk(uint8_t* buffer, size_t size, unsigned timeoutMs, size_t& received) override
    {
        received = 0;
        if (m_rate > 0) {
            // Wait until the instrument would have sent these bytes.
            const auto due =
                m_start + std::chrono::duration<double>(double(m_served + size) / m_rate);
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, std::chrono::time_point_cast<Clock::duration>(due),
                                  [&] { return m_halt; })) {
                m_halt = false;
                return false;
            }
        }
        size_t done = 0;
        while (done < size) {
            const size_t at = size_t((m_served + done) % m_data.size());
            const size_t part = std::min(size - done, m_data.size() - at);
            std::memcpy(buffer + done, m_data.data() + at, part);
            done += part;
        }
        m_served += size;
        received = size;
        return true;
    }
    bool cancelBulkRead() override
    {
        std::lock_guard lock(m_mutex);
        m_halt = true;
        m_wake.notify_all();
        return true;
    }
    bool readMemory(uint8_t*, uint32_t, uint32_t, MemoryReadMode) override { return false; }
    bool resetInstrument(int) override
    {
        std::lock_guard lock(m_mutex);
        m_halt = false;
        return true;
    }
    int lastStatus() const override { return -10; }

private:
    double m_rate;
    std::vector<uint8_t> m_data;
    Clock::time_point m_start;
    std::atomic<uint64_t> m_served{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_halt = false;
};

TAdcStreamSetup fullRateSetup(bool trigger)
{
    TAdcStreamSetup s{};
    s.Enabled[0] = 1;
    s.Range[0] = uint8_t(RangeIndexFor(5));
    s.Rate = 500000;
    s.WindowLength = 1000;
    if (trigger) {
        s.TriggerType = 1;
        s.Edge = 1;
        s.TriggerChannel = 0;
        s.PreTrigger = 1000;
        s.LevelA = s.LevelB = 0x8000;
    } else {
        s.TriggerChannel = 255;
    }
    return s;
}

struct Outcome {
    double seconds = 0;
    double cpu = 0;
    uint64_t written = 0;
    RingPressure ring;
    RecorderStartError error = RecorderStartError::None;
    double rssStart = 0, rssEnd = 0, rssMax = 0;
};

// Records until `bytes` are written or `seconds` have passed, whichever comes first. ringSize 0
// takes the recorder's default; writerLimit (bytes per second) 0 leaves the writer free.
Outcome runRecording(AcquisitionLink& link, const TAdcStreamSetup& setup, uint64_t bytes,
                     double seconds, size_t ringSize = 0, double writerLimit = 0,
                     bool overview = true)
{
    EventLoop loop;
    Recorder rec(link, loop.dispatcher(), "/rizud-bench-ring-" + std::to_string(::getpid()),
                 ringSize);
    rec.workingSetup() = setup;
    rec.setWriterThrottle(writerLimit);
    rec.setOverviewFeed(overview);
    Outcome o;
    bool done = false;
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    const RecorderStartError started = rec.StartRecorder(
        benchFolder() + "rizud-bench-Swap.swp", false,
        [&](RecorderStartError e) { o.error = e, done = true; },
        [&](uint64_t, uint32_t) { rec.allowNextRedraw(); });
    if (started != RecorderStartError::None) {
        o.error = started;
        return o;
    }
    o.rssStart = o.rssMax = rssMiB();
    const auto deadline = t0 + std::chrono::duration<double>(seconds);
    while (!done && rec.written() < bytes && Clock::now() < deadline) {
        loop.runUntil([&] { return done; }, 200ms);
        o.rssMax = std::max(o.rssMax, rssMiB());
    }
    o.rssEnd = rssMiB();
    rec.StopRecorder();
    loop.runUntil([&] { return done; }, 10s);
    o.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    o.cpu = cpuSeconds() - cpu0;
    o.written = rec.written();
    o.ring = rec.ringPressure();
    ::unlink((benchFolder() + "rizud-bench-Swap.swp").c_str());
    return o;
}

void report(benchmark::State& state, const Outcome& o)
{
    if (o.error != RecorderStartError::None)
        state.SkipWithError(("recording ended with error " + std::to_string(int(o.error))).c_str());
    state.SetIterationTime(o.seconds);
    state.counters["x_full_rate"] = double(o.written) / o.seconds / kFullRate;
    state.counters["ring_full_waits"] = double(o.ring.fullWaits);
    state.counters["ring_waited_s"] = o.ring.waitedSeconds;
    state.counters["ring_longest_wait_s"] = o.ring.longestWaitSeconds;
    state.counters["peak_backlog_share"] =
        o.ring.ringBytes ? double(o.ring.peakBacklog) / double(o.ring.ringBytes) : 0.0;
    state.counters["cpu_share"] = o.cpu / o.seconds;
    state.counters["MiB_written"] = double(o.written) / (1 << 20);
}

// As fast as the source delivers, with a trigger to find first: replayed stream and simulator.
// Argument 0 leaves out the overview the writer feeds, to show what feeding it costs.
void BM_RecorderHeadroomReplay(benchmark::State& state)
{
    for (auto _ : state) {
        ReplayLink link(0);
        report(state,
               runRecording(link, fullRateSetup(true), 1ull << 30, 30, 0, 0, state.range(0) != 0));
    }
}
BENCHMARK(BM_RecorderHeadroomReplay)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_RecorderHeadroomSimulator(benchmark::State& state)
{
    auto sim = std::make_shared<sim::SimTransport>();
    sim->setRealTime(false);
    sim->setSource(0, std::make_shared<sim::SineSource>(2, 50));
    setDeviceTransport(sim);
    OpenDevice();
    for (auto _ : state)
        report(state, runRecording(deviceAcquisitionLink(), fullRateSetup(true), 256u << 20, 30));
    setDeviceTransport(nullptr);
}
BENCHMARK(BM_RecorderHeadroomSimulator)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Real time at 500 kS/s: the CPU share of the recorder alone (paced replay) and with the
// simulator generating the signal.
void BM_RecorderRealTimeCpuReplay(benchmark::State& state)
{
    for (auto _ : state) {
        ReplayLink link(kFullRate);
        report(state, runRecording(link, fullRateSetup(false), UINT64_MAX, envSeconds(5), 0, 0,
                                   state.range(0) != 0));
    }
}
BENCHMARK(BM_RecorderRealTimeCpuReplay)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The same paced replay with a writer held to half the instrument's rate on a 1 MiB ring: the
// ring fills after about three seconds and the reader then holds back.
void BM_RecorderRealTimeSlowWriter(benchmark::State& state)
{
    for (auto _ : state) {
        ReplayLink link(kFullRate);
        report(state, runRecording(link, fullRateSetup(false), UINT64_MAX, envSeconds(5), 1u << 20,
                                   kFullRate / 2));
    }
}
BENCHMARK(BM_RecorderRealTimeSlowWriter)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RecorderRealTimeCpuSimulator(benchmark::State& state)
{
    auto sim = std::make_shared<sim::SimTransport>();
    sim->setRealTime(true);
    sim->setSource(0, std::make_shared<sim::SineSource>(2, 50));
    setDeviceTransport(sim);
    OpenDevice();
    for (auto _ : state)
        report(state, runRecording(deviceAcquisitionLink(), fullRateSetup(false), UINT64_MAX,
                                   envSeconds(5)));
    setDeviceTransport(nullptr);
}
BENCHMARK(BM_RecorderRealTimeCpuSimulator)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Resident memory over a long recording at the real-time rate (times RIZUD_BENCH_PACE, default
// 1): it must stay flat, not grow with the length.
void BM_RecorderMemoryFlat(benchmark::State& state)
{
    const char* pace = std::getenv("RIZUD_BENCH_PACE");
    const double factor = pace ? std::atof(pace) : 1.0;
    for (auto _ : state) {
        ReplayLink link(kFullRate * factor);
        const Outcome o = runRecording(link, fullRateSetup(false), UINT64_MAX, envSeconds(60));
        report(state, o);
        state.counters["rss_start_MiB"] = o.rssStart;
        state.counters["rss_end_MiB"] = o.rssEnd;
        state.counters["rss_max_MiB"] = o.rssMax;
        state.counters["stream_hours"] = double(o.written) / kFullRate / 3600;
    }
}
BENCHMARK(BM_RecorderMemoryFlat)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
