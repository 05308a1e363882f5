// Start-up of the main window to its first show, with settings and layout files present,
// against a bare QMainWindow with a menu bar shown the same way.

#include "app/app_fonts.h"
#include "app/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>

namespace {

void prepareProgramFolder()
{
    const QString home = QDir::tempPath() + QStringLiteral("/rizud-startup-bench/");
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("xdg"));
    qputenv("RIZUD_HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("xdg")).toLocal8Bit());
    // One full run leaves "RiZud.ini", "Desktop.cfg" and the registration behind.
    rizud::TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    window.close();
}

void BM_BareWindowShow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Файл"))->addAction(QStringLiteral("X"));
        window.resize(800, 600);
        window.show();
        QApplication::processEvents();
        window.close();
    }
}
BENCHMARK(BM_BareWindowShow)->Unit(benchmark::kMillisecond);

void BM_MainWindowStartup(benchmark::State& state)
{
    for (auto _ : state) {
        rizud::TfmMain window({QStringLiteral("-DEBUG")});
        window.setMessageSink([](const QString&, const QString&) {});
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.started());
        state.PauseTiming();
        window.close(); // writes settings and layout; not part of start-up
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStartup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rizud::loadInterfaceFonts();
    QApplication::setFont(rizud::interfaceFont());
    prepareProgramFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
