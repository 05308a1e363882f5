#pragma once
// What the interface benchmarks share: a console reporter that prints, after the figures,
// the ratio of each figure to its baseline from the same run, and a main() body that gives
// them a QApplication.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace rizud {

struct BenchRatio {
    const char* figure;   // a benchmark's name, with "/args" or without
    const char* baseline; // likewise
    const char* label;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<BenchRatio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
            m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const BenchRatio& r : m_ratios) {
            const auto f = m_times.find(r.figure);
            const auto b = m_times.find(r.baseline);
            if (f != m_times.end() && b != m_times.end() && b->second > 0)
                std::printf("%s: %.2fx\n", r.label, f->second / b->second);
        }
    }

private:
    std::vector<BenchRatio> m_ratios;
    std::map<std::string, double> m_times;
};

// Runs the registered benchmarks offscreen unless a display is there.
inline int runGuiBenchmarks(int argc, char** argv, std::vector<BenchRatio> ratios)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace rizud
