// The oscilloscope panel's chart showing recorder streams (offscreen):
//  - BM_OpenShow100M/0 (no cached overview) and /1 (cached): open the 100-million-sample file
//    (1 channel, 500 kS/s, 200 s) with the whole recording in view. first_ms: to the first
//    paint (what the overview had ready); complete_ms (the iteration time): to the first paint
//    with every column there; added_MiB: peak resident memory above the start; x_read: the
//    time as a multiple of one sequential read of the same file (BM_SequentialRead).
//  - BM_OpenShowLong/10 and /60: 8 channels at 500 kS/s in all for 10 and 60 minutes (sparse
//    files): first_ms of the cold open, build_s until its overview is complete, then the
//    reopen with the cached overview to a complete paint (the iteration time); rss_MiB and
//    peak_MiB: the process' resident memory after and at most.
//  - BM_ZoomScroll100M: zoom steps (the window halved from the whole file down to 1:1) and
//    scroll steps (a page at each zoom level), each to a settled paint; max_ms and mean_ms;
//    x_paint: the mean as a multiple of a bare repaint of the same chart (BM_BarePaint).
//  - BM_LiveFollowing/1 (the view following at 1:1), /2 (following, zoomed out to the widest
//    step: 2000 screens) and /0 (the recorder's redraw requests only), each with 1 and with 8
//    channels (second argument): a live recording of 500 kS/s in all on the simulator;
//    redraws_per_s counts the chart's paints (the recorder's requests for /0), requests_per_s
//    the recorder's redraw requests; ui_core_share is the interface thread's CPU time over the
//    wall time; panel_share is the difference to /0 of the same channel count and run.
// RIZUD_BENCH_SECONDS sets the live runs' length (default 5 s). Files go to RIZUD_TEST_TMP (or
// /tmp) and are removed at exit.
#include "acquisition/device_acquisition_link.h"
#include "acquisition/recorder.h"
#include "bench_simulator.h"
#include "chart/chart_panel.h"
#include "device/command_encoding.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/recorder_view.h"
#include "shell/qt_dispatcher.h"
#include "sparse_recorder_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace rizud {
namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path benchDir()
{
    return bench::benchFolder("recorder-view-bench-");
}

void clearCache()
{
    std::filesystem::remove_all(benchDir() / "cache");
    std::filesystem::create_directories(benchDir() / "cache");
}

const bench::RecorderFile& hundredMillion()
{
    static const bench::RecorderFile file =
        bench::writeRecorderFile(benchDir().string(), "100M.qx", 1, 500000, 100000000, true);
    return file;
}

const bench::RecorderFile& eightChannels(int minutes)
{
    static std::map<int, bench::RecorderFile> files;
    auto it = files.find(minutes);
    if (it == files.end())
        it = files
                 .emplace(minutes, bench::writeRecorderFile(
                                       benchDir().string(), std::to_string(minutes) + "min.qx", 8,
                                       62500, uint32_t(62500 * 60 * minutes), false))
                 .first;
    return it->second;
}

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

using bench::readSeconds;

// Resident memory now and at most since the last resetPeak(), in MiB.
double statusMiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024;
    return 0;
}
double rssMiB()
{
    return statusMiB("VmRSS:");
}
double peakMiB()
{
    return statusMiB("VmHWM:");
}
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void waitUntil(const std::function<bool()>& done, int limitMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 2);
}

// The panel's chart at a usual size, shown on the offscreen platform.
struct Panel {
    OscModel model;
    OscChartView view{model, nullptr};
    Panel()
    {
        model.setChannelOn(0, true);
        view.resize(1200, 500);
        view.show();
        QApplication::processEvents();
    }
    RecorderView& recorder() { return *view.recorderView(); }
    bool complete() { return recorder().source()->overviewSettled() && !recorder().pending(); }
    void paint() { view.chart()->repaint(); }
    bool open(const bench::RecorderFile& f)
    {
        const bool ok = view.showRecorderFile(f.path, f.setup, f.dataOffset, f.streamBytes);
        view.navBar()->SetViewWindow(0, 1);
        return ok;
    }
};

