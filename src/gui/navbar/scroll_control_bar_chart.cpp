// The bar on its chart: the link through the chart's tool list, panning and zooming with the
// mouse, and the zoom band, hollow cross and viewfinder drawn on the chart's tool layer.

#include "chart/chart_cursors.h"
#include "chart/qt_color.h"
#include "charttools/chart_tools.h"
#include "charttools/selected_tool.h"
#include "navbar/scroll_control_bar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Pixels of horizontal travel that turn a pending selection or a Ctrl-click zoom into a drag. A
// press at x=100 released at 105 stays a click; a move to 106 (distance 6) starts the drag.
constexpr int kDragThreshold = 6;

// Maps the bar's cursor ids to Qt cursors. The function-local static is initialised once per
// process, so repeated calls from SetChart do nothing more. crNoCursor is blank so that the
// viewfinder lines stand in for the pointer.
void registerNavCursors()
{
    static const bool done = [] {
        registerChartCursor(crHandAxis, QCursor(Qt::OpenHandCursor));
        registerChartCursor(crHandAxisMove, QCursor(Qt::ClosedHandCursor));
        registerChartCursor(crZoomAxisStart, QCursor(Qt::CrossCursor));
        registerChartCursor(crZoomAxisIn, QCursor(Qt::SizeHorCursor));
        registerChartCursor(crZoomAxisOut, QCursor(Qt::SplitHCursor));
        registerChartCursor(crHollowCross, QCursor(Qt::CrossCursor));
        registerChartCursor(crNoCursor, QCursor(Qt::BlankCursor));
        return true;
    }();
    (void)done;
}

} // namespace

// Repeating the current chart returns at once, so shortcuts are not registered twice. A null chart
// only detaches the old one.
void TChartScrollControlBar::SetChart(ChartPanel* chart)
{
    if (chart == m_chart)
        return;
    int count = 0;
    const TShortCut* keys = ShortCuts(&count);
    // A chart that is being destroyed is left alone; its tools, keys and label handler are not
    // touched.
    if (m_chart && !m_chart->destroying()) {
        TChartToolsEx* tools = TChartToolsEx::of(m_chart);
        // The sink is cleared only if it is still this bar's, so a sink set by someone else stays.
        if (tools->EventSink() == m_sink.get())
            tools->SetEventSink(nullptr);
        tools->UnregisterShortCuts(keys, count);
        m_chart->setAxisLabelHandler(nullptr);
    }
    m_chart = chart;
    if (!m_chart)
        return;
    linkLabels(m_chart);
    registerNavCursors();
    TChartToolsEx* tools = TChartToolsEx::of(m_chart);
    tools->SetBufferedPaint(true);
    tools->SetAutoBuffered(false);
    tools->SetEventSink(m_sink.get());
    // The bar routes the chart's keys itself.
    tools->SetKeyRouting(false);
    tools->RegisterShortCuts(keys, count);
    // Pushes the current view window onto the new chart so that its axis and labels match the bar
    // at once.
    applyWindow(m_view);
}

// Turning the cross off resets the cursor only when the chart shows it now. Turning it on changes
// nothing until the next idle mouse move over the plot.
void TChartScrollControlBar::SetHollowCross(bool value)
{
    m_hollowCross = value;
    if (m_chart && !value && m_chart->chartCursor() == crHollowCross)
        setCursorOnChart(crDefault);
}

// The tool layer is repainted so the viewfinder lines appear or vanish without waiting for a mouse
// move.
void TChartScrollControlBar::SetViewfinder(bool value)
{
    m_viewfinder = value;
    if (!m_chart)
        return;
    if (!value && m_chart->chartCursor() == crNoCursor)
        setCursorOnChart(crDefault);
    m_chart->RepaintTools();
}

// setChartCursor is skipped when the id is already shown, which matters because every idle mouse
// move calls this.
void TChartScrollControlBar::setCursorOnChart(int id)
{
    if (m_chart && m_chart->chartCursor() != id)
        m_chart->setChartCursor(id);
}

