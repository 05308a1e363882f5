// rizud-cli plot: a recording's channels drawn on the chart panel, one axis per channel, and
// written as a picture (".png", ".bmp", ".svg" or ".emf"), without a display.

#include "cli_support.h"
#include "recording_selection.h"

#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "files/channel_colors.h"
#include "files/channel_views.h"

#include <QApplication>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace rizud::cli {

namespace {

// Enough samples per channel for any screen; longer stretches are drawn as far as decoded.
constexpr uint64_t kMaxPlotSamples = 50u * 1000 * 1000;

struct Options {
    RecordingSelection selection;
    std::string out;
    int width = 1200;
    int height = 600;
    bool json = false;
};

QApplication& guiApplication()
{
    // The chart needs a GUI application; without a display it draws on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices would clutter the one-line output of the command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    static int argc = 1;
    static char name[] = "rizud-cli";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void fillChart(ChartPanel& chart, const RecordingSeries& rec, double min, double max)
{
    chart.bottomAxis()->setMinMax(min, max);
    chart.bottomAxis()->setTitle(QStringLiteral("Время, с"));
    const int n = static_cast<int>(rec.series.size());
    for (int i = 0; i < n; ++i) {
        const PlainSeries& plain = rec.series[static_cast<size_t>(i)];
        ChartAxis* axis = chart.addCustomAxis();
        const double band = 100.0 / n;
        axis->setPositions(i * band + (n > 1 ? 1 : 0), (i + 1) * band - (n > 1 ? 1 : 0));
        double lo = 0, hi = 0;
        if (plain.count() > 0) {
            const auto [a, b] = std::minmax_element(plain.y.begin(), plain.y.end());
            lo = *a;
            hi = *b;
        }
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.1);
        axis->setMinMax(lo - pad, hi + pad);
        const int channel = rec.channels[static_cast<size_t>(i)];
        const TColor colour = channelColor(std::clamp(channel, 0, 8));
        axis->setColor(colour);
        axis->setGridVisible(i == 0);
        axis->setOtherSide(i % 2 == 1);
        const std::string& unit = rec.units[static_cast<size_t>(i)];
        axis->setTitle(
            QString::fromStdString(channelLabel(channel) + (unit.empty() ? "" : ", " + unit)));
        ChartSeries* series = chart.addSeries();
        series->setTitle(QString::fromStdString(plain.shownTitle()));
        series->setName(QString::fromStdString(plain.name));
        series->setVerticalAxis(axis);
        series->setColor(colour);
        series->setData(plain.x, plain.y);
    }
}

void run(const Options& opt)
{
    PictureFormat format;
    if (!pictureFormatOf(QString::fromStdString(opt.out), format)) {
        fail("unknown picture type of " + opt.out + "; use .png, .bmp, .svg or .emf");
        return;
    }
    SelectedRecording selected;
    if (!loadSelection(
            opt.selection, [](size_t) { return kMaxPlotSamples; }, selected))
        return;
    const RecordingSeries& rec = selected.rec;
    const double min = selected.min;
    const double max = selected.max;

    guiApplication();
    ChartPanel chart;
    chart.resize(opt.width, opt.height);
    fillChart(chart, rec, min, max);
    QString saveError;
    if (!saveChartPicture(chart, QString::fromStdString(opt.out), saveError)) {
        fail("cannot write " + opt.out + ": " + saveError.toStdString());
        return;
    }
    if (opt.json) {
        nlohmann::ordered_json j;
        j["out"] = opt.out;
        j["width"] = opt.width;
        j["height"] = opt.height;
        j["from"] = min == 0 ? 0.0 : min;
        j["to"] = max;
        j["channels"] = rec.series.size();
        j["truncated"] = rec.truncated;
        std::printf("%s\n", j.dump(2).c_str());
    }
    exitStatus() = 0;
}

} // namespace

void addPlotCommand(CLI::App& app)
{
    auto* cmd = app.add_subcommand(
        "plot", "Draw a .qx recording's channels on the chart, one axis per channel, into a "
                "picture (.png, .bmp, .svg or .emf)");
    auto opt = std::make_shared<Options>();
    opt->selection.addOptions(cmd);
    cmd->add_option("--width", opt->width, "picture width in pixels (default 1200)")
        ->check(CLI::Range(64, 16384));
    cmd->add_option("--height", opt->height, "picture height in pixels (default 600)")
        ->check(CLI::Range(64, 16384));
    cmd->add_option("--out", opt->out, "output picture")->required();
    cmd->add_flag("--json", opt->json, "print what was drawn as JSON");
    cmd->callback([opt] { run(*opt); });
}

} // namespace rizud::cli
