/*
 * Drives the chart's time range and channel series from a StreamViewSource. showSource installs a
 * source, sets up the scroll bar and reads the first window. After that, bar changes, the source's
 * growth reports, the live frame timer and chart resizes all lead to refresh, which reads the
 * window through StreamViewReader and hands the result to showView. m_following decides whether
 * the window sticks to the newest data or holds still while the range grows. Signal-box statistics
 * come from the overview's totals, and a revision number triggers a repaint only when those totals
 * change.
 */
#include "osc/recorder_view.h"

#include "acquisition/recorder.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "files/overview_cache.h"
#include "navbar/scroll_control_bar.h"
#include "osc/osc_model.h"
#include "shell/qt_dispatcher.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Plot columns assumed before the chart has been laid out.
constexpr int kDefaultColumns = 1000;

} // namespace

RecorderView::RecorderView(OscModel& model, ChartPanel* chart, TChartScrollControlBar* bar,
                           const TimeViewState& view,
                           const std::array<ChartSeries*, kOscSlots>& series, QObject* parent)
    : QObject(parent), m_model(model), m_chart(chart), m_bar(bar), m_view(view), m_series(series)
{
    // Coarse timers drift by a few per cent, which a moving trace shows as uneven steps.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(kLiveIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &RecorderView::nextFrame);
    m_clock.start();
    connect(m_bar, &TChartScrollControlBar::viewChanged, this, &RecorderView::userViewChanged);
    connect(&m_model, &OscModel::channelChanged, this, [this] {
        if (active())
            updateConversions();
    });
    m_chart->installEventFilter(this);
}

RecorderView::~RecorderView() = default;

void RecorderView::showSource(std::unique_ptr<StreamViewSource> source)
{
    m_frameTimer.stop();
    // The reader was given a raw pointer to the old source, so it is detached before the
    // unique_ptr destroys that source. The generation bump makes statsRevision differ even if the
    // new overview's counts equal the old ones.
    m_reader.setSource(nullptr);
    m_source = std::move(source);
    ++m_statsGeneration;
    m_reader.setSource(m_source.get());
    // The view holds the source, so the source's reports always find the view; what the
    // overview took in before this is read by the refresh below.
    m_source->setGrewHandler(qtUiDispatcher(), [this] { refresh(); });
    // Resetting m_conversions makes updateConversions hand the model's conversions to the reader
    // unless they equal the default. m_seen at 0 keeps updateConversions from refreshing before
    // the range is set.
    m_conversions = {};
    m_seen = 0;
    updateConversions();
    m_followClock.reset(m_source->setup().Rate);
    const bool live = m_source->live();
    m_following = live;
    // The bar may report view changes while it is set up; m_applying makes userViewChanged ignore
    // them as moves the view made itself.
    m_applying = true;
    m_bar->SetAxisType(atRec);
    m_bar->SetEnableRecZoomOut(live);
    if (live)
        m_bar->SetZoomStep(kZoomOneToOne);
    m_applying = false;
    if (live) {
        // What is there already shows at once; the frames move on from there.
        m_followClock.arrived(m_source->availableSamples(), clockSeconds());
        updateRange(m_followClock.shownAt(clockSeconds()));
        refresh();
    } else {
        updateRange(m_source->availableSamples());
        refresh();
    }
    emit sourceChanged();
}

void RecorderView::showLive(Recorder& recorder)
{
    showSource(std::make_unique<LiveStreamSource>(recorder));
}