void BM_SequentialRead(benchmark::State& state)
{
    const bench::RecorderFile& f = hundredMillion();
    readSeconds(f.path);
    for (auto _ : state)
        state.SetIterationTime(readSeconds(f.path));
}
BENCHMARK(BM_SequentialRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenShow100M(benchmark::State& state)
{
    const bench::RecorderFile& f = hundredMillion();
    const double baseline = readSeconds(f.path);
    const bool cached = state.range(0) != 0;
    if (cached) {
        Panel warm;
        warm.open(f);
        waitUntil([&] { return warm.complete(); });
    }
    for (auto _ : state) {
        if (!cached)
            clearCache();
        Panel p;
        const double before = rssMiB();
        resetPeak();
        const auto t0 = Clock::now();
        if (!p.open(f))
            state.SkipWithError("cannot open");
        p.paint();
        const double first = since(t0);
        waitUntil([&] { return p.complete(); });
        p.paint();
        const double complete = since(t0);
        state.SetIterationTime(complete);
        state.counters["first_ms"] = first * 1000;
        state.counters["added_MiB"] = peakMiB() - before;
        state.counters["peak_MiB"] = peakMiB();
        state.counters["x_read"] = complete / baseline;
        state.counters["from_cache"] =
            static_cast<const FileStreamSource*>(p.recorder().source())->builder().fromCache();
    }
}
BENCHMARK(BM_OpenShow100M)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_OpenShowLong(benchmark::State& state)
{
    const bench::RecorderFile& f = eightChannels(int(state.range(0)));
    for (auto _ : state) {
        clearCache();
        resetPeak();
        double first = 0, build = 0;
        {
            Panel p;
            const auto t0 = Clock::now();
            p.open(f);
            p.paint();
            first = since(t0);
            waitUntil([&] { return p.complete(); }, 600000);
            build = since(t0);
        }
        Panel p;
        const auto t0 = Clock::now();
        p.open(f);
        p.paint();
        waitUntil([&] { return p.complete(); });
        p.paint();
        state.SetIterationTime(since(t0));
        state.counters["first_ms"] = first * 1000;
        state.counters["build_s"] = build;
        state.counters["rss_MiB"] = rssMiB();
        state.counters["peak_MiB"] = peakMiB();
        state.counters["GiB"] = double(f.streamBytes) / (1 << 30);
    }
}
BENCHMARK(BM_OpenShowLong)
    ->Arg(10)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

double barePaintSeconds(Panel& p, int repeats)
{
    const auto t0 = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        p.view.chart()->invalidateChart();
        p.paint();
    }
    return since(t0) / repeats;
}

// A panel showing the 100M file, its overview complete (from the cache after the first).
Panel& hundredMillionPanel()
{
    static Panel* p = [] {
        auto* panel = new Panel;
        panel->open(hundredMillion());
        waitUntil([&] { return panel->complete(); });
        return panel;
    }();
    return *p;
}