// Empty unless a zoom rectangle is being dragged. The band runs from the press x to the current x,
// sorted and clamped to the plot, at full plot height. With a plot from 50 to 450, a press at 400
// dragged to 600 gives 400..450.
QRect TChartScrollControlBar::zoomBand() const
{
    if (m_action != MouseAction::ZoomRect || !m_chart)
        return {};
    const QRect plot = m_chart->plotRect();
    const int left = std::clamp(std::min(m_actionX, m_actionNowX), plot.left(), plot.right());
    const int right = std::clamp(std::max(m_actionX, m_actionNowX), plot.left(), plot.right());
    return QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom()));
}

// Only a dragged rectangle is cancelled; a Ctrl-click still in ZoomClick returns false. The
// repaint erases the band.
bool TChartScrollControlBar::CancelZoomRect()
{
    if (m_action != MouseAction::ZoomRect)
        return false;
    m_action = MouseAction::None;
    if (m_chart) {
        setCursorOnChart(crDefault);
        m_chart->RepaintTools();
    }
    return true;
}

// A state machine on m_action. A press chooses Pan (label strip), ZoomClick (Ctrl in the plot) or
// SelectPending (plain left click inside the data range); moves advance it and the release
// finishes it.
void TChartScrollControlBar::chartMouse(TToolMouseEvent kind, TMouseButton button, bool handled,
                                        int wheelDelta, int x, int y, TShiftState shift)
{
    // Any press, release or wheel on the chart gives the bar the focus, even when a tool took
    // the event, so the chart's keys follow the chart the user works on.
    if (m_chart && kind != TToolMouseEvent::meMove && kind != TToolMouseEvent::meEnter &&
        kind != TToolMouseEvent::meLeave)
        setFocus(Qt::MouseFocusReason);
    // handled means a tool already took the event. Such events are dropped only when the bar is
    // idle, so a drag the bar started keeps its moves and release.
    if (!m_chart || !m_enabledActionChart || (handled && m_action == MouseAction::None))
        return;
    const QRect plot = m_chart->plotRect();
    const bool inPlot = plot.contains(x, y);
    // The label strip is everything below the plot's bottom edge, across the chart's width.
    const bool onLabels = y > plot.bottom() && x >= 0 && x < m_chart->width();
    switch (kind) {
    case TToolMouseEvent::meDown:
    case TToolMouseEvent::meDblClick:
        // A second press during an action is ignored; the action stays with its first button.
        if (m_action != MouseAction::None)
            return;
        // Start x and window position are kept, so each move pans from the start rather than
        // adding up steps.
        if (onLabels && button != TMouseButton::mbMiddle && usable(ecScrollBar)) {
            m_action = MouseAction::Pan;
            m_actionButton = button;
            m_actionX = x;
            m_actionPos = m_view.pos;
            setCursorOnChart(crHandAxisMove);
        } else if ((shift & ssCtrl) && !(shift & ssShift) && inPlot && usable(ecZoomButton)) {
            m_action = MouseAction::ZoomClick;
            m_actionButton = button;
            m_actionX = m_actionNowX = x;
            setCursorOnChart(crZoomAxisStart);
        } else if (button == TMouseButton::mbLeft && !(shift & (ssShift | ssCtrl | ssAlt)) &&
                   inPlot && canSelectAt(x)) {
            // A plain click stays a click; the selection starts once the mouse has moved.
            m_action = MouseAction::SelectPending;
            m_actionButton = button;
            m_actionX = x;
        }
        return;
    case TToolMouseEvent::meMove:
        m_mouse = {x, y};
        if (m_action == MouseAction::Pan) {
            // Panning happens only while m_view.width is below 1. With a 400 px plot, width 0.2
            // and a 100 px left drag, delta is 0.05; the right button makes it 0.25. The window
            // moves against the mouse, so the content follows it.
            if (m_view.width < 1 && plot.width() > 0) {
                const double speed = m_actionButton == TMouseButton::mbRight ? 5 : 1;
                const double delta = double(x - m_actionX) / plot.width() * m_view.width * speed;
                applyWindow(scrolledWindow({m_actionPos, m_view.width}, -delta));
            }
            return;
        }
        // Past the threshold the selection tool takes over, starting at the press x. Later moves
        // are left to it.
        if (m_action == MouseAction::SelectPending && std::abs(x - m_actionX) >= kDragThreshold) {
            m_action = MouseAction::Selecting;
            if (m_selected)
                m_selected->StartSelection(m_actionX, x);
            return;
        }
        if (m_action == MouseAction::SelectPending || m_action == MouseAction::Selecting)
            return; // the selection tool moves the end from here on
        // The first move past the threshold also falls through and draws the band. The right
        // button shows the zoom-out cursor; any other shows zoom-in.
        if (m_action == MouseAction::ZoomClick && std::abs(x - m_actionX) >= kDragThreshold) {
            m_action = MouseAction::ZoomRect;
            setCursorOnChart(m_actionButton == TMouseButton::mbRight ? crZoomAxisOut
                                                                     : crZoomAxisIn);
        }
        if (m_action == MouseAction::ZoomRect) {
            m_actionNowX = x;
            m_chart->RepaintTools();
            return;
        }
        // Hover cursors are set only when idle and when no tool took the move. The label strip
        // wins over the viewfinder, which wins over the hollow cross.
        if (m_action != MouseAction::None || handled)
            return;
        if (onLabels && usable(ecScrollBar))
            setCursorOnChart(crHandAxis);
        else if (m_viewfinder && inPlot)
            setCursorOnChart(crNoCursor);
        else if (m_hollowCross && inPlot)
            setCursorOnChart(crHollowCross);
        // The viewfinder lines follow the mouse, so the layer is redrawn on every idle move.
        if (m_viewfinder)
            m_chart->RepaintTools();
        return;
    case TToolMouseEvent::meUp:
        // Only the left release ends a selection; other buttons leave it running.
        if (m_action == MouseAction::SelectPending || m_action == MouseAction::Selecting) {
            if (button == TMouseButton::mbLeft)
                m_action = MouseAction::None;
        } else if (m_action == MouseAction::None && button == TMouseButton::mbRight && inPlot &&
                   !handled) {
            PopupMenu(m_chart->mapToGlobal(QPoint(x, y)));
        } else if (m_action == MouseAction::Pan) {
            m_action = MouseAction::None;
            setCursorOnChart(crHandAxis);
        } else if (m_action == MouseAction::ZoomClick || m_action == MouseAction::ZoomRect) {
            // The zoom applies only while Ctrl is still held on release; letting Ctrl go first
            // discards it.
            if (shift & ssCtrl)
                finishZoom(button, x);
            m_action = MouseAction::None;
            setCursorOnChart(crDefault);
            m_chart->RepaintTools();
        }
        return;
    case TToolMouseEvent::meWheel:
        if (m_action == MouseAction::None && inPlot)
            wheelOnPlot(wheelDelta, x, shift);
        return;
    // m_mouse is moved to a point above and left of the chart, so paintOnChart stops drawing the
    // viewfinder.
    case TToolMouseEvent::meLeave:
        m_mouse = {-1, -1};
        if (m_viewfinder)
            m_chart->RepaintTools();
        return;
    default:
        return;
    }
}

