/*
 * Drives the crank-angle ruler on the chart through a checkable button that shows or hides it.
 * Right-clicking the button opens a channel menu that fits the ruler to that channel's signal. The
 * ruler's positions are kept as fractions of a signal range. Before each placement, and whenever
 * the time view changes, that range is synced to the navigation bar's view. Settings and places
 * are read into and restored from file records. Each change that can alter the degrees-per-second
 * figure goes through announce, which emits scaleChanged only when that figure actually changes.
 */
#include "osc/osc_ruler.h"

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/marker_tool.h"
#include "charttools/ruler_marker_box.h"
#include "charttools/ruler_vt_tool.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_axis_binding.h"
#include "osc/chart_markers.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"
#include "osc/recorder_view.h"
#include "shell/prompt_service.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

namespace {

using osc_text::qt;

// The button's picture: a strip with degree ticks and a dead-point line.
QIcon rulerIcon()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 60, 110));
    p.setBrush(QColor(255, 250, 220));
    p.drawRect(1, 6, 17, 7);
    // Ticks fall every 3 pixels from x = 3 to 15: odd x (3, 9, 15) start at y 10 and even x (6,
    // 12) at y 8, so the ticks alternate short and long.
    for (int x = 3; x < 18; x += 3)
        p.drawLine(x, x % 2 ? 10 : 8, x, 12);
    p.setPen(QPen(QColor(0, 128, 0), 1, Qt::DashLine));
    p.drawLine(9, 0, 9, 19);
    return QIcon(pixmap);
}

} // namespace

OscRuler::OscRuler(OscModel& model, OscChartView& view, OscChartMarkers& markers,
                   QWidget* buttonParent)
    : QObject(&view), m_model(model), m_view(view)
{
    m_ruler = new TRulerVtToolEx(this);
    m_ruler->setObjectName(QStringLiteral("rvtxMain"));
    m_ruler->SetVisible(false);
    m_ruler->SetParentChart(view.chart());
    m_ruler->MarkerBox()->SetMarker1(markers.marker1());
    m_ruler->MarkerBox()->SetMarker2(markers.marker2());
    // Placing always uses the current view's range, whatever changed since the last sync.
    m_ruler->OnBeforePlace = [this](TRulerToolEx*) { SyncRulerToView(); };
    // The button follows the ruler's real visibility, however that visibility was changed.
    m_ruler->OnVisibleChange = [this](TRulerToolEx* r) {
        if (m_button)
            m_button->setChecked(r->Visible());
        announce();
    };
    m_ruler->OnMoveEnd = m_ruler->OnSizeEnd = [this](TCustomBoxToolEx*) { announce(); };

    m_button = new QToolButton(buttonParent);
    m_button->setObjectName(QStringLiteral("btRulerVt"));
    m_button->setCheckable(true);
    m_button->setAutoRaise(true);
    m_button->setIcon(rulerIcon());
    m_button->setIconSize(QSize(20, 20));
    m_button->setToolTip(qt(osc_text::RulerButtonHint));
    m_button->setStatusTip(m_button->toolTip());
    // The filter catches a right-button press before the button itself handles it.
    m_button->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &OscRuler::buttonClicked);

    // The read-outs follow the ruler's seconds when the view changes, not only at its paint.
    connect(&view, &OscChartView::timeViewChanged, this, [this] {
        if (m_ruler->Visible()) {
            SyncRulerToView();
            announce();
        }
    });

    m_menu = new QMenu(m_button);
    m_menu->setObjectName(QStringLiteral("pmRulerCh"));
    m_menu->setToolTipsVisible(true);
    // One action per m_items entry, each fitting the ruler to channel c; texts and visibility are
    // filled just before each popup.
    for (int c = 0; c < int(m_items.size()); ++c) {
        QAction* a = m_menu->addAction(QString());
        a->setObjectName(QStringLiteral("miRulerCh%1").arg(c));
        connect(a, &QAction::triggered, this, [this, c] { AutoFitRuler(c); });
        m_items[size_t(c)] = a;
    }
}

OscRuler::~OscRuler() = default;

void OscRuler::SyncRulerToView()
{
    const TChartScrollControlBar* bar = m_view.navBar();
    double sigMax = bar->RangeMax();
    double scale = bar->ViewWidth();
    // A view wider than the data: the ruler's range is what the time axis shows.
    if (scale > 1) {
        scale = 1;
        sigMax = m_view.chart()->bottomAxis()->maximum();
    }
    // The top end of the range is passed before the bottom one.
    m_ruler->SetSignalRange(true, scale, bar->ViewPos(), sigMax, bar->RangeMin());
}

