/*
 * Paints the degree ruler's reference lines. After the base ruler is placed, it finds the angle
 * range its visible span covers and draws one vertical line across the plot for each dead point
 * and each valve event in that range, keeping the angles drawn for the Drawn... getters. Each
 * family's colour is its pen blended toward the chart colour by its transparency, and a family at
 * transparency 100 is not drawn. The setters store a changed value and repaint only while the tool
 * is visible.
 */
#include "charttools/ruler_vt_tool.h"

#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/ruler_images.h"
#include "charttools/ruler_marker_box.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Only red, green and blue reach the TColor that BlendColor mixes; the QColor's alpha is dropped.
TColor toTColor(const QColor& c)
{
    return rgbColor(c.red(), c.green(), c.blue());
}

} // namespace

TRulerVtToolEx::TRulerVtToolEx(QObject* owner) : TRulerToolEx(owner)
{
    // Arguments are maximum first, so this is a 0..720 scale; the marker box is then widened to
    // 144 pixels with its height kept.
    SetScaleRange(720, 0);
    SetFormat(TRulerFormat::rfDegree);
    m_deadPointPen = QPen(QColor(0, 128, 0), 1, Qt::DashDotLine);
    m_penOut = QPen(QColor(255, 0, 0));
    m_penIn = QPen(QColor(0, 0, 255));
    MarkerBox()->SetSize(144, MarkerBox()->Height());
}

void TRulerVtToolEx::changed()
{
    // A hidden ruler takes new values without a repaint and shows them on its next paint.
    if (Visible())
        Repaint();
}

void TRulerVtToolEx::SetDeadPointVisible(bool value)
{
    if (value != m_deadPointVisible) {
        m_deadPointVisible = value;
        changed();
    }
}

void TRulerVtToolEx::SetDeadPointAngle(double value)
{
    // The angle becomes the dead-point family's period in PlaceRuler, so zero, negative and
    // non-finite values are refused. An equal value is refused too, so nothing repaints.
    if (value > 0 && std::isfinite(value) && value != m_deadPointAngle) {
        m_deadPointAngle = value;
        changed();
    }
}

void TRulerVtToolEx::SetDeadPointPen(const QPen& value)
{
    m_deadPointPen = value;
    changed();
}

void TRulerVtToolEx::SetDeadPointTrans(int value)
{
    // Clamping comes before the comparison, so setting 150 while 100 is stored changes nothing and
    // does not repaint.
    value = std::clamp(value, 0, 100);
    if (value != m_deadPointTrans) {
        m_deadPointTrans = value;
        changed();
    }
}

void TRulerVtToolEx::SetValveTimeVisible(bool value)
{
    if (value != m_valveTimeVisible) {
        m_valveTimeVisible = value;
        changed();
    }
}

void TRulerVtToolEx::SetValveAngles(const ValveTimeAngles& value)
{
    // Each field is checked on its own: a NaN keeps that field's old angle while finite fields
    // still change. For example, {NaN, 10, 20, 30} over {5, 0, 0, 0} gives {5, 10, 20, 30}.
    const auto take = [](double v, double old) { return std::isfinite(v) ? v : old; };
    const ValveTimeAngles next{take(value.oc, m_angles.oc), take(value.oo, m_angles.oo),
                               take(value.co, m_angles.co), take(value.cc, m_angles.cc)};
    if (!(next == m_angles)) {
        m_angles = next;
        changed();
    }
}

void TRulerVtToolEx::SetValveTimeArrow(bool value)
{
    if (value != m_valveTimeArrow) {
        m_valveTimeArrow = value;
        changed();
    }
}

void TRulerVtToolEx::SetValveTimeIcon(bool value)
{
    if (value != m_valveTimeIcon) {
        m_valveTimeIcon = value;
        changed();
    }
}

void TRulerVtToolEx::SetValveTimePenOut(const QPen& value)
{
    m_penOut = value;
    changed();
}

void TRulerVtToolEx::SetValveTimePenIn(const QPen& value)
{
    m_penIn = value;
    changed();
}

void TRulerVtToolEx::SetValveTimeTrans(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != m_valveTimeTrans) {
        m_valveTimeTrans = value;
        changed();
    }
}

