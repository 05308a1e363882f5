// Frames a second of Run in the oscilloscope mode with 8 channels on the real-time simulator:
// the whole panel (timers, frame engine, series, chart drawn after each frame) against the
// bare frame engine started again as soon as a frame is in, on the same instrument.
//   ./gui_osc_run_bench [--benchmark_filter=...]   (RIZUD_BENCH_SECONDS, default 3)
#include "acquisition/acquisition_params.h"
#include "acquisition/device_acquisition_link.h"
#include "acquisition/frame_engine.h"
#include "bench_simulator.h"
#include "chart/chart_panel.h"
#include "device/calibration.h"
#include "device/device_link.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "shell/qt_dispatcher.h"
#include "sim/demo_signals.h"
#include "sim/sim_transport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <functional>

namespace rizud {
namespace {

double seconds()
{
    const double s = qEnvironmentVariableIntValue("RIZUD_BENCH_SECONDS");
    return s > 0 ? s : 3;
}

void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The panel's defaults with all eight inputs on, at the highest rate they allow.
void eightChannels(OscModel& model)
{
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        model.setChannelOn(ch, true);
    model.setRate(model.maxRate());
}

void BM_BareFrameEngine(benchmark::State& state)
{
    OscModel model;
    eightChannels(model);
    FrameEngine engine(deviceAcquisitionLink(), qtUiDispatcher());
    for (auto _ : state) {
        int frames = 0;
        bool done = true;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds() * 1000) {
            if (done) {
                done = false;
                FillFrameSetup(model.acquisitionParams(), workingCalibration(),
                               engine.workingSetup());
                engine.StartFrameAcquisition(false, [&](bool failed) {
                    frames += failed ? 0 : 1;
                    done = true;
                });
            }
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        waitUntil([&] { return done; });
        state.counters["frames_per_s"] = frames / (clock.elapsed() / 1000.0);
    }
}
BENCHMARK(BM_BareFrameEngine)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PanelRun(benchmark::State& state)
{
    TfmOsc panel;
    panel.resize(1280, 800);
    panel.show();
    eightChannels(panel.model());
    OscSession* run = &panel.session();
    auto* chart = panel.findChild<ChartPanel*>(QStringLiteral("chMain"));
    for (auto _ : state) {
        const int before = run->framesShown();
        QElapsedTimer clock;
        clock.start();
        run->pressRun();
        while (clock.elapsed() < seconds() * 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            // The chart as the screen would show it.
            chart->composeFrame();
        }
        run->releaseRun();
        waitUntil([&] { return !run->engineBusy(); });
        state.counters["frames_per_s"] = (run->framesShown() - before) / (clock.elapsed() / 1000.0);
    }
}
BENCHMARK(BM_PanelRun)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace rizud

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString home = QDir::tempPath() + QStringLiteral("/rizud-osc-run-bench/");
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    qputenv("RIZUD_HOME", home.toLocal8Bit());
    QApplication app(argc, argv);
    const auto simulator = rizud::bench::openSimulator();
    if (!simulator)
        return 1;
    rizud::sim::installPanelDemoSignals(*simulator);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rizud::bench::closeSimulator();
    return 0;
}
