// Chart panel drawing cost. The first display of 8 series of 10 million points (fresh data:
// the min/max tables are built, then the chart is drawn) is measured against one plain pass
// over the same values; a full repaint with the tables built is measured against the same chart
// fed with 8 precomputed 1920-column envelopes; a tool-layer repaint after moving a box is
// measured with short and with long series.
//   ./gui_chart_bench [--benchmark_filter=...]
#include "chart/chart_panel.h"
#include "charttools/box_tool.h"
#include "charttools/chart_tools.h"

#include "gui_bench_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace rizud {
namespace {

constexpr int kSeries = 8;
constexpr int kColumns = 1920;

struct BenchChart {
    std::unique_ptr<ChartPanel> chart;
    std::unique_ptr<TBoxToolEx> box;
};

std::vector<double> signal(size_t n, int channel)
{
    std::vector<double> y(n);
    const double f = 0.00002 * (channel + 1);
    for (size_t i = 0; i < n; ++i)
        y[i] = 8 * std::sin(f * static_cast<double>(i)) + ((i * 2654435761u) % 1000) * 0.001;
    return y;
}

std::unique_ptr<ChartPanel> makeChart(size_t points)
{
    auto chart = std::make_unique<ChartPanel>();
    chart->resize(1920, 1080);
    chart->bottomAxis()->setMinMax(0, static_cast<double>(points - 1));
    for (int ch = 0; ch < kSeries; ++ch) {
        ChartAxis* axis = chart->addCustomAxis();
        axis->setPositions(ch * 12.5, ch * 12.5 + 12);
        axis->setMinMax(-10, 10);
        ChartSeries* s = chart->addSeries();
        s->setVerticalAxis(axis);
        s->setColor(rgbColor(30 * ch, 255 - 30 * ch, 100));
    }
    return chart;
}

// Raw series: one shared x array, eight y arrays.
BenchChart& rawChart(size_t points)
{
    static std::map<size_t, BenchChart> charts;
    auto it = charts.find(points);
    if (it != charts.end())
        return it->second;
    BenchChart& b = charts[points];
    b.chart = makeChart(points);
    auto x = std::make_shared<std::vector<double>>(points);
    for (size_t i = 0; i < points; ++i)
        (*x)[i] = static_cast<double>(i);
    for (int ch = 0; ch < kSeries; ++ch)
        b.chart->seriesAt(ch)->setSharedData(x, signal(points, ch));
    b.box = std::make_unique<TBoxToolEx>();
    b.box->SetParentChart(b.chart.get());
    b.box->SetSize(200, 80);
    b.box->SetBgTransparency(40);
    b.chart->composeFrame(); // builds the min/max pyramids once, as the first show would
    return b;
}

// The same signals as 1920-column envelopes, computed once.
BenchChart& envelopeChart(size_t points)
{
    static BenchChart b;
    if (b.chart)
        return b;
    b.chart = makeChart(points);
    const double dx = static_cast<double>(points) / kColumns;
    for (int ch = 0; ch < kSeries; ++ch) {
        const std::vector<double> y = signal(points, ch);
        std::vector<double> lo(kColumns), hi(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            const size_t a = static_cast<size_t>(c * dx);
            const size_t e = std::min(points, static_cast<size_t>((c + 1) * dx));
            double mn = y[a], mx = y[a];
            for (size_t i = a; i < e; ++i) {
                mn = std::min(mn, y[i]);
                mx = std::max(mx, y[i]);
            }
            lo[static_cast<size_t>(c)] = mn;
            hi[static_cast<size_t>(c)] = mx;
        }
        b.chart->seriesAt(ch)->setEnvelope(-0.5, dx, std::move(lo), std::move(hi));
    }
    b.chart->composeFrame();
    return b;
}

constexpr size_t kLong = 10'000'000;

// Baseline of the first display: every value read once, as the least any display of fresh
// data must do.
void BM_OnePass8x10M(benchmark::State& state)
{
    const ChartPanel& chart = *rawChart(kLong).chart;
    for (auto _ : state) {
        for (int ch = 0; ch < kSeries; ++ch) {
            const std::vector<double>& y = chart.seriesAt(ch)->yValues();
            double lo = y.front(), hi = y.front();
            for (double v : y) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
        }
    }
}
BENCHMARK(BM_OnePass8x10M)->Unit(benchmark::kMillisecond);

// New data in every series (handed over as a decoder hands it: moved in, not copied), then
// the first frame, which builds each series' min/max tables before it can draw.
void BM_FirstDisplay8x10M(benchmark::State& state)
{
    BenchChart& b = rawChart(kLong);
    ChartPanel& chart = *b.chart;
    const auto x = std::make_shared<const std::vector<double>>(chart.seriesAt(0)->xValues());
    const int renders = chart.renderCount();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<double>> fresh(kSeries);
        for (int ch = 0; ch < kSeries; ++ch)
            fresh[static_cast<size_t>(ch)] = chart.seriesAt(ch)->yValues();
        state.ResumeTiming();
        for (int ch = 0; ch < kSeries; ++ch)
            chart.seriesAt(ch)->setSharedData(x, std::move(fresh[static_cast<size_t>(ch)]));
        benchmark::DoNotOptimize(chart.composeFrame().constBits());
    }
    if (chart.renderCount() - renders != static_cast<int>(state.iterations()))
        state.SkipWithError("the chart was not drawn once per new data");
}
// Each pass copies 640 MB outside the timing: a few passes are enough for a stable figure.
BENCHMARK(BM_FirstDisplay8x10M)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullRepaintEnvelopes(benchmark::State& state)
{
    ChartPanel& chart = *envelopeChart(kLong).chart;
    for (auto _ : state) {
        chart.invalidateChart();
        benchmark::DoNotOptimize(chart.composeFrame().constBits());
    }
}
BENCHMARK(BM_FullRepaintEnvelopes)->Unit(benchmark::kMillisecond);

void BM_FullRepaint8x10M(benchmark::State& state)
{
    ChartPanel& chart = *rawChart(kLong).chart;
    for (auto _ : state) {
        chart.invalidateChart();
        benchmark::DoNotOptimize(chart.composeFrame().constBits());
    }
}
BENCHMARK(BM_FullRepaint8x10M)->Unit(benchmark::kMillisecond);

void BM_ToolLayerAfterBoxMove(benchmark::State& state)
{
    BenchChart& b = rawChart(static_cast<size_t>(state.range(0)));
    int step = 0;
    const int renders = b.chart->renderCount();
    for (auto _ : state) {
        b.box->SetLeftEx(100 + (step++ % 500));
        benchmark::DoNotOptimize(b.chart->composeFrame().constBits());
    }
    if (b.chart->renderCount() != renders)
        state.SkipWithError("the series were rendered again");
}
BENCHMARK(BM_ToolLayerAfterBoxMove)->Arg(1000)->Arg(kLong)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rizud

int main(int argc, char** argv)
{
    return rizud::runGuiBenchmarks(
        argc, argv,
        {
            {"BM_FirstDisplay8x10M", "BM_OnePass8x10M",
             "first display 8 x 10M (tables built) / one pass over the values"},
            {"BM_FullRepaint8x10M", "BM_FullRepaintEnvelopes",
             "full repaint 8 x 10M / 8 envelopes"},
        });
}
