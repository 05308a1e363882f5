// Presses, drags and releases on the axis control tool's handles and strip.
#include "axis_control_cursors.h"
#include "axis_control_mouse.h"
#include "axis_control_tool.h"
#include "chart/chart_axis.h"
#include "chart/chart_cursors.h"
#include "chart/chart_panel.h"
#include "charttools/chart_tools.h"

#include <algorithm>
#include <cstdlib>

namespace rizud {
namespace {

// Top and Bottom drags keep at least this many percent between the band's ends. For example, with
// the end at 60, dragging the top to 58 gives a start of min(58, 53) = 53.
constexpr double kLeastBand = 7;   // percent of the plot height an axis keeps
// The distance is measured from m_zoomStartY. Below it, dragZoom leaves the state armed, so a
// release counts as a zoom click and not as a rectangle.
constexpr int kZoomDragPixels = 6; // an Alt press moved less than this is a click
// For this long after a double click on the band, a band press is marked handled and starts
// nothing.
constexpr auto kDblClickSwallow = std::chrono::milliseconds(300);

// Percent of the plot height at a pixel row, by the rule the chart lays the bands out with.
bool positionOf(const ChartPanel& chart, int y, double& position)
{
    // Maps the plot's top row to 0 and its last row to 100. For example, a plot with top 20 and
    // height 201 gives h = 200, so row 120 gives 50. Rows outside the plot give values outside
    // 0..100, so callers clamp. When the plot is one row or less, position is left untouched and
    // false is returned.
    const QRect plot = chart.plotRect();
    const int h = plot.height() - 1;
    if (h <= 0)
        return false;
    position = (y - plot.top()) * 100.0 / h;
    return true;
}

} // namespace

// Keeps a reference to the tool, so the tool must outlive this object.
AxisControlMouse::AxisControlMouse(TAxisControlToolEx& tool) : m_tool(tool)
{
}

bool AxisControlMouse::handlesShown() const
{
    // The handles stay drawn while any drag or armed zoom is in progress, even after the pointer
    // leaves the hover strip.
    return m_tool.VisibleMarker() || m_hoverShown || m_state != TAxisDragState::None;
}

void AxisControlMouse::mouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int x,
                                  int y, TShiftState shift)
{
    // Disabled tools, unbound tools and horizontal axes get no mouse handling at all. m_shift
    // keeps the modifiers of the latest event so that hintText can follow them.
    ChartPanel* chart = m_tool.ParentChart();
    if (!m_tool.Enabled() || !chart || !m_tool.Axis() || m_tool.Axis()->horizontal())
        return;
    m_shift = shift;
    const AxisHandleRects rects = axisHandleRectsOf(m_tool);
    switch (kind) {
    case TToolMouseEvent::meDown:
        press(button, x, y, shift, handled);
        break;
    case TToolMouseEvent::meMove:
        move(x, y, shift, handled);
        break;
    case TToolMouseEvent::meUp:
        release(button, x, y, shift, handled);
        break;
    case TToolMouseEvent::meClick:
        if (rects.hit(x, y) != TAxisHandle::None) {
            handled = true;
            m_tool.BringToFront();
        }
        break;
    case TToolMouseEvent::meDblClick:
        if (rects.hit(x, y) == TAxisHandle::Band) {
            handled = true;
            m_lastDblClick = std::chrono::steady_clock::now();
            m_tool.BringToFront();
            // Shift gives 0 and Ctrl gives 1, the same arguments that a FullHeight or Minimise
            // release passes. A plain double click passes 3.
            m_tool.AlignAxes((shift & ssShift) ? 0 : (shift & ssCtrl) ? 1 : 3);
        }
        break;
    case TToolMouseEvent::meLeave:
        // A pointer gone from the chart leaves no line and no hover handles behind.
        setViewfinder(false, m_viewfinderY);
        if (!m_tool.VisibleMarker())
            setHoverShown(false);
        break;
    default:
        break;
    }
}

