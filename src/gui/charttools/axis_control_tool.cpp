/*
 * Keeps one vertical axis's settings in the tool and pushes them onto the bound ChartAxis and
 * ChartSeries whenever one is bound or a setter changes a value. Because of this, the axis can be
 * rebuilt from the tool at any time. Range setters validate and store the nominal range and zero
 * parameters, then UpdateAxisRange derives the axis limits and applyRange writes them. Mouse,
 * hint, paint and chart events are handed to the AxisControlMouse member. Three boxes created with
 * the tool snap to the axis line and show only while the tool is visible. AlignAxes rearranges
 * this axis alone or every visible, bound axis tool of the chart.
 */
#include "charttools/axis_control_tool.h"

#include "axis_control_cursors.h"
#include "axis_control_mouse.h"

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_keys.h"
#include "charttools/caption_box.h"
#include "charttools/chart_helpers.h"
#include "charttools/chart_tools.h"
#include "charttools/marker_box.h"
#include "charttools/signal_box.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rizud {

namespace {

// The band height, in percent, used by the minimise toggle.
constexpr double kMinimisedBand = 7;

} // namespace

TAxisControlToolEx::TAxisControlToolEx(QObject* owner)
    : TChartCustomToolEx(owner), m_mouse(std::make_unique<AxisControlMouse>(*this))
{
    registerAxisControlCursors();
    SetShortCuts(axisControlShortCuts());
    // The request signals open the shared menus on behalf of this tool.
    connect(this, &TAxisControlToolEx::basicMenuRequested, this,
            [this](QPoint at) { PopupBasicMenu(at); });
    connect(this, &TAxisControlToolEx::zeroMenuRequested, this,
            [this](QPoint at) { PopupZeroMenu(at); });
    // The boxes exist from construction on, so the setters use m_captionBox and the others without
    // null checks.
    createBoxes();
}

void TAxisControlToolEx::createBoxes()
{
    m_captionBox = new TAxisCaptionBox(this);
    m_signalBox = new TAxisSignalBox(this);
    m_markerBox = new TAxisMarkerBox(this);
    // The boxes follow the axis: the caption box its top, the others its middle.
    const auto snapPoint = [this](bool top) {
        return [this, top](TCustomBoxToolEx*, TSnapPoint& point) {
            point.Active = m_axis != nullptr;
            if (!m_axis)
                return;
            point.X = m_axis->axisLinePos();
            point.Y = top ? m_axis->startPixel() : (m_axis->startPixel() + m_axis->endPixel()) / 2;
            point.Side = m_layout == alRight ? 2 : 0;
        };
    };
    m_captionBox->OnGetSnapPoint = snapPoint(true);
    m_signalBox->OnGetSnapPoint = snapPoint(false);
    m_markerBox->OnGetSnapPoint = snapPoint(false);
}

TAxisControlToolEx::~TAxisControlToolEx() = default;

void TAxisControlToolEx::SetAxisVName(const QString& name)
{
    // The name is kept even when no axis matches, so SetParentChart can bind by it later.
    m_axisName = name;
    ChartAxis* axis = FindAxisByName(ParentChart(), name);
    if (axis && !axis->horizontal())
        BindAxis(axis);
}

void TAxisControlToolEx::BindAxis(ChartAxis* axis)
{
    // A horizontal axis is refused without touching the current binding; a null axis unbinds.
    if (axis && axis->horizontal())
        return;
    // Rebinding drops the series and both toggles, so the series must be set again after the axis
    // changes.
    m_series = nullptr;
    m_fullHeight = m_minimised = false;
    m_axis = axis;
    if (!m_axis)
        return;
    // The name is read back from the chart so that it matches the bound axis. After that, all of
    // the tool's state is written onto the axis, overriding whatever the axis held.
    m_axisName = GetAxisName(ParentChart(), m_axis);
    m_axis->setVisible(Visible());
    m_axis->setPositions(m_start, m_end);
    m_axis->setMinMax(m_axisMin, m_axisMax);
    m_axis->setInverted(m_inverted);
    m_axis->setOtherSide(m_layout == alRight);
    m_axis->setGridVisible(m_visibleGrid);
    m_axis->setMinorGridVisible(m_visibleGrid);
    m_axis->setLabelsVisible(m_visibleLabel);
    m_axis->setTitle(m_caption);
    ApplyColors();
}

void TAxisControlToolEx::SetCaption(const QString& value)
{
    m_caption = value;
    m_captionBox->SetCaption(value);
    if (m_series)
        m_series->setTitle(value);
    if (m_axis)
        m_axis->setTitle(value);
}