// x must fall between the pixel positions of the data range's ends. They are sorted, since the
// axis may map the minimum to the larger pixel.
bool TChartScrollControlBar::canSelectAt(int x) const
{
    if (!m_selected || !m_selected->Enabled() || !m_dataPresent || !m_chart)
        return false;
    const ChartAxis* axis = m_chart->bottomAxis();
    const int a = axis->calcPosValue(m_scale.rangeMin);
    const int b = axis->calcPosValue(m_scale.rangeMax);
    return x >= std::min(a, b) && x <= std::max(a, b);
}

// Deltas of 120 make one notch. Three deltas of 50 give 50, 100, then 150, which yields one notch
// and keeps 30. A delta of -130 yields -1 and keeps -10, since the division truncates toward zero.
void TChartScrollControlBar::wheelOnPlot(int delta, int x, TShiftState shift)
{
    // Fine-grained wheels send parts of a notch; they add up to whole ones.
    m_wheelRest += delta;
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches == 0)
        return;
    if (shift & ssShift) {
        const QRect plot = m_chart->plotRect();
        // The anchor is the mouse's fraction of the plot width, from 0 to 1. The max(…, 1) keeps
        // an empty plot from dividing by zero.
        const double anchor =
            std::clamp(double(x - plot.left()) / std::max(plot.width(), 1), 0.0, 1.0);
        // Shift zooms one step per notch about the anchor: in for notches away from the user, out
        // for notches toward them.
        for (int i = 0; i < std::abs(notches); ++i) {
            if (notches > 0)
                zoomInAbout(anchor);
            else
                zoomOutAbout(anchor);
        }
        return;
    }
    // Away from the user scrolls right, as over the bar.
    if (shift & ssCtrl)
        ScrollPages(notches);
    else
        ScrollLines(notches);
}

