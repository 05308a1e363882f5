// The Alt zoom of the axis control tool (click and rectangle), its viewfinder line and
// overlay on the tool layer, and the painting of the handles.
#include "axis_control_mouse.h"
#include "axis_control_tool.h"
#include "chart/alpha_fill.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/chart_tools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rizud {
namespace {

// Handles the Alt zoom on a vertical axis. A click zooms by a fixed step around the value under
// the pointer, and a dragged band zooms to or from that band; both rescale first and then correct
// the drift. The zoom band and a one-pixel viewfinder line are painted after the chart paints,
// while the drag state is ZoomIn or ZoomOut. The handle pictures are cached until the tool's
// colour or axis layout changes.
constexpr double kZoomStep = 1.5;
constexpr int kViewfinderMs = 10;

} // namespace

void AxisControlMouse::zoomClick(TMouseButton button, int y)
{
    TAxisControlToolEx& t = m_tool;
    // The middle button resets the axis to drift 0 and scale 1, whatever the current zoom.
    if (button == TMouseButton::mbMiddle) {
        t.SetZero(t.Shift(), 0, 1);
        return;
    }
    const AxisHandleRects r = axisHandleRectsOf(t);
    if (r.size() < 2)
        return;
    // The value under the pointer keeps its place: the range shrinks or grows around it.
    const double v = t.Axis()->calcPosPoint(std::clamp(y, r.first + 1, r.last - 1));
    const double oldScale = t.Scale();
    const double oldMin = t.AxisMin();
    // Left divides the scale by 1.5 and any other button multiplies it, kept within 0.1..1.0, so a
    // zoom out at scale 0.9 gives 1.35 and stops at 1.0.
    const double scale = std::clamp(
        button == TMouseButton::mbLeft ? oldScale / kZoomStep : oldScale * kZoomStep, 0.1, 1.0);
    // Keeps v at the same fraction of the range: with oldMin 0, v 10 and oldScale 1, a left click
    // gives scale 0.667 and targetMin 3.33.
    const double targetMin = v - std::abs(v - oldMin) * scale / oldScale;
    // The scale is applied first so that the resulting AxisMin can be read; the second call then
    // moves the drift by the gap to targetMin.
    t.SetZero(t.Shift(), t.Drift(), scale);
    t.SetZero(t.Shift(), t.Drift() + targetMin - t.AxisMin(), scale);
}

void AxisControlMouse::zoomToRect(int y)
{
    TAxisControlToolEx& t = m_tool;
    const AxisHandleRects r = axisHandleRectsOf(t);
    // Both ends are clamped into the handle span, so a drag past the axis zooms only to its edge.
    const int upper = std::clamp(std::min(m_zoomStartY, y), r.first, r.last);
    const int lower = std::clamp(std::max(m_zoomStartY, y), r.first, r.last);
    const int h = lower - upper;
    if (h < 1 || r.size() < 1)
        return;
    const ChartAxis& axis = *t.Axis();
    const double middle = (axis.calcPosPoint(upper) + axis.calcPosPoint(lower)) / 2;
    // ZoomIn shrinks the scale by band/span and ZoomOut grows it by span/band: with a span of 200
    // and a band of 50, scale 0.8 becomes 0.2 on ZoomIn, or 3.2 clamped to 1.0 on ZoomOut.
    const double factor =
        m_state == TAxisDragState::ZoomIn ? double(h) / r.size() : double(r.size()) / h;
    const double scale = std::clamp(t.Scale() * factor, 0.1, 1.0);
    t.SetZero(t.Shift(), t.Drift(), scale);
    // After rescaling, the drift moves so that the axis's middle value lands on the band's middle
    // value.
    t.SetZero(t.Shift(), t.Drift() + middle - (t.AxisMin() + t.AxisMax()) / 2, scale);
}

bool AxisControlMouse::cancelZoom()
{
    // Returns false outside a zoom drag, so the caller can tell whether the cancel was taken.
    if (m_state != TAxisDragState::ZoomIn && m_state != TAxisDragState::ZoomOut)
        return false;
    endOverlay();
    endDrag();
    return true;
}

void AxisControlMouse::endOverlay()
{
    // The overlay lives on the tool layer, so no saved screen image goes with its end.
    if (TChartToolsEx* tools = m_tool.Tools())
        tools->SendChartEvent(TToolChartEvent::ceOverlayEnd, nullptr, nullptr, 0);
    // Hides the line but keeps its last y.
    setViewfinder(false, m_viewfinderY);
    m_tool.Repaint();
}

