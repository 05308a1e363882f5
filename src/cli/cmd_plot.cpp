// rizud-cli plot: a recording's channels drawn on the chart panel, one axis per channel, and
// written as a picture (".png", ".bmp", ".svg" or ".emf"), without a display.

#include "cli_support.h"
#include "recording_selection.h"

#include "acquisition/stream_decode.h"
#include "base/unit_texts.h"
#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "files/channel_colors.h"
#include "files/channel_views.h"
#include "files/overview_builder.h"

#include <QApplication>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace rizud::cli {

namespace {

// Enough samples per channel for any screen of frames.
constexpr uint64_t kMaxPlotSamples = 50u * 1000 * 1000;
// A recorder window with at most this many values (all series) is decoded and drawn point by
// point; wider ones are drawn as one min/max column per pixel.
constexpr uint64_t kExactValues = 1u << 20;

// Per-pixel extremes of one series.
struct Envelope {
    std::vector<double> minima;
    std::vector<double> maxima;
};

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

struct EnvelopeSet {
    std::vector<Envelope> series; // parallel to the recording's series
    double x0 = 0;
    double dx = 0;
};

void fillChart(ChartPanel& chart, const RecordingSeries& rec, double min, double max,
               EnvelopeSet* envelopes = nullptr)
{
    chart.bottomAxis()->setMinMax(min, max);
    chart.bottomAxis()->setTitle(QString::fromUtf8(unit_text::TimeAxisSeconds));
    const int n = static_cast<int>(rec.series.size());
    for (int i = 0; i < n; ++i) {
        const PlainSeries& plain = rec.series[static_cast<size_t>(i)];
        ChartAxis* axis = chart.addCustomAxis();
        const double band = 100.0 / n;
        axis->setPositions(i * band + (n > 1 ? 1 : 0), (i + 1) * band - (n > 1 ? 1 : 0));
        double lo = 0, hi = 0;
        if (envelopes) {
            const Envelope& e = envelopes->series[static_cast<size_t>(i)];
            lo = std::numeric_limits<double>::infinity();
            hi = -lo;
            for (size_t k = 0; k < e.minima.size(); ++k)
                if (!std::isnan(e.minima[k])) {
                    lo = std::min(lo, e.minima[k]);
                    hi = std::max(hi, e.maxima[k]);
                }
            if (lo > hi)
                lo = hi = 0;
        } else if (plain.count() > 0) {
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
        if (envelopes) {
            Envelope& e = envelopes->series[static_cast<size_t>(i)];
            series->setEnvelope(envelopes->x0, envelopes->dx, std::move(e.minima),
                                std::move(e.maxima));
        } else {
            series->setData(plain.x, plain.y);
        }
    }
}

// Extremes per column straight from a decode of the window, a block at a time: exact, and
// memory stays at one block.
void decodeColumns(OpenedSelection& opened, const RecordingSeries& rec, double first, double last,
                   int columns, EnvelopeSet& out)
{
    const TAdcStreamSetup& setup = opened.content.streamSetup;
    const int n = setup.ChannelCount;
    const double perColumn = (last - first) / columns;
    const int64_t blockSteps = int64_t(kExactValues / uint64_t(n + 1));
    for (auto& e : out.series) {
        e.minima.assign(size_t(columns), std::numeric_limits<double>::infinity());
        e.maxima.assign(size_t(columns), -std::numeric_limits<double>::infinity());
    }
    TStreamReadRequest req;
    req.Setup = &setup;
    req.SourceKind = StreamSource::File;
    req.FileHandle = opened.file.fd();
    req.DataOffset = uint32_t(opened.content.dataOffset);
    req.FileBytes = uint32_t(std::min<uint64_t>(opened.content.dataBytes, setup.StreamBytes));
    applyConversions(req, opened.conversions);
    for (int64_t at = int64_t(first); at < int64_t(std::ceil(last)); at += blockSteps) {
        req.First = int32_t(at);
        req.Last = int32_t(std::min<int64_t>(at + blockSteps, int64_t(std::ceil(last))));
        req.Allocate = false;
        if (!ReadStreamBlock(req))
            break;
        for (size_t i = 0; i < rec.series.size(); ++i) {
            const int ch = rec.channels[i];
            const int slot = StreamChannelSlot(ch, req);
            Envelope& e = out.series[i];
            for (int32_t k = 0; k < req.OutCount; ++k) {
                const double v =
                    ch == 8 ? req.OutLogic[size_t(k)]
                            : req.OutValues[size_t(slot) * size_t(req.OutCount) + size_t(k)];
                const size_t c = size_t(std::clamp(
                    int((double(req.OutFirst + k) - first) / perColumn), 0, columns - 1));
                e.minima[c] = std::min(e.minima[c], v);
                e.maxima[c] = std::max(e.maxima[c], v);
            }
        }
    }
    for (auto& e : out.series)
        for (size_t c = 0; c < e.minima.size(); ++c)
            if (e.minima[c] > e.maxima[c])
                e.minima[c] = e.maxima[c] = std::numeric_limits<double>::quiet_NaN();
}

// A wide recorder window: columns from the stream's overview (cached beside the user's other
// caches, built and cached on the first plot), or from a decode when the window is too
// narrow for the overview's buckets. Returns how the columns were made.
const char* overviewColumns(OpenedSelection& opened, const std::string& path,
                            const RecordingSeries& rec, double first, double last, int columns,
                            EnvelopeSet& out)
{
    const TAdcStreamSetup& setup = opened.content.streamSetup;
    out.series.resize(rec.series.size());
    if ((last - first) / columns < 2.0 * StreamOverview::bucketFor(setup.SampleCount)) {
        decodeColumns(opened, rec, first, last, columns, out);
        return "decoded";
    }
    OverviewBuilder builder;
    const uint64_t bytes = std::min<uint64_t>(opened.content.dataBytes, setup.StreamBytes);
    if (!builder.start(path, setup, opened.content.dataOffset, bytes, overviewCachePath(path))) {
        decodeColumns(opened, rec, first, last, columns, out);
        return "decoded";
    }
    builder.wait();
    const StreamOverview& overview = builder.overview();
    for (size_t i = 0; i < rec.series.size(); ++i) {
        const int ch = rec.channels[i];
        int series = overview.slotCount(); // the logic input
        if (ch != 8)
            for (int s = 0; s < setup.ChannelCount; ++s)
                if (setup.SlotChannel[s] == ch)
                    series = s;
        const ChannelConversion& c = opened.conversions[size_t(ch & 7)];
        const bool fold = ch != 8 && c.linear;
        overview.envelope(series, first, last, columns, fold ? c.scale.c : 1, fold ? c.scale.d : 0,
                          out.series[i].minima, out.series[i].maxima);
    }
    return builder.fromCache() ? "cached" : "built";
}

void run(const Options& opt)
{
    PictureFormat format;
    if (!pictureFormatOf(QString::fromStdString(opt.out), format)) {
        fail("unknown picture type of " + opt.out + "; use .png, .bmp, .svg or .emf");
        return;
    }
    OpenedSelection opened;
    if (!openSelection(opt.selection, opened))
        return;
    RecordingSeries rec;
    double min = 0, max = 0;
    EnvelopeSet envelopes;
    const char* source = "points";
    bool wide = false;
    if (opened.content.mode == DataFileMode::Stream &&
        streamSeriesOutline(opened.content, opened.conversions, rec)) {
        if (!clipSelection(opt.selection, rec.firstTime, rec.lastTime, min, max))
            return;
        const double first = std::floor((min - rec.firstTime) * rec.rate);
        const double last = std::ceil((max - rec.firstTime) * rec.rate) + 1;
        wide = (last - first) * double(rec.series.size()) > double(kExactValues);
        if (wide) {
            source =
                overviewColumns(opened, opt.selection.file, rec, first, last, opt.width, envelopes);
            envelopes.x0 = rec.firstTime + first / rec.rate;
            envelopes.dx = (last - first) / opt.width / rec.rate;
        }
    }
    if (!wide) {
        std::string error;
        const bool ranged = !std::isnan(opt.selection.from) || !std::isnan(opt.selection.to);
        const double inf = std::numeric_limits<double>::infinity();
        const double from = std::isnan(opt.selection.from) ? -inf : opt.selection.from;
        const double to = std::isnan(opt.selection.to) ? inf : opt.selection.to;
        if (!loadRecordingSeries(opened.content, opened.file, opened.conversions,
                                 opt.selection.frame, ranged ? from : 1, ranged ? to : 0,
                                 kMaxPlotSamples, rec, error)) {
            fail(oneLine(error));
            return;
        }
        if (!clipSelection(opt.selection, rec.firstTime, rec.lastTime, min, max))
            return;
    }

    guiApplication();
    ChartPanel chart;
    chart.resize(opt.width, opt.height);
    fillChart(chart, rec, min, max, wide ? &envelopes : nullptr);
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
        j["columns"] = source;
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