void AxisControlMouse::press(TMouseButton button, int x, int y, TShiftState shift, bool& handled)
{
    // A press of any button during a drag or an armed zoom is ignored, so a second button cannot
    // start a new state.
    if (m_state != TAxisDragState::None)
        return;
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    const TAxisHandle handle = r.hit(x, y);
    if (button == TMouseButton::mbLeft) {
        const bool ctrl = shift & ssCtrl;
        const bool shiftKey = shift & ssShift;
        switch (handle) {
        // Each handle is grabbed at its own reference row: the scale handle's top, the band's
        // first pixel, the band's midpoint, the last pixel or the zero marker. drag() then
        // receives that row, not the pointer's row.
        case TAxisHandle::Scale:
            startDrag(TAxisDragState::Scale, crAxisScale, r.scale.top(), y);
            break;
        case TAxisHandle::Top:
            startDrag(TAxisDragState::Top, crAxisTop, r.first, y);
            break;
        case TAxisHandle::Band:
            // The press that completes a double click must not start moving the band.
            if (std::chrono::steady_clock::now() - m_lastDblClick < kDblClickSwallow) {
                handled = true;
                return;
            }
            // Shift and Ctrl presses on the band only capture the mouse. Nothing moves, and the
            // release decides whether to align.
            if (shiftKey)
                startDrag(TAxisDragState::FullHeight, crAxisMaximize, y, y);
            else if (ctrl)
                startDrag(TAxisDragState::Minimise, crAxisMinimize, y, y);
            else
                startDrag(TAxisDragState::Band, crAxisMove, (r.first + r.last) / 2, y);
            break;
        case TAxisHandle::Bottom:
            startDrag(TAxisDragState::Bottom, crAxisBottom, r.last, y);
            break;
        case TAxisHandle::Zero:
            // Only Ctrl without Shift drifts. The drift and the marker's top at the press are
            // saved, so that each move is computed from the press and not added up step by step.
            if (ctrl && !shiftKey) {
                m_pressDrift = m_tool.Drift();
                m_pressMarkerTop = r.zero.top();
                startDrag(TAxisDragState::Drift, crAxisDrift, r.zero.top(), y);
            } else {
                startDrag(TAxisDragState::ZeroShift, crAxisShift, r.zero.center().y(), y);
            }
            break;
        case TAxisHandle::None:
            break;
        }
    } else if (handle != TAxisHandle::None) {
        handled = true;
        m_tool.BringToFront();
    }
    // Runs only if no handle drag was started. Any button held with Alt in the strip arms a zoom:
    // left arms zoom-in, and right or middle arm zoom-out once dragZoom passes the threshold.
    if (m_state == TAxisDragState::None && (shift & ssAlt) && r.strip.contains(x, y)) {
        const TAxisDragState armed = button == TMouseButton::mbLeft ? TAxisDragState::ZoomArmedLeft
                                     : button == TMouseButton::mbRight
                                         ? TAxisDragState::ZoomArmedRight
                                         : TAxisDragState::ZoomArmedMiddle;
        m_zoomStartY = m_zoomY = y;
        startDrag(armed, crAxisZoomStart, y, y);
        setViewfinder(true, y);
    }
    // Any state that was started makes the press handled and raises the tool.
    if (m_state != TAxisDragState::None) {
        handled = true;
        m_tool.BringToFront();
    }
}

void AxisControlMouse::startDrag(TAxisDragState state, int cursor, int grabY, int y)
{
    m_state = state;
    // The offset keeps the grabbed point under the pointer. For example, pressing the band at row
    // 105 when its midpoint is 100 gives m_grab = -5, so a move to row 125 drags the midpoint to
    // 120.
    m_grab = grabY - y;
    m_dragY = grabY;
    ChartPanel* chart = m_tool.ParentChart();
    chart->setChartCursor(cursor);
    // Capturing keeps move and release events coming while the pointer is outside the tool's
    // strip. ParentChart was checked non-null in mouseEvent.
    chart->captureMouse();
}

void AxisControlMouse::endDrag()
{
    m_state = TAxisDragState::None;
    // The chart is checked here because endDrag can also be reached outside mouseEvent's guard.
    if (ChartPanel* chart = m_tool.ParentChart()) {
        chart->releaseMouseCapture();
        chart->setChartCursor(crDefault);
    }
}

void AxisControlMouse::move(int x, int y, TShiftState shift, bool& handled)
{
    if (m_state == TAxisDragState::None) {
        hover(x, y, shift, handled);
        return;
    }
    handled = true;
    // These comparisons depend on TAxisDragState's declared order: the zoom states lie between
    // ZoomArmedLeft and ZoomOut, and the handle drags are the states up to Scale. Other states
    // only mark the move handled.
    if (m_state >= TAxisDragState::ZoomArmedLeft && m_state <= TAxisDragState::ZoomOut)
        dragZoom(y);
    else if (m_state <= TAxisDragState::Scale)
        drag(y + m_grab);
}