void BM_BarePaint(benchmark::State& state)
{
    Panel& p = hundredMillionPanel();
    p.view.navBar()->SetViewWindow(0.3, 0.01);
    p.paint();
    for (auto _ : state)
        state.SetIterationTime(barePaintSeconds(p, 20));
}
BENCHMARK(BM_BarePaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ZoomScroll100M(benchmark::State& state)
{
    Panel& p = hundredMillionPanel();
    TChartScrollControlBar& bar = *p.view.navBar();
    const double onePixelOfFile = 1.0 / 1e8;
    for (auto _ : state) {
        double total = 0, worst = 0;
        int steps = 0;
        auto step = [&](const std::function<void()>& action) {
            const auto t0 = Clock::now();
            action();
            QApplication::processEvents();
            p.paint();
            const double s = since(t0);
            total += s;
            worst = std::max(worst, s);
            ++steps;
        };
        bar.SetViewWindow(0, 1);
        p.paint();
        // Zoom in around a point a third into the file, down to about 1000 samples.
        for (double w = 0.5; w > 1000 * onePixelOfFile; w /= 2) {
            step([&] { bar.SetViewWindow(1.0 / 3 - w / 2, w); });
            step([&] { bar.ScrollPages(1); });
            step([&] { bar.ScrollLines(-3); });
        }
        // And out again through the bar's own zoom steps.
        for (int i = 0; i < 10; ++i)
            step([&] { bar.ZoomOut(); });
        state.SetIterationTime(total);
        state.counters["steps"] = steps;
        state.counters["max_ms"] = worst * 1000;
        state.counters["mean_ms"] = total / steps * 1000;
        state.counters["x_paint"] = total / steps / barePaintSeconds(p, 10);
    }
}
BENCHMARK(BM_ZoomScroll100M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double liveSeconds()
{
    const char* v = std::getenv("RIZUD_BENCH_SECONDS");
    return v && std::atof(v) > 0 ? std::atof(v) : 5;
}

std::map<int, double> baselineShare; // by channel count

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_LiveFollowing(benchmark::State& state)
{
    const bool view = state.range(0) != 0;
    const bool wide = state.range(0) == 2;
    const int channels = int(state.range(1));
    for (auto _ : state) {
        Panel p;
        for (int ch = 1; ch < channels; ++ch)
            p.model.setChannelOn(ch, true);
        PaintCounter painted(p.view.chart());
        Recorder rec(deviceAcquisitionLink(), qtUiDispatcher(),
                     "/rizud-view-bench-ring-" + std::to_string(::getpid()));
        TAdcStreamSetup s{};
        for (int ch = 0; ch < channels; ++ch) {
            s.Enabled[ch] = 1;
            s.Range[ch] = uint8_t(RangeIndexFor(5));
        }
        s.Rate = 500000.0 / channels;
        s.WindowLength = 1000;
        s.TriggerChannel = 255;
        rec.workingSetup() = s;
        int redraws = 0;
        bool done = false;
        const std::string swap = (benchDir() / "Swap.swp").string();
        const RecorderStartError started = rec.StartRecorder(
            swap, false, [&](RecorderStartError) { done = true; },
            [&](uint64_t, uint32_t) {
                ++redraws;
                if (view)
                    p.view.liveRecordingChanged();
                rec.allowNextRedraw();
            });
        if (started != RecorderStartError::None) {
            state.SkipWithError("the recorder did not start");
            break;
        }
        if (view)
            p.view.showLiveRecording(rec);
        if (wide)
            p.view.navBar()->SetZoomStep(kZoomStepCount - 1);
        // Let the stream settle, then measure the interface thread alone, idle between events.
        auto runFor = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        runFor(500);
        const double cpu0 = threadCpuSeconds();
        const auto t0 = Clock::now();
        const int requests0 = redraws;
        const int paints0 = painted.paints;
        runFor(int(liveSeconds() * 1000));
        const int requests = redraws - requests0;
        const int paints = painted.paints - paints0;
        const double wall = since(t0);
        const double share = (threadCpuSeconds() - cpu0) / wall;
        const bool followed = !view || p.recorder().following();
        rec.StopRecorder();
        waitUntil([&] { return done; }, 10000);
        if (!followed)
            state.SkipWithError("the view stopped following");
        state.SetIterationTime(wall);
        state.counters["ui_core_share"] = share;
        state.counters["requests_per_s"] = requests / wall;
        state.counters["redraws_per_s"] = (view ? paints : requests) / wall;
        state.counters["samples_M"] = double(rec.availableSamples()) / 1e6;
        if (view && baselineShare.count(channels))
            state.counters["panel_share"] = share - baselineShare[channels];
        if (!view)
            baselineShare[channels] = share;
    }
}
BENCHMARK(BM_LiveFollowing)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Args({2, 8})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace rizud

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string home = (rizud::benchDir() / "home").string();
    std::filesystem::create_directories(home);
    ::setenv("RIZUD_HOME", home.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (rizud::benchDir() / "cache").c_str(), 1);
    QApplication app(argc, argv);
    if (!rizud::bench::openSimulator())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rizud::bench::closeSimulator();
    return 0;
}
