// rizud-cli plot: a recording's channels drawn on the chart panel, one axis per channel, and
// written as a picture (".png", ".bmp", ".svg" or ".emf"), without a display.

#include "cli_support.h"
#include "recording_selection.h"

#include "base/unit_texts.h"
#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "files/channel_colors.h"
#include "files/channel_views.h"
#include "files/overview_builder.h"
#include "files/overview_cache.h"
#include "files/stream_view_reader.h"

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
    // Both vectors hold one entry per pixel column. A NaN minimum marks a column without data, and
    // fillChart skips it when scaling the axis.
    std::vector<double> minima;
    std::vector<double> maxima;
};

// width and height are checked by CLI11 to lie within 64 to 16384 pixels.
struct Options {
    RecordingSelection selection;
    std::string out;
    int width = 1200;
    int height = 600;
    bool json = false;
};

// The QApplication is built on the first call only. The platform variable must be set before that
// construction to take effect, which is why the environment check comes first. The message handler
// is installed on every call.
QApplication& guiApplication()
{
    // The chart needs a GUI application; without a display it draws on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices would clutter the one-line output of the command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        // Only critical and fatal messages reach stderr. All others are dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    });
    // Qt requires argc and argv to stay valid for the whole life of the application, hence the
    // static storage.
    static int argc = 1;
    static char name[] = "rizud-cli";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// dx, the column spacing, is shared by all series, while each series keeps its own start x0.
struct EnvelopeSet {
    std::vector<Envelope> series; // parallel to the recording's series
    std::vector<double> x0;       // per series: a sensor's time shift moves its columns
    double dx = 0;
};

// Each series gets its own axis in an equal band of a 0 to 100 position scale, with a one-unit gap
// at each band edge when there are several. For example, with n = 4 the band is 25 and the second
// axis spans 26 to 49. A single series spans 0 to 100.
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
        // With envelopes, the scale comes from the column extremes, skipping NaN. If every column
        // is NaN, lo stays above hi and both are reset to 0.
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
        // Adds 5% padding on each side. A flat series gets ±10% of its value, but at least ±1. For
        // example, 0 to 10 gives 0.5, so the axis runs from −0.5 to 10.5. A constant 50 gives 5,
        // so 45 to 55, and a constant 0.2 gives 1.
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.1);
        axis->setMinMax(lo - pad, hi + pad);
        const int channel = rec.channels[static_cast<size_t>(i)];
        // The channel number is clamped to 0 to 8 for the colour lookup. The axis title uses the
        // unclamped number.
        const TColor colour = channelColor(std::clamp(channel, 0, 8));
        axis->setColor(colour);
        // Only the first axis draws grid lines, and odd-indexed axes go on the other side.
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
        // The envelope vectors are moved into the chart series, so envelopes is left emptied after
        // this call.
        if (envelopes) {
            Envelope& e = envelopes->series[static_cast<size_t>(i)];
            series->setEnvelope(envelopes->x0[static_cast<size_t>(i)], envelopes->dx,
                                std::move(e.minima), std::move(e.maxima));
        } else {
            series->setData(plain.x, plain.y);
        }
    }
}