void AxisControlMouse::drag(int y)
{
    ChartPanel& chart = *m_tool.ParentChart();
    const QRect plot = chart.plotRect();
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    const int size = r.size();
    // y is the handle's reference row, which is the pointer row plus m_grab.
    m_dragY = y;
    const double start = m_tool.StartPosition();
    const double end = m_tool.EndPosition();
    double pos = 0;
    switch (m_state) {
    case TAxisDragState::Top:
        // The top is held within the plot and at least kLeastBand above the end, while the end
        // stays where it is.
        if (positionOf(chart, std::max(y, plot.top()), pos))
            m_tool.SetPositionRange(std::min(pos, end - kLeastBand), end);
        break;
    case TAxisDragState::Bottom:
        if (positionOf(chart, std::min(y, plot.bottom()), pos))
            m_tool.SetPositionRange(start, std::max(pos, start + kLeastBand));
        break;
    case TAxisDragState::Band:
        // pos is the new centre. The top is clamped so the height is kept. For example, with a
        // band of 20..50 (height 30) and the pointer at 90, top = clamp(75, 0, 70) = 70, so the
        // band becomes 70..100.
        if (positionOf(chart, y, pos)) {
            const double height = end - start;
            const double top = std::clamp(pos - height / 2, 0.0, 100.0 - height);
            m_tool.SetPositionRange(top, top + height);
        }
        break;
    case TAxisDragState::ZeroShift:
        if (size > 0) {
            // Shift is the fraction of the band from its top, or from its bottom when the axis is
            // inverted. With first 100, last 300 and the pointer at 150, the shift is 0.25, or
            // 0.75 when inverted. This is the inverse of where axisHandleRects places the zero
            // ball.
            const int at = std::clamp(y, r.first, r.last);
            const double shift =
                m_tool.inverted() ? double(r.last - at) / size : double(at - r.first) / size;
            m_tool.SetZero(shift, m_tool.Drift(), m_tool.Scale());
        }
        break;
    case TAxisDragState::Drift:
        if (size > 0) {
            // Value units per band pixel. For example, an axis range of 0..100 over 200 pixels
            // gives 0.5, so moving 10 pixels down from the press adds 5 to the press drift, or
            // subtracts 5 when inverted.
            const double perPixel = (m_tool.AxisMax() - m_tool.AxisMin()) / size;
            const int sign = m_tool.inverted() ? -1 : 1;
            m_tool.SetZero(m_tool.Shift(), m_pressDrift + sign * perPixel * (y - m_pressMarkerTop),
                           m_tool.Scale());
            m_tool.Repaint(); // the ghost ball follows the pointer
        }
        break;
    case TAxisDragState::Scale:
        // Inverts the scale handle's layout, whose top is the band centre minus size*scale/2. With
        // first 100 and last 300, a top at 100 gives scale 1 and a top at 150 gives 0.5.
        if (size > 0)
            m_tool.SetZero(m_tool.Shift(), m_tool.Drift(),
                           double(r.first + r.last - 2 * std::max(y, plot.top())) / size);
        break;
    default:
        break;
    }
}

void AxisControlMouse::dragZoom(int y)
{
    // The armed states become ZoomIn or ZoomOut only once, at the threshold. The overlay-begin
    // event is sent at that point, and release pairs it with endOverlay.
    if (m_state <= TAxisDragState::ZoomArmedMiddle) {
        if (std::abs(y - m_zoomStartY) < kZoomDragPixels)
            return;
        const bool in = m_state == TAxisDragState::ZoomArmedLeft;
        m_state = in ? TAxisDragState::ZoomIn : TAxisDragState::ZoomOut;
        m_tool.ParentChart()->setChartCursor(in ? crAxisZoomIn : crAxisZoomOut);
        if (TChartToolsEx* tools = m_tool.Tools())
            tools->SendChartEvent(TToolChartEvent::ceOverlayBegin, nullptr, nullptr, 0);
    }
    // m_zoomY follows every move past the threshold, and the tool is repainted with it.
    m_zoomY = y;
    m_tool.Repaint();
}