// Called on release while still in ZoomClick or ZoomRect, so zoomBand still returns the dragged
// band.
void TChartScrollControlBar::finishZoom(TMouseButton button, int x)
{
    const QRect plot = m_chart->plotRect();
    if (plot.width() <= 0)
        return;
    if (m_action == MouseAction::ZoomClick) {
        // The clicked point stays under the mouse.
        const double anchor = std::clamp(double(x - plot.left()) / plot.width(), 0.0, 1.0);
        // Left zooms in when zoomInTarget is non-negative. Right steps out unless the whole range
        // is shown or the last usable step is reached. Middle goes to one-to-one.
        if (button == TMouseButton::mbLeft && zoomInTarget() >= 0 && usable(ecZoomButtonIn))
            applyStep(zoomInTarget(), WindowMode::KeepPoint, anchor);
        else if (button == TMouseButton::mbRight && usable(ecZoomButtonOut) && !m_whole &&
                 m_step + 1 < usableZoomSteps(m_scale.type))
            applyStep(m_step + 1, WindowMode::KeepPoint, anchor);
        else if (button == TMouseButton::mbMiddle)
            applyStep(kZoomOneToOne, WindowMode::KeepPoint, anchor);
        return;
    }
    // A rectangle: its width becomes the plot width (left) or the plot width becomes its
    // width (right), centred on the rectangle.
    const QRect band = zoomBand();
    const int bandWidth = std::max(band.width(), 1);
    const double centre = (band.left() + band.right()) / 2.0;
    const double anchor = std::clamp((centre - plot.left()) / plot.width(), 0.0, 1.0);
    const double ratio = button == TMouseButton::mbRight ? double(plot.width()) / bandWidth
                                                         : double(bandWidth) / plot.width();
    if (button == TMouseButton::mbMiddle)
        return;
    const int step = nearestZoomStep(m_scale.type, zoomTableValue(m_step) * ratio);
    applyStep(step, WindowMode::OnPoint, anchor);
}

// Alpha follows the transparency percentage: 30 gives 255*70/100 = 178.
void TChartScrollControlBar::paintOnChart(QPainter& canvas)
{
    if (!m_chart)
        return;
    const QRect plot = m_chart->plotRect();
    const QRect band = zoomBand();
    if (!band.isEmpty()) {
        QColor brush = toQColor(m_zoomBrush);
        brush.setAlpha(255 * (100 - m_zoomTransparency) / 100);
        canvas.setPen(toQColor(m_zoomPen));
        canvas.setBrush(brush);
        canvas.drawRect(band);
    }
    // The viewfinder is drawn only when idle and with the mouse inside the plot.
    if (m_viewfinder && plot.contains(m_mouse) && m_action == MouseAction::None) {
        canvas.setPen(QPen(Qt::black, 1));
        canvas.drawLine(plot.left(), m_mouse.y(), plot.right(), m_mouse.y());
        canvas.drawLine(m_mouse.x(), plot.top(), m_mouse.x(), plot.bottom());
    }
}

} // namespace rizud