void OscRuler::buttonClicked(bool down)
{
    if (down) {
        // The first time it shows in a laid-out chart: in the middle of the plot.
        if (m_ruler->TopEx() <= 0)
            m_ruler->CentreVertically();
        const double scale = m_ruler->SignalMapping().scale;
        // The current length is taken in view units by undoing the mapping's scale. A non-finite
        // length gives 1, and the result is clamped to 0.1..1. A length of 0.4 then sets the ends
        // to 0.7 and 0.3, centred on 0.5; SetRulerPositions takes the end first.
        double span = (m_ruler->EndPosition() - m_ruler->StartPosition()) / scale;
        span = std::isfinite(span) ? std::clamp(span, 0.1, 1.0) : 1.0;
        m_ruler->SetRulerPositions(0.5 + span / 2, 0.5 - span / 2);
        // With the mapping reset to identity, the positions just set are fractions of the view,
        // and the sync below fits them to it.
        m_ruler->SetSignalMapping(1, 0);
        m_ruler->ForceSignalRange();
        SyncRulerToView();
    }
    m_ruler->SetVisible(down);
    // Read back from the ruler, so the button unchecks if the ruler did not show.
    m_button->setChecked(m_ruler->Visible());
}

bool OscRuler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            channelMenuRequested(mouse->globalPosition().toPoint());
            // Consumed, so a right click opens the menu without toggling the button.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int OscRuler::prepareChannelMenu()
{
    int shown = 0;
    const QString word = qt(osc_text::RulerChannelWord);
    for (int c = 0; c < int(m_items.size()); ++c) {
        QAction* a = m_items[size_t(c)];
        // A channel left without a caption is offered by its default name, not as a blank.
        const QString own = m_model.channel(c).caption;
        const QString caption = own.isEmpty() ? m_model.defaultCaption(c) : own;
        QString text = caption;
        // Ampersands are doubled so that Qt shows them as text and does not take them as shortcut
        // marks.
        a->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // A caption that already contains the channel word, in any case, gets the named hint, so
        // the word is not repeated.
        const bool named = caption.toUpper().contains(word);
        // The caption is user text: it fills the one placeholder and nothing is applied after.
        const QString hint =
            qt(named ? osc_text::RulerNamedChannelHint : osc_text::RulerChannelHint).arg(caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        // Only channels whose series hold points are offered; the return value counts them.
        const bool visible = m_view.series(c)->count() > 0;
        a->setVisible(visible);
        shown += visible;
    }
    return shown;
}

void OscRuler::channelMenuRequested(const QPoint& globalPos)
{
    // The menu is offered only while the ruler is shown.
    if (!m_ruler->Visible())
        return;
    if (prepareChannelMenu() > 0)
        m_menu->popup(globalPos);
    else
        prompts().showWarning(m_button->window(), qt(osc_text::AutoFitCaption),
                              qt(osc_text::AutoFitNoData));
}

RulerFitSignal OscRuler::fitSignal(int channel) const
{
    // Only inverted is set when the live recording lacks the channel.
    RulerFitSignal s;
    s.inverted = m_model.channel(channel).inverted;
    const RecorderView* recorder = m_view.recorderView();
    if (recorder->active()) {
        const StreamViewReader& reader = recorder->reader();
        if (!reader.hasChannel(channel))
            return s;
        // The channel's first and last times bound the fit; reads go through the recorder's
        // reader.
        s.count = int64_t(recorder->source()->availableSamples());
        s.firstTime = reader.sampleTime(channel, 0);
        s.lastTime = reader.sampleTime(channel, s.count - 1);
        s.read = [&reader, channel](int64_t first, int64_t count, std::vector<double>& out) {
            return reader.readChannel(channel, first, count, out);
        };
        return s;
    }
    // A frame: the series hold every sample of it.
    const ChartSeries* series = m_view.series(channel);
    s.count = int64_t(series->count());
    if (s.count == 0)
        return s;
    s.firstTime = series->xValues().front();
    s.lastTime = series->xValues()[size_t(s.count - 1)];
    s.read = [series](int64_t first, int64_t count, std::vector<double>& out) {
        const std::vector<double>& y = series->yValues();
        // Reads reaching outside the frame's samples return false and leave out unchanged.
        if (first < 0 || first + count > int64_t(series->count()))
            return false;
        out.assign(y.begin() + first, y.begin() + first + count);
        return true;
    };
    return s;
}

void OscRuler::AutoFitRuler(int channel)
{
    if (channel < 0 || channel >= int(m_items.size()))
        return;
    // Synced first so the axis turns the ruler's pixel edges into the times of the current view.
    SyncRulerToView();
    const RulerAxis axis = m_ruler->Axis();
    const int left = m_ruler->RulerLeft();
    const double start = axis.valueAt(left);
    const double end = axis.valueAt(left + m_ruler->RulerWidth());
    const RulerFitResult r =
        rizud::AutoFitRuler(fitSignal(channel), start, end, m_ruler->SigMin(), m_ruler->SigMax());
    QWidget* parent = m_button->window();
    switch (r.status) {
    case RulerFitStatus::OutsideData:
        prompts().showError(parent, qt(osc_text::AutoFitCaption), qt(osc_text::AutoFitOutside));
        return;
    case RulerFitStatus::NoMaxima:
        prompts().showError(parent, qt(osc_text::AutoFitCaption), qt(osc_text::AutoFitNoMaxima));
        return;
    case RulerFitStatus::Fitted:
        // The fit's fractions go in end first, matching SetRulerPositions' order.
        m_ruler->SetRulerPositions(r.endFraction, r.startFraction);
        announce();
        return;
    }
}

RulerSettings OscRuler::settings() const
{
    RulerSettings s;
    s.rulerMin = m_ruler->Minimum();
    s.rulerMax = m_ruler->Maximum();
    s.angles = m_ruler->ValveAngles();
    s.showBox = m_ruler->VisibleMarkerBox();
    s.showDP = m_ruler->DeadPointVisible();
    s.showVT = m_ruler->ValveTimeVisible();
    s.showArrow = m_ruler->ValveTimeArrow();
    s.showIcon = m_ruler->ValveTimeIcon();
    // Stored as 1 for vertical and 0 for horizontal.
    s.boxAlign = m_ruler->MarkerBox()->Align() == TBoxAlign::baVertical ? 1 : 0;
    return s;
}

void OscRuler::applySettings(const RulerSettings& settings)
{
    // The settings are checked before any of them reaches the ruler.
    const RulerSettings s = checkedRulerSettings(settings);
    m_ruler->SetScaleRange(s.rulerMax, s.rulerMin);
    m_ruler->SetValveAngles(s.angles);
    m_ruler->SetVisibleMarkerBox(s.showBox);
    m_ruler->SetDeadPointVisible(s.showDP);
    m_ruler->SetValveTimeVisible(s.showVT);
    m_ruler->SetValveTimeArrow(s.showArrow);
    m_ruler->SetValveTimeIcon(s.showIcon);
    m_ruler->MarkerBox()->SetAlign(s.boxAlign ? TBoxAlign::baVertical : TBoxAlign::baHorizontal);
    announce();
}

TFileRulerRecord OscRuler::fileRecord() const
{
    RulerFileState s;
    s.visible = m_ruler->Visible();
    // The ends relative to the view the ruler was last mapped for.
    const RulerSignalMapping& m = m_ruler->SignalMapping();
    // The ends are stored without the mapping: with offset 0.2 and scale 0.5, a start of 0.45 is
    // stored as (0.45 − 0.2) / 0.5 = 0.5.
    s.startPos = (m_ruler->StartPosition() - m.offset) / m.scale;
    s.endPos = (m_ruler->EndPosition() - m.offset) / m.scale;
    s.settings = settings();
    const QSize chart = m_view.chart()->size();
    // Both places are captured against the chart's current size.
    s.rulerPlace = captureBoxPlace(*m_ruler, m_ruler->Visible(), chart);
    s.markerPlace = captureBoxPlace(*m_ruler->MarkerBox(), m_ruler->MarkerBox()->Visible(), chart);
    return fileRulerRecord(s);
}

void OscRuler::applyFileRecord(const TFileRulerRecord& record)
{
    const RulerFileState s = rulerStateFromFile(record);
    applySettings(s.settings);
    const QSize chart = m_view.chart()->size();
    // Files written before the ruler was kept carry an empty place (nothing allowed, nothing
    // snapped): those leave the ruler's behaviour as it is.
    const auto empty = [](const BoxPlaceState& p) {
        return !p.placed() && !p.enabledMove && !p.enabledSize && !p.autoAnchors &&
               p.anchors == 0 && !p.snapToChartRect && !p.snapToBounds && !p.snapToRect;
    };
    if (!empty(s.rulerPlace))
        applyBoxPlace(*m_ruler, s.rulerPlace, chart);
    if (!empty(s.markerPlace))
        applyBoxPlace(*m_ruler->MarkerBox(), s.markerPlace, chart);
    // Stored relative to the view: origin 0 and unit 1 until the next view is handed over.
    m_ruler->SetRulerPositions(s.endPos, s.startPos);
    m_ruler->SetSignalMapping(1, 0);
    m_ruler->ForceSignalRange();
    SyncRulerToView();
    // Visibility comes last, so the ruler shows already placed, and the button follows it.
    m_ruler->SetVisible(s.visible);
    m_button->setChecked(m_ruler->Visible());
    announce();
}

double OscRuler::degreesPerSecond() const
{
    if (!m_ruler->Visible())
        return std::numeric_limits<double>::quiet_NaN();
    const RulerPlace& p = m_ruler->Place();
    // Seconds are the ruler's fraction of the signal range times that range: ends 0.3 and 0.7 over
    // a range of 0 to 0.02 s give 0.008 s. A scale of 0 to 720 degrees then reads 90000 degrees
    // per second.
    const double seconds = (p.endPosition - p.startPosition) * (p.sigMax - p.sigMin);
    return (p.maximum - p.minimum) / seconds;
}

void OscRuler::announce()
{
    const double rate = degreesPerSecond();
    // NaN never equals NaN, so a hidden ruler needs its own test; otherwise every call while
    // hidden would emit again.
    if (rate == m_announced || (std::isnan(rate) && std::isnan(m_announced)))
        return;
    m_announced = rate;
    emit scaleChanged(rate);
}

} // namespace rizud