void TRulerVtToolEx::PlaceRuler(QPainter& canvas)
{
    TRulerToolEx::PlaceRuler(canvas);
    // Cleared before the span check, so after a paint with too little visible ruler both lists are
    // empty rather than holding the previous paint's angles.
    m_drawnDeadPoints.clear();
    m_drawnValveLines.clear();
    int x0 = 0, x1 = 0;
    if (!visibleSpan(x0, x1))
        return;
    // Half a pixel beyond the ends: a line that rounds onto an end still stands there.
    const RulerAxis axis = Axis();
    const double lo = rizud::ScaleValueAt(axis, Place(), x0 - 0.5);
    const double hi = rizud::ScaleValueAt(axis, Place(), x1 + 0.5);
    // Dead points have no icon and no arrow, phase 0 and the dead-point angle as period.
    if (m_deadPointVisible && m_deadPointTrans < 100)
        m_drawnDeadPoints = drawFamily(canvas, m_deadPointPen, m_deadPointTrans, nullptr, 0,
                                       m_deadPointAngle, 0, lo, hi);
    if (m_valveTimeVisible && m_valveTimeTrans < 100) {
        // Indexed by the loop counter, so this order must match the order of kValveEvents.
        static const char* const kIcons[] = {"VT_OC", "VT_OO", "VT_CO", "VT_CC"};
        int i = 0;
        for (ValveEvent e : kValveEvents) {
            // Each valve event repeats every 720 degrees at its own phase taken from m_angles.
            // Exhaust events use the out pen and the others the in pen, and all drawn angles are
            // appended to one list in event order.
            const std::vector<double> drawn =
                drawFamily(canvas, ValveIsExhaust(e) ? m_penOut : m_penIn, m_valveTimeTrans,
                           m_valveTimeIcon ? kIcons[i] : nullptr,
                           m_valveTimeArrow ? ValveArrowDirection(e) : 0, 720,
                           ValvePhase(e, m_angles), lo, hi);
            m_drawnValveLines.insert(m_drawnValveLines.end(), drawn.begin(), drawn.end());
            ++i;
        }
    }
}

std::vector<double> TRulerVtToolEx::drawFamily(QPainter& canvas, const QPen& pen, int mix,
                                               const char* icon, int arrow, double period,
                                               double phase, double lo, double hi)
{
    std::vector<double> drawn;
    const QRect plot = ParentChart()->plotRect();
    const TRect& r = BoxRect();
    const bool dragging = DragState() != TBoxDragState::Idle;
    QPen linePen = pen;
    // The pen keeps its style and width; only its colour is mixed toward the chart colour by the
    // family's transparency.
    linePen.setColor(toQColor(BlendColor(toTColor(pen.color()), ParentChart()->color(), mix)));
    const QImage image = icon ? RulerImage(icon) : QImage();
    const int iconHeight = image.isNull() ? 0 : image.height();
    // These free rows between the ruler box and the plot edges decide where an icon fits.
    const int freeBelow = plot.bottom() - r.Bottom;
    const int freeAbove = r.Top - plot.top();
    for (double angle : RulerLineAngles(lo, hi, period, phase)) {
        const double px = ScalePixel(angle);
        // Skips angles the scale cannot map, and pixels too large for the rounding to int that
        // follows.
        if (!std::isfinite(px) || std::abs(px) > 1e9)
            continue;
        const int x = int(std::lround(px));
        // Only lines inside the ruler box's own horizontal extent are drawn.
        if (x < r.Left || x > r.Right)
            continue;
        // While the box is moved or sized, a line within one pixel of either box edge is not drawn
        // and not recorded.
        if (dragging && (std::abs(x - r.Left) <= 1 || std::abs(x - r.Right) <= 1))
            continue;
        canvas.setPen(linePen);
        canvas.drawLine(x, plot.top(), x, plot.bottom());
        drawn.push_back(angle);
        // The icon goes below the ruler when there is room, else above it.
        int iconTop = -1;
        bool iconBelow = false;
        if (iconHeight > 0) {
            // Example: a 16-pixel icon needs 24 free rows under the box. It is then drawn from the
            // plot bottom minus 20, ending 4 rows above the edge; placed above, it starts 4 rows
            // under the plot top.
            if (freeBelow >= 1.5 * iconHeight) {
                iconTop = int(plot.bottom() - 1.25 * iconHeight);
                iconBelow = true;
            } else if (freeAbove >= 1.5 * iconHeight) {
                iconTop = int(plot.top() + 0.25 * iconHeight);
            }
            if (iconTop >= 0)
                canvas.drawImage(x - image.width() / 2, iconTop, image);
        }
        if (arrow == 0)
            continue;
        // The arrow's gap runs from the box to the icon, or to the plot edge when no icon is on
        // that side. Below is tried first and needs 14 rows, above likewise. Example: box bottom
        // 100, belowEnd 130 gives centre 115.
        const int belowEnd = iconBelow ? iconTop : plot.bottom();
        const int aboveStart = iconTop >= 0 && !iconBelow ? iconTop + iconHeight : plot.top();
        int centre = -1;
        if (belowEnd - r.Bottom >= 14)
            centre = (r.Bottom + belowEnd) / 2;
        else if (r.Top - aboveStart > 13)
            centre = (aboveStart + r.Top) / 2;
        if (centre < 0)
            continue;
        // A positive direction puts the tip 3 rows below the centre and the 8-pixel base 4 rows
        // above it, pointing down the screen; a negative one is mirrored.
        const int tip = arrow > 0 ? centre + 3 : centre - 3;
        const int base = arrow > 0 ? centre - 4 : centre + 4;
        const QPolygon triangle({QPoint(x - 4, base), QPoint(x + 4, base), QPoint(x, tip)});
        canvas.setPen(linePen.color());
        canvas.setBrush(linePen.color());
        canvas.drawPolygon(triangle);
        // The fill is dropped so later drawing is not filled; the line pen is set again at the top
        // of the next pass.
        canvas.setBrush(Qt::NoBrush);
    }
    return drawn;
}

} // namespace rizud