void TAxisControlToolEx::SetSeries(ChartSeries* series)
{
    m_series = series;
    // Copies visibility, colour, title and width onto the new series and attaches it to the bound
    // axis.
    applySeriesLook();
    if (m_signalBox->Visible() || m_markerBox->Visible())
        Repaint();
}

void TAxisControlToolEx::applySeriesLook()
{
    if (!m_series)
        return;
    m_series->setActive(Visible());
    m_series->setColor(m_color);
    m_series->setTitle(m_caption);
    m_series->setWidth(m_seriesWidth);
    if (m_axis)
        m_series->setVerticalAxis(m_axis);
}

void TAxisControlToolEx::SetPositionRange(double start, double end)
{
    start = std::clamp(start, 0.0, 100.0);
    end = std::clamp(end, 0.0, 100.0);
    // Equal or reversed ends are rejected after clamping: (30, 130) becomes (30, 100) and is
    // applied, while (60, 40) is ignored.
    if (!(start < end))
        return;
    // Unchanged values leave the full-height and minimised toggles as they are.
    if (start != m_start || end != m_end)
        SetAxisPositions(start, end);
}

void TAxisControlToolEx::SetAxisPositions(double start, double end)
{
    // An explicit band ends the full-height and minimised modes, so their saved bands are no
    // longer restored.
    m_fullHeight = m_minimised = false;
    setBand(start, end);
}

void TAxisControlToolEx::setBand(double start, double end)
{
    m_start = start;
    m_end = end;
    if (m_axis)
        m_axis->setPositions(start, end);
}

void TAxisControlToolEx::SetRange(double maximum, double minimum)
{
    // isfinite rejects NaN and infinities; an equal pair such as (5, 5) is refused as well.
    if (!(minimum < maximum) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (maximum == m_maximum && minimum == m_minimum)
        return;
    m_maximum = maximum;
    m_minimum = minimum;
    applyRange();
}

void TAxisControlToolEx::SetZero(double shift, double drift, double scale)
{
    if (!std::isfinite(shift) || !std::isfinite(drift) || !std::isfinite(scale))
        return;
    shift = std::clamp(shift, 0.0, 1.0);
    // Drift is not clamped but must be finite.
    scale = std::clamp(scale, 0.1, 1.0);
    if (shift == m_shift && drift == m_drift && scale == m_scale)
        return;
    m_shift = shift;
    m_drift = drift;
    m_scale = scale;
    applyRange();
}

void TAxisControlToolEx::UpdateAxisRange()
{
    const double span = m_maximum - m_minimum;
    // The pivot works out to (max + min) / 2 + drift for any shift, so scale magnifies around it
    // while shift moves the range by span * (shift - 0.5). With 100/-100, shift 0.2 and scale 0.5:
    // the offset is -60, top 40, bottom -160, pivot 0, and the axis spans 20 to -80. The defaults
    // give 100 to -100.
    const double offset = span * (m_shift - 0.5) + m_drift;
    const double top = m_maximum + offset;
    const double bottom = m_minimum + offset;
    const double pivot = top - m_shift * (top - bottom);
    m_axisMax = pivot - (pivot - top) * m_scale;
    m_axisMin = pivot - m_scale * (pivot - bottom);
}

void TAxisControlToolEx::applyRange()
{
    UpdateAxisRange();
    // setMinMax runs only when a limit differs from what the axis holds.
    if (m_axis && (m_axis->minimum() != m_axisMin || m_axis->maximum() != m_axisMax))
        m_axis->setMinMax(m_axisMin, m_axisMax);
}

bool TAxisControlToolEx::inverted() const
{
    return m_inverted;
}

void TAxisControlToolEx::setInverted(bool value)
{
    m_inverted = value;
    if (m_axis)
        m_axis->setInverted(value);
}

void TAxisControlToolEx::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    ApplyColors();
}

void TAxisControlToolEx::SetSeriesWidth(int value)
{
    // The width is clamped to 1..5, matching the five width items of the basic menu.
    m_seriesWidth = std::clamp(value, 1, 5);
    if (m_series)
        m_series->setWidth(m_seriesWidth);
}

void TAxisControlToolEx::SetAxisLayout(TAxisLayout value)
{
    m_layout = value;
    if (m_axis)
        m_axis->setOtherSide(value == alRight);
}

void TAxisControlToolEx::SetGridTransparency(int value)
{
    // The transparency is a percentage passed to BlendColor, clamped to 0..100.
    value = std::clamp(value, 0, 100);
    if (value == m_gridTransparency)
        return;
    m_gridTransparency = value;
    ApplyColors();
}

