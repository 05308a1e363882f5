// Plotting whole recorder files through their overview. Everything is measured against one
// sequential read of the same file's bytes in the same run (BM_SequentialRead):
//  - BM_PlotCold: "rizud-cli plot" of the whole 100-million-sample file (1 channel at 500 kS/s,
//    200 s) with no cached overview (it is built from the file and cached);
//  - BM_PlotCached: the same with the cached overview;
//  - BM_OverviewBuild: building the overview in-process (no picture, no cache);
//  - BM_PlotMemory/10 and /60: 8-channel recordings of 10 and 60 minutes at 500 kS/s in all
//    (sparse files: the stream is a hole that reads as zeros), plotted cold and then cached;
//  - BM_OverviewHour: the in-process overview of a written (not sparse) one-hour 8-channel
//    recording against BM_SequentialReadHour, a read of that file.
// Counters: maxrss_MiB is the plotting process' peak resident memory; x_read is the time as a
// multiple of the sequential read of the same file.
// The files go to RIZUD_TEST_TMP (or /tmp) and are removed at exit.

#include "acquisition/stream_pack.h"
#include "files/overview_builder.h"
#include "sparse_recorder_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace rizud;
using Clock = std::chrono::steady_clock;

std::filesystem::path benchDir()
{
    return bench::benchFolder("files-overview-bench-");
}

using bench::RecorderFile;

RecorderFile recorderFile(const std::string& name, int channels, double rate, uint32_t samples,
                          bool signal)
{
    return bench::writeRecorderFile(benchDir().string(), name, channels, rate, samples, signal);
}

const RecorderFile& hundredMillion()
{
    static const RecorderFile file = recorderFile("100M.qx", 1, 500000, 100000000, true);
    return file;
}

const RecorderFile& eightChannels(int minutes)
{
    static std::map<int, RecorderFile> files;
    auto it = files.find(minutes);
    if (it == files.end())
        it = files
                 .emplace(minutes, recorderFile(std::to_string(minutes) + "min.qx", 8, 62500,
                                                uint32_t(62500 * 60 * minutes), false))
                 .first;
    return it->second;
}

using bench::readSeconds;

// Runs "rizud-cli plot FILE --out ..." and returns its wall time; maxRss gets its peak
// resident memory in MiB.
double plotSeconds(const std::string& path, double& maxRss)
{
    const std::string out = (benchDir() / "plot.png").string();
    const std::string cache = (benchDir() / "cache").string();
    const std::string home = (benchDir() / "home").string();
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::setenv("RIZUD_HOME", home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(RIZUD_CLI, RIZUD_CLI, "plot", path.c_str(), "--out", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    maxRss = double(ru.ru_maxrss) / 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        maxRss = -1;
    return seconds;
}

void clearCache()
{
    std::filesystem::remove_all(benchDir() / "cache");
}

void BM_SequentialRead(benchmark::State& state)
{
    const RecorderFile& f = hundredMillion();
    readSeconds(f.path); // into the page cache, as for every other run
    for (auto _ : state)
        state.SetIterationTime(readSeconds(f.path));
    state.counters["MiB"] = double(f.dataOffset + f.streamBytes) / (1 << 20);
}
BENCHMARK(BM_SequentialRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void reportPlot(benchmark::State& state, double seconds, double rss, double baseline)
{
    if (rss < 0)
        state.SkipWithError("rizud-cli plot failed");
    state.SetIterationTime(seconds);
    state.counters["maxrss_MiB"] = rss;
    state.counters["x_read"] = seconds / baseline;
}

void BM_PlotCold(benchmark::State& state)
{
    const RecorderFile& f = hundredMillion();
    const double baseline = readSeconds(f.path);
    for (auto _ : state) {
        clearCache();
        double rss = 0;
        const double s = plotSeconds(f.path, rss);
        reportPlot(state, s, rss, baseline);
    }
}
BENCHMARK(BM_PlotCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlotCached(benchmark::State& state)
{
    const RecorderFile& f = hundredMillion();
    const double baseline = readSeconds(f.path);
    double rss = 0;
    plotSeconds(f.path, rss); // builds the cache
    for (auto _ : state) {
        const double s = plotSeconds(f.path, rss);
        reportPlot(state, s, rss, baseline);
    }
}
BENCHMARK(BM_PlotCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OverviewBuild(benchmark::State& state)
{
    const RecorderFile& f = hundredMillion();
    const double baseline = readSeconds(f.path);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        OverviewBuilder builder;
        builder.start(f.path, f.setup, f.dataOffset, f.streamBytes, "");
        builder.wait();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!builder.complete())
            state.SkipWithError("overview not built");
        state.SetIterationTime(s);
        state.counters["x_read"] = s / baseline;
    }
}
BENCHMARK(BM_OverviewBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The cold overview of a one-hour 8-channel recording (500 kS/s in all, 2.7 GB, really written:
// no holes, so reading it is not free) against one sequential read of the same file from the
// page cache in the same run. cores: the process' CPU time during the build / its wall time.
const RecorderFile& hourOfEightChannels()
{
    static const RecorderFile file =
        recorderFile("60min-written.qx", 8, 62500, uint32_t(62500 * 3600), true);
    return file;
}

double cpuSeconds()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void BM_SequentialReadHour(benchmark::State& state)
{
    const RecorderFile& f = hourOfEightChannels();
    readSeconds(f.path);
    for (auto _ : state)
        state.SetIterationTime(readSeconds(f.path));
    state.counters["GiB"] = double(f.dataOffset + f.streamBytes) / (1 << 30);
}
BENCHMARK(BM_SequentialReadHour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OverviewHour(benchmark::State& state)
{
    const RecorderFile& f = hourOfEightChannels();
    readSeconds(f.path);
    for (auto _ : state) {
        const double baseline = std::min(readSeconds(f.path), readSeconds(f.path));
        const double cpu0 = cpuSeconds();
        const auto t0 = Clock::now();
        OverviewBuilder builder;
        builder.start(f.path, f.setup, f.dataOffset, f.streamBytes, "");
        builder.wait();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!builder.complete())
            state.SkipWithError("overview not built");
        state.SetIterationTime(s);
        state.counters["x_read"] = s / baseline;
        state.counters["cores"] = (cpuSeconds() - cpu0) / s;
    }
}
BENCHMARK(BM_OverviewHour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlotMemory(benchmark::State& state)
{
    const RecorderFile& f = eightChannels(int(state.range(0)));
    const double baseline = readSeconds(f.path);
    for (auto _ : state) {
        clearCache();
        double coldRss = 0, cachedRss = 0;
        const double cold = plotSeconds(f.path, coldRss);
        const double cached = plotSeconds(f.path, cachedRss);
        reportPlot(state, cached, cachedRss, baseline);
        state.counters["cold_s"] = cold;
        state.counters["cold_maxrss_MiB"] = coldRss;
        state.counters["GiB"] = double(f.streamBytes) / (1 << 30);
    }
}
BENCHMARK(BM_PlotMemory)
    ->Arg(10)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