// A wide recorder window as one min/max column per pixel, read as the recorder view reads it:
// from the stream's overview (cached beside the user's other caches, built and cached on the
// first plot), or decoded where the window is too narrow for the overview's buckets. Returns
// how the columns were made, or nullptr when the stream cannot be read.
const char* streamColumns(const OpenedSelection& opened, const std::string& path,
                          const RecordingSeries& rec, double first, double last, int columns,
                          EnvelopeSet& out)
{
    const TAdcStreamSetup& setup = opened.content.streamSetup;
    // A cache folder that cannot be used is only reported, and the plot goes on.
    if (std::string note; !usableCacheFolder(overviewCacheFolder(), &note, false))
        std::fprintf(stderr, "rizud-cli: %s\n", note.c_str());
    FileStreamSource source;
    // Opens the stream's data region together with the overview cache file derived from the
    // recording's path.
    if (!source.open(path, setup, opened.content.dataOffset, opened.content.dataBytes,
                     overviewCachePath(path)))
        return nullptr;
    // Waits until the overview is built or loaded, so the read below does not see a partial
    // overview.
    source.builder().wait();
    StreamViewReader reader;
    reader.setSource(&source);
    reader.setConversions(opened.conversions);
    // first and last are sample indices counted from the stream start. columns is the picture
    // width in pixels.
    reader.read(first, last, columns);
    const StreamView& view = reader.view();
    out.series.assign(rec.series.size(), {});
    out.x0.assign(rec.series.size(), 0);
    out.dx = 0;
    // Series are matched to view series by channel number. A recording series without a match
    // keeps empty vectors and an x0 of 0. dx ends up as the last matched series' spacing.
    for (size_t i = 0; i < rec.series.size(); ++i) {
        for (const StreamViewSeries& s : view.series) {
            if (s.channel != rec.channels[i])
                continue;
            out.x0[i] = s.x0;
            out.dx = s.dx;
            // When the view holds single values instead of columns, each value serves as both
            // minimum and maximum.
            if (view.columns) {
                out.series[i].minima = s.minima;
                out.series[i].maxima = s.maxima;
            } else {
                out.series[i].minima = s.values;
                out.series[i].maxima = s.values;
            }
        }
    }
    // Decoded samples mean the window was read from the raw data. Otherwise the result tells
    // whether the overview came from the cache or was built now.
    if (reader.decodedSamples() > 0)
        return "decoded";
    return source.builder().fromCache() ? "cached" : "built";
}

void run(const Options& opt)
{
    PictureFormat format;
    // The picture type comes from the extension of --out. It is checked before anything is opened.
    if (!pictureFormatOf(QString::fromStdString(opt.out), format)) {
        fail("unknown picture type of " + opt.out + "; use .png, .bmp, .svg or .emf");
        return;
    }
    if (refuseOutputOverInput(opt.out, opt.selection.file))
        return;
    OpenedSelection opened;
    if (!openSelection(opt.selection, opened))
        return;
    RecordingSeries rec;
    double min = 0, max = 0;
    EnvelopeSet envelopes;
    const char* source = "points";
    bool wide = false;
    // Only a stream whose outline loads can take the wide path. Other streams fall through to the
    // point load below.
    if (opened.content.mode == DataFileMode::Stream &&
        streamSeriesOutline(opened.content, opened.conversions, rec)) {
        if (!clipSelection(opt.selection, rec.firstTime, rec.lastTime, min, max))
            return;
        // Turns the clipped times into a sample window. For example, at rate 1000 with firstTime
        // 0, min 0.0012 and max 0.5 give first 1 and last 501.
        const double first = std::floor((min - rec.firstTime) * rec.rate);
        const double last = std::ceil((max - rec.firstTime) * rec.rate) + 1;
        // The window is wide when its values across all series exceed kExactValues. With 4
        // channels, that means more than 262144 samples.
        wide = (last - first) * double(rec.series.size()) > double(kExactValues);
        if (wide) {
            source =
                streamColumns(opened, opt.selection.file, rec, first, last, opt.width, envelopes);
            if (!source) {
                fail("cannot read " + opt.selection.file);
                return;
            }
        }
    }
    if (!wide) {
        std::string error;
        // An unset end becomes an infinite bound when the other end is set. With neither end set,
        // from 1 and to 0 are passed.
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

    // The GUI application must exist before the ChartPanel widget is constructed.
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
        // Comparing with 0 maps a negative zero to 0.0, so the JSON prints 0 and not -0.
        j["from"] = min == 0 ? 0.0 : min;
        j["to"] = max;
        j["channels"] = rec.series.size();
        j["truncated"] = rec.truncated;
        // columns is "points", "decoded", "cached" or "built".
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
    // The shared_ptr captured by the callback keeps the options alive until CLI11 runs the
    // command.
    cmd->callback([opt] { run(*opt); });
}

} // namespace rizud::cli