TColor TAxisControlToolEx::gridColor() const
{
    // Without a chart, the grid fades towards white.
    const TColor back = ParentChart() ? ParentChart()->color() : rgbColor(255, 255, 255);
    return BlendColor(m_color, back, m_gridTransparency);
}

void TAxisControlToolEx::SetVisibleGrid(bool value)
{
    m_visibleGrid = value;
    if (m_axis) {
        m_axis->setGridVisible(value);
        m_axis->setMinorGridVisible(value);
    }
}

void TAxisControlToolEx::SetVisibleLabel(bool value)
{
    m_visibleLabel = value;
    if (m_axis)
        m_axis->setLabelsVisible(value);
}

void TAxisControlToolEx::SetVisibleFrame(bool value)
{
    // This flag and the marker flag have no axis property, so a change only needs a repaint.
    m_visibleFrame = value;
    Repaint();
}

void TAxisControlToolEx::SetVisibleMarker(bool value)
{
    m_visibleMarker = value;
    Repaint();
}

void TAxisControlToolEx::SetVisibleCaptionBox(bool value)
{
    m_visibleCaptionBox = value;
    applyBoxVisibility();
}

void TAxisControlToolEx::SetVisibleSignalBox(bool value)
{
    m_visibleSignalBox = value;
    applyBoxVisibility();
}

void TAxisControlToolEx::SetVisibleMarkerBox(bool value)
{
    m_visibleMarkerBox = value;
    applyBoxVisibility();
}

void TAxisControlToolEx::applyBoxVisibility()
{
    // A box shows only while its tool does.
    m_captionBox->SetVisible(Visible() && m_visibleCaptionBox);
    m_signalBox->SetVisible(Visible() && m_visibleSignalBox);
    m_markerBox->SetVisible(Visible() && m_visibleMarkerBox);
}

void TAxisControlToolEx::SetVisible(bool value)
{
    // The base class goes first so that applyBoxVisibility reads the new Visible().
    TChartCustomToolEx::SetVisible(value);
    if (m_axis)
        m_axis->setVisible(value);
    if (m_series)
        m_series->setActive(value);
    applyBoxVisibility();
}

void TAxisControlToolEx::SetParentChart(ChartPanel* value)
{
    if (value == ParentChart())
        return;
    // Pointers into the old chart are dropped before the change. The boxes then move while
    // repainting is paused, and the axis is found again in the new chart by the stored name.
    m_axis = nullptr;
    m_series = nullptr;
    TChartCustomToolEx::SetParentChart(value);
    {
        const AutoRepaintPause pause(Tools());
        m_captionBox->SetParentChart(value);
        m_signalBox->SetParentChart(value);
        m_markerBox->SetParentChart(value);
    }
    if (ChartAxis* axis = FindAxisByName(value, m_axisName); axis && !axis->horizontal())
        BindAxis(axis);
}

void TAxisControlToolEx::ApplyColors()
{
    if (m_axis) {
        m_axis->setColor(m_color);
        m_axis->setGridColor(gridColor());
    }
    if (m_series)
        m_series->setColor(m_color);
    emit colorChanged();
}

void TAxisControlToolEx::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage*)
{
    // The grid colour blends with the chart background, so a new chart colour recomputes it;
    // hidden axes and hidden grids are skipped.
    if (kind == TToolChartEvent::ceColorChanged && m_axis && m_axis->visible() && m_visibleGrid)
        ApplyColors();
    m_mouse->chartEvent(kind, canvas);
}

void TAxisControlToolEx::MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int,
                                    int x, int y, TShiftState shift)
{
    // The wheel delta is not used.
    m_mouse->mouseEvent(kind, button, handled, x, y, shift);
}

void TAxisControlToolEx::GetHint(int x, int y, bool& handled, QString& hint)
{
    m_mouse->hint(x, y, handled, hint);
}

void TAxisControlToolEx::Paint(QPainter& canvas)
{
    m_mouse->paint(canvas);
}

void TAxisControlToolEx::BringToFront()
{
    AutoRepaintPause pause(Tools());
    // m_bringingFamily is true while the boxes and the tool are raised, and false again before the
    // axis moves.
    m_bringingFamily = true;
    if (TChartToolsEx* tools = Tools()) {
        // The box furthest back first, so that the boxes keep their order among themselves.
        std::array<TChartCustomToolEx*, 3> boxes{m_captionBox, m_signalBox, m_markerBox};
        // The boxes are sorted by tool index, highest first, before each one is raised.
        std::sort(boxes.begin(), boxes.end(),
                  [tools](auto* a, auto* b) { return tools->IndexOf(a) > tools->IndexOf(b); });
        for (TChartCustomToolEx* box : boxes)
            box->BringToFront();
    }
    TChartCustomToolEx::BringToFront();
    m_bringingFamily = false;
    // After the tools, the axis goes on top of the chart's other axes, and the vertical axes are
    // redrawn.
    if (ChartPanel* chart = ParentChart(); chart && m_axis) {
        chart->moveAxisToTop(m_axis);
        chart->redrawVerticalAxes();
    }
    emit broughtToTop();
}

