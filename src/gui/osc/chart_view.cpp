/*
 * Owns the oscilloscope chart: a ChartPanel with one custom axis, series and axis control tool per
 * slot, and the scroll control bar beneath it that sets the time window. Model signals keep each
 * tool's range, caption, inversion, units and visibility in step, and settings changes redraw the
 * empty time axis until data is present. Frames are turned into series here, while recorder
 * streams, live or from a file, go to a RecorderView that shares the chart, the bar, the series
 * and the cached time view. takeTimeView copies the bar's window into m_timeView and emits
 * timeViewChanged only when something differs.
 */
#include "osc/chart_view.h"

#include "acquisition/frame_view.h"
#include "base/unit_texts.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/chart_tools.h"
#include "charttools/marker_box.h"
#include "charttools/selected_tool.h"
#include "charttools/signal_box.h"
#include "files/channel_colors.h"
#include "navbar/scroll_control_bar.h"
#include "osc/osc_model.h"
#include "osc/recorder_view.h"

#include <QVBoxLayout>

#include <algorithm>

namespace rizud {

OscChartView::OscChartView(OscModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    m_chart = new ChartPanel(this);
    m_chart->setObjectName(QStringLiteral("chMain"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_chart, 1);
    m_bar = new TChartScrollControlBar(this);
    m_bar->setObjectName(QStringLiteral("cscbMain"));
    m_bar->SetAxisType(atOsc);
    layout->addWidget(m_bar);
    AxisLabelSettings labels;
    labels.name = unit_text::TimeAxis;
    labels.dimension = unit_text::Second;
    m_bar->SetAxisLabels(labels);
    // The default left axis is hidden; each slot draws against its own custom axis.
    m_chart->leftAxis()->setVisible(false);
    TChartToolsEx::of(m_chart);
    m_bar->SetChart(m_chart);
    m_selection = new TSelectedToolEx(this);
    m_selection->setObjectName(QStringLiteral("stxMain"));
    m_selection->SetParentChart(m_chart);
    m_bar->SetSelected(m_selection);
    connect(m_bar, &TChartScrollControlBar::scaleChanged, this, &OscChartView::takeTimeView);
    // The view is taken once before any data, so m_timeView starts out as the bar's initial
    // window.
    takeTimeView();
    for (int slot = 0; slot < kOscSlots; ++slot) {
        ChartAxis* axis = m_chart->addCustomAxis();
        ChartSeries* series = m_chart->addSeries();
        series->setName(QStringLiteral("srCh%1").arg(slot));
        auto* tool = new TAxisControlToolEx(this);
        tool->setObjectName(QStringLiteral("actxCh%1").arg(slot));
        tool->SetInitOrder(uint8_t(slot));
        tool->SetColor(channelColor(slot));
        tool->SetVisibleLabel(true);
        tool->SetParentChart(m_chart);
        tool->BindAxis(axis);
        tool->SetSeries(series);
        m_series[size_t(slot)] = series;
        m_tools[size_t(slot)] = tool;
        // The range is set before the caption and visibility, so each tool starts from the model's
        // current state.
        syncAxisSpan(slot);
        syncChannel(slot);
    }
    // Arranged only after every tool exists, since arrangeAxes picks the first visible one.
    arrangeAxes();
    // Created after the loop, so the series array it receives is already filled.
    m_recorder =
        std::make_unique<RecorderView>(m_model, m_chart, m_bar, m_timeView, m_series, nullptr);
    // A recorder stream's series hold only a window or an overview: the signal boxes take
    // the whole stream's numbers from the recorder view instead.
    connect(m_recorder.get(), &RecorderView::sourceChanged, this, [this] {
        // Only analog slots get a stats source; with no active recorder an empty one is set again.
        for (int slot = 0; slot < kAnalogChannels; ++slot)
            m_tools[size_t(slot)]->SignalBox()->SetStatsSource(
                m_recorder->active() ? m_recorder->statsSource(slot) : TSignalStatsSource{});
    });
    for (auto changed :
         {&OscModel::timeBaseChanged, &OscModel::modeChanged, &OscModel::triggerChanged})
        connect(&m_model, changed, this, [this] {
            // Once data is shown, settings changes leave the displayed range alone.
            if (!m_bar->DataPresent())
                showSettingsRange();
        });
    showSettingsRange();
    connect(&m_model, &OscModel::axisSpanChanged, this, &OscChartView::syncAxisSpan);
    connect(&m_model, &OscModel::channelChanged, this, &OscChartView::syncChannel);
    // Switching a channel changes which tools are visible, so the axes are arranged again with the
    // default mode.
    connect(&m_model, &OscModel::channelSwitched, this, [this] { arrangeAxes(); });
}

OscChartView::~OscChartView() = default;

void OscChartView::syncChannel(int slot)
{
    const OscChannel& c = m_model.channel(slot);
    TAxisControlToolEx* tool = m_tools[size_t(slot)];
    tool->SetCaption(c.caption);
    tool->setInverted(c.inverted);
    // The boxes write the channel's values in its sensor's unit (volts without a sensor).
    const QString unit = QString::fromStdString(c.span.dimension);
    using Boxes = std::initializer_list<TAxisValueBox*>;
    for (TAxisValueBox* box : Boxes{tool->SignalBox(), tool->MarkerBox()}) {
        box->SetDimension(unit);
        box->SetBaseExp(c.span.exponent);
    }
    // The reference slot has no data of its own yet.
    tool->SetVisible(c.on && slot != kEtalonSlot);
}

void OscChartView::syncAxisSpan(int slot)
{
    const AxisSpan span = m_model.knobAxisSpan(slot);
    m_tools[size_t(slot)]->SetRange(span.maximum, span.minimum);
}

void OscChartView::arrangeAxes(int mode)
{
    // Only the first visible tool in slot order receives AlignAxes; when none is visible, only the
    // repaint happens.
    for (TAxisControlToolEx* tool : m_tools)
        if (tool->Visible()) {
            tool->AlignAxes(mode);
            break;
        }
    m_chart->invalidateChart();
}

void OscChartView::clear()
{
    m_recorder->clear();
    for (ChartSeries* s : m_series)
        s->clear();
    m_bar->SetDataPresent(false);
    m_chart->invalidateChart();
}

void OscChartView::showSettingsRange()
{
    const double period = quantisedPeriod(m_model.rate());
    // Written as !(period > 0) so that a NaN period also returns early.
    if (!(period > 0))
        return;
    const bool recorder = m_model.mode() == mmRec;
    // With a pre-trigger of 100 samples and a 1 µs period, the window starts at −100 µs; a length
    // of 1000 gives a span of 999 µs, so −100..899 µs. A length of 1 or less still spans one
    // period.
    const double first = m_model.triggerOn() ? -double(m_model.preTrigger()) * period : 0.0;
    const double span = double(std::max<int64_t>(m_model.length() - 1, 1)) * period;
    m_bar->SetAxisType(recorder ? atRec : atOsc);
    m_bar->SetZoomStep(kZoomOneToOne);
    m_bar->SetRangeSpan(WindowMode::Start, span, first, first + span);
}

void OscChartView::ShowFrame(const TAdcFrameSetup& setup, const std::vector<uint8_t>& samples)
{
    const ChannelConversions conversions = m_model.conversions();
    if (m_recorder->active())
        m_recorder->clear();
    // A frame after a recorder stream that was cleared still needs the frame's axis back.
    if (m_bar->AxisType() != atOsc)
        m_bar->SetAxisType(atOsc);
    // The conversions were fetched once above, and frameToSeries and ApplyTimeShifts use the same
    // set.
    std::vector<FrameSeries> frame =
        frameToSeries(setup, samples.data(), samples.size(), conversions);
    // Time shifts are applied only with more than one series and a positive rate.
    if (frame.size() > 1 && setup.Rate > 0)
        ApplyTimeShifts(frame, 1 / setup.Rate, conversions);
    for (ChartSeries* s : m_series)
        s->clear();
    // Series for channels outside the analog range are dropped.
    for (FrameSeries& f : frame)
        if (f.channel >= 0 && f.channel < kAnalogChannels)
            m_series[size_t(f.channel)]->setData(std::move(f.x), std::move(f.y));
    if (setup.Rate > 0 && setup.Length > 0) {
        // At Rate 1000, Length 1000 and PreTrigger 200, first is −0.2 s and last is 0.799 s.
        const double first = -double(setup.PreTrigger) / setup.Rate;
        double last = (double(setup.Length) - 1 - setup.PreTrigger) / setup.Rate;
        // A one-sample frame gives last equal to first, so the window is widened to one sample
        // period.
        if (!(last > first))
            last = first + 1 / setup.Rate;
        // Frames of the same duration keep the user's zoom and scroll; a new duration starts
        // again from the whole frame.
        const bool sameSpan = last - first == m_timeView.rangeMax - m_timeView.rangeMin;
        if (!sameSpan)
            m_bar->SetZoomStep(kZoomOneToOne);
        m_bar->SetRange(sameSpan ? WindowMode::KeepPoint : WindowMode::Start, first, last);
        m_bar->SetDataPresent(true);
    }
    m_chart->invalidateChart();
}

void OscChartView::takeTimeView()
{
    TimeViewState v;
    v.rangeMin = m_bar->RangeMin();
    v.rangeMax = m_bar->RangeMax();
    v.rangeSpan = m_bar->RangeSpan();
    v.viewPos = m_bar->ViewPos();
    v.viewWidth = m_bar->ViewWidth();
    v.zoomStep = m_bar->ZoomStep();
    // Equal states emit nothing, so repeated scale signals do not notify listeners again.
    if (v == m_timeView)
        return;
    m_timeView = v;
    emit timeViewChanged(m_timeView);
}

void OscChartView::showStoredView(bool stream, const TimeViewState& view)
{
    // The view is restored in order: axis type, range, zoom step, then the window inside it.
    m_bar->SetAxisType(stream ? atRec : atOsc);
    m_bar->SetRangeSpan(WindowMode::Start, view.rangeSpan, view.rangeMin, view.rangeMax);
    m_bar->SetZoomStep(view.zoomStep);
    m_bar->SetViewWindow(view.viewPos, view.viewWidth);
    m_bar->SetDataPresent(true);
}

void OscChartView::setViewWindow(double pos, double width)
{
    m_bar->SetViewWindow(pos, width);
}

void OscChartView::setFrames(uint32_t current, uint32_t count)
{
    constexpr TControlSet frameControls =
        controlBit(ecFrameButtonFirst) | controlBit(ecFrameButtonPrev) |
        controlBit(ecFramePanelNumer) | controlBit(ecFrameButtonNext) |
        controlBit(ecFrameButtonEnd) | controlBit(ecFrameButtonPlay);
    const TControlSet enabled = m_bar->EnabledControls();
    // The frame navigation controls are enabled only when there are frames; the other enabled bits
    // are kept as they were.
    m_bar->SetEnabledControls(count > 0 ? enabled | frameControls : enabled & ~frameControls);
    m_bar->SetFrames(current, count);
}

void OscChartView::showLiveRecording(Recorder& recorder)
{
    m_recorder->showLive(recorder);
}

void OscChartView::liveRecordingChanged()
{
    // Live updates are dropped while drawing is locked; setDrawingLocked catches up with a single
    // liveChanged on unlock.
    if (!m_drawingLocked)
        m_recorder->liveChanged();
}

void OscChartView::setDrawingLocked(bool locked)
{
    // Setting the same state does nothing, so a repeated unlock does not redraw twice.
    if (m_drawingLocked == locked)
        return;
    m_drawingLocked = locked;
    if (!locked && m_recorder->active())
        m_recorder->liveChanged();
}

void OscChartView::finishLiveRecording()
{
    m_recorder->finishLive();
}

bool OscChartView::showRecorderFile(const std::string& path, const TAdcStreamSetup& setup,
                                    uint64_t dataOffset, uint64_t dataBytes)
{
    // The result is the recorder view's result for opening the file.
    return m_recorder->showFile(path, setup, dataOffset, dataBytes);
}

} // namespace rizud
