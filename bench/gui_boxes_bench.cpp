// Cost of the axis parameter boxes on the tool layer. Eight axis tools show their signal boxes
// over eight channels; a tool-layer repaint (one box moved) is measured with 1 million and
// with 10 million points per channel in the same run: the statistics are kept until the data
// changes, so the figure must not follow the data's length. A repaint with plain boxes of the
// same size is the baseline of what painting eight boxes costs anyway.
//   ./gui_boxes_bench [--benchmark_filter=...]
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/box_tool.h"
#include "charttools/signal_box.h"

#include "gui_bench_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rizud {
namespace {

constexpr int kChannels = 8;
constexpr size_t kShort = 1'000'000;
constexpr size_t kLong = 10'000'000;

struct BoxBench {
    std::unique_ptr<ChartPanel> chart;
    std::vector<std::unique_ptr<TAxisControlToolEx>> tools;
    std::vector<std::unique_ptr<TBoxToolEx>> plainBoxes;
};

std::vector<double> signal(size_t n, int channel)
{
    std::vector<double> y(n);
    const double f = 0.00002 * (channel + 1);
    for (size_t i = 0; i < n; ++i)
        y[i] = 8 * std::sin(f * static_cast<double>(i)) + ((i * 2654435761u) % 1000) * 0.001;
    return y;
}

// Eight channels of the given length, each with an axis tool; signal boxes when withBoxes,
// otherwise plain boxes of the same size in the same places.
BoxBench& bench(size_t points, bool withBoxes)
{
    static std::map<std::pair<size_t, bool>, BoxBench> all;
    BoxBench& b = all[{points, withBoxes}];
    if (b.chart)
        return b;
    b.chart = std::make_unique<ChartPanel>();
    b.chart->resize(1920, 1080);
    b.chart->bottomAxis()->setMinMax(0, static_cast<double>(points - 1));
    auto x = std::make_shared<std::vector<double>>(points);
    for (size_t i = 0; i < points; ++i)
        (*x)[i] = static_cast<double>(i);
    for (int ch = 0; ch < kChannels; ++ch) {
        auto tool = std::make_unique<TAxisControlToolEx>();
        tool->SetParentChart(b.chart.get());
        tool->BindAxis(b.chart->addCustomAxis());
        tool->SetPositionRange(ch * 12.5, ch * 12.5 + 12);
        tool->SetRange(10, -10);
        ChartSeries* series = b.chart->addSeries();
        series->setSharedData(x, signal(points, ch));
        tool->SetSeries(series);
        tool->SignalBox()->SetDimension(QStringLiteral("В"));
        if (withBoxes) {
            tool->SetVisibleSignalBox(true);
        } else {
            auto box = std::make_unique<TBoxToolEx>();
            box->SetParentChart(b.chart.get());
            box->SetSize(tool->SignalBox()->Width(), tool->SignalBox()->Height());
            box->SetLeftEx(60);
            box->SetTopEx(20 + ch * 130);
            b.plainBoxes.push_back(std::move(box));
        }
        b.tools.push_back(std::move(tool));
    }
    b.chart->composeFrame(); // the first show: tables built, statistics computed
    return b;
}

void toolLayerRepaints(benchmark::State& state, BoxBench& b, TCustomBoxToolEx& moved)
{
    int step = 0;
    const int renders = b.chart->renderCount();
    for (auto _ : state) {
        moved.SetLeftEx(100 + (step++ % 500));
        benchmark::DoNotOptimize(b.chart->composeFrame().constBits());
    }
    if (b.chart->renderCount() != renders)
        state.SkipWithError("the series were rendered again");
}

void BM_ToolLayerPlainBoxes(benchmark::State& state)
{
    BoxBench& b = bench(kShort, false);
    toolLayerRepaints(state, b, *b.plainBoxes.front());
}
BENCHMARK(BM_ToolLayerPlainBoxes)->Unit(benchmark::kMillisecond);

void BM_ToolLayerSignalBoxes(benchmark::State& state)
{
    BoxBench& b = bench(static_cast<size_t>(state.range(0)), true);
    toolLayerRepaints(state, b, *b.tools.front()->SignalBox());
}
BENCHMARK(BM_ToolLayerSignalBoxes)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rizud

int main(int argc, char** argv)
{
    return rizud::runGuiBenchmarks(
        argc, argv,
        {
            {"BM_ToolLayerSignalBoxes/10000000", "BM_ToolLayerSignalBoxes/1000000",
             "8 signal boxes, 10M points / 1M points"},
            {"BM_ToolLayerSignalBoxes/10000000", "BM_ToolLayerPlainBoxes",
             "8 signal boxes over 10M points / 8 plain boxes"},
        });
}