std::vector<TAxisControlToolEx*> TAxisControlToolEx::alignableTools() const
{
    std::vector<TAxisControlToolEx*> out;
    TChartToolsEx* tools = Tools();
    if (!tools)
        return out;
    for (int i = 0; i < tools->Count(); ++i) {
        auto* tool = qobject_cast<TAxisControlToolEx*>(tools->Items(i));
        // Only visible tools with a bound axis take part in the joint arrangements.
        if (tool && tool->Visible() && tool->Axis())
            out.push_back(tool);
    }
    return out;
}

void TAxisControlToolEx::AlignAxes(int mode)
{
    switch (mode) {
    case 0:
        // The first call saves the current band and takes 0..100, ending minimised mode; the next
        // call restores the saved band.
        if (m_fullHeight) {
            setBand(m_savedStart, m_savedEnd);
            m_fullHeight = false;
        } else {
            m_savedStart = m_start;
            m_savedEnd = m_end;
            setBand(0, 100);
            m_fullHeight = true;
            m_minimised = false;
        }
        return;
    case 1:
        // Restoring needs the band to be still at most 7 wide; if it grew, the call minimises
        // again and saves the grown band.
        if (m_minimised && m_end - m_start <= kMinimisedBand) {
            setBand(m_savedStart, m_savedEnd);
            m_minimised = false;
        } else {
            m_savedStart = m_start;
            m_savedEnd = m_end;
            const double half = kMinimisedBand / 2;
            // The centre is clamped to 3.5..96.5 so the band stays inside 0..100: a band of 0..4
            // gives centre 2, clamped to 3.5, and the band becomes 0..7.
            const double centre = std::clamp((m_start + m_end) / 2, half, 100 - half);
            setBand(centre - half, centre + half);
            m_minimised = true;
            m_fullHeight = false;
        }
        return;
    case 2:
        // Modes 0..2 concern this tool alone; the original arrangement is left to receivers of
        // alignOriginal.
        emit alignOriginal();
        return;
    default:
        break;
    }
    std::vector<TAxisControlToolEx*> tools = alignableTools();
    const int count = int(tools.size());
    if (count == 0)
        return;
    // All the tools move under a single repaint pause.
    AutoRepaintPause pause(Tools());
    if (mode == 3) {
        // The axes keep their top-to-bottom order, taken from each band's midpoint (start + end).
        std::stable_sort(tools.begin(), tools.end(), [](auto* a, auto* b) {
            return a->m_start + a->m_end < b->m_start + b->m_end;
        });
        // Many axes share what the stretched one leaves; none ever gets a negative band.
        const double h = count > 1 ? std::min(7.0, 93.0 / (count - 1)) : 0;
        double top = 0;
        for (TAxisControlToolEx* t : tools) {
            const double height = t == this ? 100 - (count - 1) * h : h;
            // The min caps any rounding that would go past 100.
            t->SetAxisPositions(top, std::min(100.0, top + height));
            top += height;
        }
    } else if (mode == 4) {
        for (TAxisControlToolEx* t : tools) {
            // Each axis keeps its height, centred on 50: 10..30 becomes 40..60.
            const double half = (t->m_end - t->m_start) / 2;
            t->SetAxisPositions(50 - half, 50 + half);
        }
    } else if (mode == 5 || mode == 6) {
        // The even splits follow InitOrder, not the current positions.
        std::stable_sort(tools.begin(), tools.end(),
                         [](auto* a, auto* b) { return a->m_initOrder < b->m_initOrder; });
        // Mode 6 puts two axes in each band: 5 tools give 3 bands of 33.33, with tools 0 and 1
        // sharing the first.
        const int bands = mode == 5 ? count : (count + 1) / 2;
        const double height = 100.0 / bands;
        for (int i = 0; i < count; ++i) {
            const int band = mode == 5 ? i : i / 2;
            tools[size_t(i)]->SetAxisPositions(band * height, std::min(100.0, (band + 1) * height));
            if (mode == 6) {
                const bool second = i % 2 == 1;
                // The second of each pair goes right with its grid off; the first is set left, and
                // its grid is left as it was.
                tools[size_t(i)]->SetAxisLayout(second ? alRight : alLeft);
                if (second)
                    tools[size_t(i)]->SetVisibleGrid(false);
            }
        }
    }
}

} // namespace rizud