void AxisControlMouse::setViewfinder(bool shown, int y)
{
    // Unchanged calls do nothing, so repeated moves to the same row cost no repaint.
    if (shown == m_viewfinderShown && y == m_viewfinderY)
        return;
    // The state is stored even when the viewfinder option is off, so turning it on later shows the
    // current row.
    m_viewfinderShown = shown;
    m_viewfinderY = y;
    if (!m_tool.VisibleZoomViewfinder())
        return;
    // Pointer moves come faster than frames; one short timer paints them all at once.
    ChartPanel* chart = m_tool.ParentChart();
    // Repaints at once when there is no chart or the timer cannot be started.
    if (!chart || !chart->startToolTimer(kViewfinderMs))
        m_tool.Repaint();
}

void AxisControlMouse::setHoverShown(bool shown)
{
    if (shown == m_hoverShown)
        return;
    m_hoverShown = shown;
    m_tool.Repaint();
}

void AxisControlMouse::chartEvent(TToolChartEvent kind, QPainter* canvas)
{
    if (kind == TToolChartEvent::ceMouseTaken) {
        setViewfinder(false, m_viewfinderY);
        // When another tool takes the mouse, hover handles stay only if the marker is set visible.
        if (!m_tool.VisibleMarker())
            setHoverShown(false);
        return;
    }
    // Only the after-paint pass of a vertical axis on a chart draws anything here.
    if (kind != TToolChartEvent::ceAfterPaint || !canvas || !m_tool.Axis() ||
        m_tool.Axis()->horizontal() || !m_tool.ParentChart())
        return;
    if (m_state == TAxisDragState::ZoomIn || m_state == TAxisDragState::ZoomOut)
        paintOverlay(*canvas);
    if (m_viewfinderShown && m_tool.VisibleZoomViewfinder()) {
        const QRect plot = m_tool.ParentChart()->plotRect();
        // A one-pixel line across the whole plot width at alpha 50 in the tool's colour.
        AlphaFill(*canvas, QRect(plot.left(), m_viewfinderY, plot.width(), 1), m_tool.Color(), 50);
    }
}

void AxisControlMouse::paintOverlay(QPainter& canvas)
{
    const QRect plot = m_tool.ParentChart()->plotRect();
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    // The current end is clamped to the handle span, but the start y is used as stored.
    const int y = std::clamp(m_zoomY, r.first, r.last);
    const QRect band(QPoint(plot.left() + 1, std::min(m_zoomStartY, y)),
                     QPoint(plot.right(), std::max(m_zoomStartY, y)));
    AlphaFill(canvas, band, m_tool.ZoomRectBrusColor(), m_tool.ZoomRectTransparency());
    canvas.setPen(toQColor(m_tool.ZoomRectPenColor()));
    canvas.setBrush(Qt::NoBrush);
    // Qt's one-pixel outline reaches one pixel past the right and bottom of the rectangle, so it
    // is shrunk by one to stay on the filled band.
    canvas.drawRect(band.adjusted(0, 0, -1, -1));
}

const AxisHandleImages& AxisControlMouse::images()
{
    const TColor color = m_tool.Color();
    const int layout = int(m_tool.AxisLayout());
    // Rebuilt only on the first call or when the colour or layout changes; otherwise the cached
    // set is returned.
    if (!m_imagesMade || color != m_imagesColor || layout != m_imagesLayout) {
        m_images = makeAxisHandleImages(color, m_tool.AxisLayout());
        m_imagesMade = true;
        m_imagesColor = color;
        m_imagesLayout = layout;
    }
    return m_images;
}

void AxisControlMouse::paint(QPainter& canvas)
{
    const ChartAxis* axis = m_tool.Axis();
    ChartPanel* chart = m_tool.ParentChart();
    if (!axis || axis->horizontal() || !chart)
        return;
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    if (m_tool.VisibleFrame()) {
        const QRect plot = chart->plotRect();
        canvas.setPen(toQColor(m_tool.gridColor()));
        // Frame lines mark the first and last handle rows across the plot.
        canvas.drawLine(plot.left(), r.first, plot.right(), r.first);
        canvas.drawLine(plot.left(), r.last, plot.right(), r.last);
    }
    if (!handlesShown())
        return;
    const AxisHandleImages& img = images();
    canvas.drawImage(r.top.topLeft(), img.top);
    canvas.drawImage(r.band.topLeft(), img.bar);
    canvas.drawImage(r.bottom.topLeft(), img.bottom);
    canvas.drawImage(r.zero.topLeft(), img.ball);
    // While the zero is being dragged, an outline ball follows the pointer's y, and the ball
    // itself stays at the old place.
    if (m_state == TAxisDragState::Drift)
        canvas.drawImage(QPoint(r.zero.left(), m_dragY), img.ballOutline);
    canvas.drawImage(r.scale.topLeft(), img.scale);
}

} // namespace rizud