void AxisControlMouse::hover(int x, int y, TShiftState shift, bool& handled)
{
    ChartPanel& chart = *m_tool.ParentChart();
    // While the chart has the mouse captured, hovering changes neither the handles, the viewfinder
    // nor the cursor.
    if (chart.mouseCaptured())
        return;
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    // The hover strip shows the handles only when the marker is not already always visible.
    if (!m_tool.VisibleMarker())
        setHoverShown(r.hoverStrip.contains(x, y));
    const bool ctrl = shift & ssCtrl;
    const bool shiftKey = shift & ssShift;
    int cursor = crDefault;
    switch (r.hit(x, y)) {
    case TAxisHandle::Scale:
        cursor = crAxisScale;
        break;
    case TAxisHandle::Top:
        cursor = crAxisTop;
        break;
    case TAxisHandle::Band:
        // The cursors follow the same modifier rules that press applies, so the cursor shows what
        // a press here would start.
        cursor = shiftKey ? crAxisMaximize : ctrl ? crAxisMinimize : crAxisMove;
        break;
    case TAxisHandle::Bottom:
        cursor = crAxisBottom;
        break;
    case TAxisHandle::Zero:
        cursor = ctrl && !shiftKey ? crAxisDrift : crAxisShift;
        break;
    case TAxisHandle::None:
        break;
    }
    // The Alt zoom cursor and viewfinder appear only over the strip and away from every handle.
    const bool zoomStrip = cursor == crDefault && (shift & ssAlt) && r.strip.contains(x, y);
    setViewfinder(zoomStrip, zoomStrip ? y : m_viewfinderY);
    if (zoomStrip)
        cursor = crAxisZoomStart;
    // With no handle and no zoom strip, the event is left unhandled and the cursor untouched, so
    // others may set it.
    if (cursor != crDefault) {
        chart.setChartCursor(cursor);
        handled = true;
    }
}

void AxisControlMouse::release(TMouseButton button, int x, int y, TShiftState shift, bool& handled)
{
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    const bool alt = shift & ssAlt;
    switch (m_state) {
    case TAxisDragState::None:
        // With no drag, only a right release does anything. It opens the basic menu over the strip
        // or the zero menu over the zero ball, and the strip is checked first.
        if (button != TMouseButton::mbRight)
            return;
        if (r.strip.contains(x, y) && m_tool.EnabledBasicPM()) {
            handled = true;
            emit m_tool.basicMenuRequested(QPoint(x, y));
        } else if (r.zero.contains(x, y) && m_tool.EnabledZeroPM()) {
            handled = true;
            emit m_tool.zeroMenuRequested(QPoint(x, y));
        }
        return;
    case TAxisDragState::Top:
    case TAxisDragState::Band:
    case TAxisDragState::Bottom:
    case TAxisDragState::ZeroShift:
    case TAxisDragState::Drift:
    case TAxisDragState::Scale:
        // Handle drags end only on a left release. A release of another button leaves the drag and
        // the capture in place.
        if (button != TMouseButton::mbLeft)
            return;
        handled = true;
        if (m_state == TAxisDragState::Drift)
            m_tool.Repaint(); // the ghost ball goes
        endDrag();
        return;
    case TAxisDragState::ZoomArmedLeft:
    case TAxisDragState::ZoomArmedRight:
    case TAxisDragState::ZoomArmedMiddle:
        // A release by another button leaves the armed state as it is. A matching release below
        // the threshold zooms by a click only if Alt is still held; otherwise it just ends.
        if (!armedBy(button))
            return;
        handled = true;
        if (alt)
            zoomClick(button, y);
        endDrag();
        return;
    case TAxisDragState::ZoomIn:
    case TAxisDragState::ZoomOut:
        if (!zoomingBy(button))
            return;
        handled = true;
        // The rectangle runs from m_zoomStartY to the release row. endOverlay closes the overlay
        // begun in dragZoom.
        zoomToRect(y);
        endOverlay();
        endDrag();
        return;
    case TAxisDragState::FullHeight:
    case TAxisDragState::Minimise:
        if (button != TMouseButton::mbLeft)
            return;
        handled = true;
        {
            // full must be read before endDrag resets m_state. The alignment runs only if the
            // release is still on the band with the same modifier held, so moving off or letting
            // go of the key cancels it.
            const bool full = m_state == TAxisDragState::FullHeight;
            endDrag();
            if (r.hit(x, y) == TAxisHandle::Band && (shift & (full ? ssShift : ssCtrl)) != 0)
                m_tool.AlignAxes(full ? 0 : 1);
        }
        return;
    }
}

// Only the button that armed the zoom can end it.
bool AxisControlMouse::armedBy(TMouseButton button) const
{
    switch (m_state) {
    case TAxisDragState::ZoomArmedLeft:
        return button == TMouseButton::mbLeft;
    case TAxisDragState::ZoomArmedRight:
        return button == TMouseButton::mbRight;
    case TAxisDragState::ZoomArmedMiddle:
        return button == TMouseButton::mbMiddle;
    default:
        return false;
    }
}

bool AxisControlMouse::zoomingBy(TMouseButton button) const
{
    // The rectangle ends with the button that drew it; a middle-button drag zooms out like a
    // right-button one and must end too.
    return m_state == TAxisDragState::ZoomIn ? button == TMouseButton::mbLeft
                                             : button != TMouseButton::mbLeft;
}

} // namespace rizud