double RecorderView::clockSeconds() const
{
    // Nanoseconds since construction, as seconds; this is the time base for every follow clock
    // call.
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void RecorderView::liveChanged()
{
    if (!active())
        return;
    const uint64_t available = m_source->availableSamples();
    // Each arrival is stamped with the clock time, so that the frames can pace the display to the
    // stream's own rate.
    m_followClock.arrived(available, clockSeconds());
    if (!m_following) {
        // Held: nothing moves on screen, only the range grows.
        updateRange(available);
        refresh();
        return;
    }
    // Only a stopped timer is started again. The immediate nextFrame shows the new data without
    // waiting a whole interval.
    if (!m_frameTimer.isActive()) {
        m_frameTimer.start();
        nextFrame();
    }
}

void RecorderView::nextFrame()
{
    if (!active() || !m_following || !m_source->live()) {
        m_frameTimer.stop();
        return;
    }
    // Never back: a view held and followed again may have shown more than the clock.
    const uint64_t shown = std::max(m_followClock.shownAt(clockSeconds()), m_seen);
    if (shown == m_seen) {
        // Caught up with a stream that does not grow (no trigger yet, a stall): wait for the
        // next arrival instead of ticking.
        if (shown >= m_followClock.arrivedSamples())
            m_frameTimer.stop();
        return;
    }
    updateRange(shown);
    refresh();
}

void RecorderView::finishLive()
{
    if (!active())
        return;
    m_frameTimer.stop();
    m_bar->SetEnableRecZoomOut(false);
    updateRange(m_source->availableSamples());
    refresh();
}

bool RecorderView::showFile(const std::string& path, const TAdcStreamSetup& setup,
                            uint64_t dataOffset, uint64_t dataBytes)
{
    auto file = std::make_unique<FileStreamSource>();
    if (!file->open(path, setup, dataOffset, dataBytes, overviewCachePath(path))) {
        // A failed open also drops any stream shown before, so the chart never keeps the previous
        // file next to a false result.
        clear();
        return false;
    }
    showSource(std::move(file));
    return true;
}

void RecorderView::clear()
{
    m_frameTimer.stop();
    m_reader.setSource(nullptr);
    // Read before the reset, because active() tests m_source; sourceChanged is emitted only if a
    // stream was actually shown.
    const bool wasActive = active();
    m_source.reset();
    ++m_statsGeneration;
    m_following = false;
    m_seen = 0;
    for (ChartSeries* s : m_series)
        s->clear();
    if (wasActive)
        emit sourceChanged();
}

void RecorderView::updateRange(uint64_t a)
{
    const TAdcStreamSetup& setup = m_source->setup();
    // An empty stream or a rate that is not positive leaves the range as it was.
    if (a == 0 || !(setup.Rate > 0))
        return;
    // Sample PreTrigger is time 0. Example: with Rate 1000, PreTrigger 100, WindowLength 500 and a
    // of 1100, rangeMin is -0.1 s, span is 0.499 s and rangeMax is -0.1 + 1099/1000 = 0.999 s. a
    // is raised to at least 2, so the range is always at least one sample interval wide.
    const double rangeMin = -double(setup.PreTrigger) / setup.Rate;
    const double span = std::max(1.0, double(setup.WindowLength) - 1) / setup.Rate;
    const double rangeMax = rangeMin + double(std::max<uint64_t>(a, 2) - 1) / setup.Rate;
    m_applying = true;
    if (m_following) {
        m_bar->SetRangeSpan(WindowMode::End, span, rangeMin, rangeMax);
    } else {
        // Held, the view keeps showing the same stretch while the range grows.
        const double previous = m_seen > 1 ? double(m_seen - 1) / double(a - 1) : 0;
        m_bar->SetRescaleFactor(previous);
        m_bar->SetRangeSpan(m_seen > 1 ? WindowMode::Rescale : WindowMode::Start, span, rangeMin,
                            rangeMax);
        m_bar->SetRescaleFactor(0);
    }
    m_applying = false;
    m_seen = a;
    // Stored so the next userViewChanged can tell a zoom, which changes the width, from a scroll,
    // which keeps it.
    m_lastWidth = m_view.viewWidth;
    m_bar->SetDataPresent(true);
}

void RecorderView::userViewChanged(double start, double end)
{
    if (!active() || m_applying)
        return;
    const double width = end - start;
    if (m_source->live()) {
        // A zoom while following keeps following; a scroll back holds the view, and one that
        // reaches the end again follows once more.
        const bool zoomed = std::abs(width - m_lastWidth) > 1e-12 * std::max(width, 1.0);
        if (!(zoomed && m_following)) {
            // end is compared on the bar's 0..1 scale, and half a sample counts as reaching the
            // end: m_seen 1001 gives a tolerance of 0.0005, so an end of 0.9995 or more follows.
            const double tolerance = m_seen > 1 ? 0.5 / double(m_seen - 1) : 0;
            m_following = end >= 1 - tolerance;
        }
        if (m_following && !m_frameTimer.isActive())
            m_frameTimer.start();
    }
    m_lastWidth = width;
    refresh();
}

void RecorderView::updateConversions()
{
    const ChannelConversions conversions = m_model.conversions();
    // Nothing to do if the conversions are unchanged and the reader already has a source.
    if (conversions == m_conversions && m_reader.source())
        return;
    m_conversions = conversions;
    // The folded statistics depend on the conversions, so the revision has to change with them.
    ++m_statsGeneration;
    m_reader.setConversions(m_conversions);
    if (m_seen > 0)
        refresh();
}

void RecorderView::refresh()
{
    if (!active())
        return;
    const TAdcStreamSetup& setup = m_source->setup();
    if (!(setup.Rate > 0))
        return;
    const double t0 = m_view.viewStart();
    const double t1 = m_view.viewEnd();
    // Turns window times into sample indices, with time 0 at sample PreTrigger. Example: Rate
    // 1000, PreTrigger 100, t0 -0.1 s and t1 0.5 s give first 0 and last 601, where the +1 takes
    // in the sample at t1.
    const double first = t0 * setup.Rate + setup.PreTrigger;
    const double last = t1 * setup.Rate + setup.PreTrigger + 1;
    // plotRect has a width of 0 before the chart is laid out, so a default column count is used
    // until then.
    const int columns =
        m_chart->plotRect().width() > 0 ? m_chart->plotRect().width() : kDefaultColumns;
    switch (m_reader.read(first, last, columns)) {
    case StreamViewReader::Result::Changed:
        showView();
        break;
    case StreamViewReader::Result::Empty:
        for (ChartSeries* s : m_series)
            s->clear();
        m_chart->invalidateChart();
        emit seriesChanged();
        break;
    case StreamViewReader::Result::Unchanged:
        break;
    }
    // The signal boxes read the overview's totals: a repaint of the tools shows their growth
    // even when the window itself did not change.
    if (const uint64_t revision = statsRevision(); revision != m_shownStatsRevision) {
        m_shownStatsRevision = revision;
        m_chart->update();
    }
}

uint64_t RecorderView::statsRevision() const
{
    // The generation sits in bit 40 and up, takenSamples is shifted up by one bit and the finished
    // flag is bit 0. Any new stream, new conversions, growth or completion of the overview
    // therefore gives a different value.
    uint64_t revision = m_statsGeneration << 40;
    if (m_source) {
        const StreamOverview& overview = m_source->overview();
        revision |= overview.takenSamples() << 1 | (overview.finished() ? 1 : 0);
    }
    return revision;
}

bool RecorderView::channelStats(int channel, TSignalStats& out) const
{
    out = TSignalStats{};
    // No source, or a channel that is not analog, yields empty statistics with true rather than
    // the "-" that false gives.
    if (!m_source || channel < 0 || channel >= kAnalogChannels)
        return true;
    const StreamOverview& overview = m_source->overview();
    // Part of a file would pass for the whole of it.
    if (!m_source->live() && !overview.finished())
        return false;
    const TAdcStreamSetup& setup = m_source->setup();
    // The setup's slot count is clamped to 1..8, and slot channels above 7 are taken as 7. The
    // first slot recording the channel supplies the totals; if no slot records it, the result is
    // the empty statistics with true.
    const int slotCount = std::clamp<int>(setup.ChannelCount, 1, kAnalogChannels);
    for (int slot = 0; slot < slotCount; ++slot) {
        if (std::min<int>(setup.SlotChannel[slot], kAnalogChannels - 1) != channel)
            continue;
        const SampleMoments totals = overview.liveTotals(slot);
        const ChannelConversion& c = m_conversions[size_t(channel)];
        // A decode scale of 0 means the channel has no sensor folding, so the raw totals are used.
        out = CalcSignalStats(c.decodeScale() != 0 ? totals.folded(c.decodeScale(), c.decodeShift())
                                                   : totals);
        return true;
    }
    return true;
}

TSignalStatsSource RecorderView::statsSource(int channel) const
{
    // Both callbacks capture this, so they must not be called after the view is destroyed.
    return {[this] { return statsRevision(); },
            [this, channel](TSignalStats& out) { return channelStats(channel, out); }};
}

void RecorderView::showView()
{
    const StreamView& view = m_reader.view();
    std::array<bool, kOscSlots> filled{};
    std::shared_ptr<const std::vector<double>> sharedX;
    double sharedX0 = 0;
    for (const StreamViewSeries& s : view.series) {
        // Channels are clamped to 0..8, so the reference slot 9 is never filled here and is
        // cleared by the loop below.
        const size_t slot = size_t(std::clamp(s.channel, 0, kLogicInput));
        ChartSeries* series = m_series[slot];
        filled[slot] = true;
        // Nonzero columns mean the reader returned min/max columns rather than single samples;
        // each of these series carries its own x0 and dx.
        if (view.columns) {
            series->setEnvelope(s.x0, s.dx, s.minima, s.maxima);
            continue;
        }
        // Channels without a time shift share one x array.
        if (!sharedX || sharedX0 != s.x0) {
            auto x = std::make_shared<std::vector<double>>(s.values.size());
            for (size_t i = 0; i < x->size(); ++i)
                (*x)[i] = s.x0 + double(i) * s.dx;
            sharedX = std::move(x);
            sharedX0 = s.x0;
        }
        series->setSharedData(sharedX, s.values);
    }
    // Slots with no series in this read are cleared, so stale traces from an earlier read do not
    // stay on the chart.
    for (size_t slot = 0; slot < m_series.size(); ++slot)
        if (!filled[slot])
            m_series[slot]->clear();
    m_chart->invalidateChart();
    emit seriesChanged();
}

bool RecorderView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chart && event->type() == QEvent::Resize && active())
        QTimer::singleShot(0, this, &RecorderView::refresh);
    return QObject::eventFilter(watched, event);
}

} // namespace rizud
