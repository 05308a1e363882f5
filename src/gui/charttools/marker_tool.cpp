// The marker's properties, axis binding, positioning, mouse and hint.
#include "marker_tool.h"

#include "chart/chart_panel.h"
#include "chart_helpers.h"
#include "marker_cursors.h"
#include "numbers/eng_format.h"

#include <algorithm>
#include <cmath>

namespace rizud {

TMarkerToolEx::TMarkerToolEx(QObject* owner)
    : TChartCustomToolEx(owner), m_remarkFont(QStringLiteral("Tahoma"))
{
    SetEnabledShortCut(false);
    registerMarkerCursors();
}

// ---- binding ----

void TMarkerToolEx::SetParentChart(ChartPanel* value)
{
    // The base call comes first so that bindAxis looks the axis up in the new chart.
    TChartCustomToolEx::SetParentChart(value);
    bindAxis();
}

void TMarkerToolEx::SetAxisName(const QString& value)
{
    m_axisName = value;
    bindAxis();
}

bool TMarkerToolEx::axisAlive() const
{
    // Tests membership, not just the pointer: an axis taken out of the chart's axis list counts as
    // gone even while m_axis still holds it.
    return m_axis && ParentChart() && ParentChart()->axisIndex(m_axis) >= 0;
}

void TMarkerToolEx::bindAxis()
{
    ChartPanel* chart = ParentChart();
    ChartAxis* axis = nullptr;
    if (chart) {
        axis = FindAxisByName(chart, m_axisName);
        if (!axis)
            axis = chart->bottomAxis();
    }
    // Dropping a removed axis makes the comparison below rebind with m_initPending 1 (InitPos), as
    // for a first binding, instead of 2.
    if (axis && !axisAlive())
        m_axis = nullptr; // an axis removed from the chart counts as none
    if (axis != m_axis) {
        // 2 selects InitRePos when a live axis is replaced, and 1 selects InitPos for the first
        // one; a drag in progress ends because its pixels belong to the old axis.
        m_initPending = m_axis ? 2 : 1;
        m_axis = axis;
        m_dragging = false;
        Repaint();
    }
    // The name is rewritten to the bound axis's, so a name the chart lacks reads back as the
    // bottom axis's name.
    if (m_axis)
        m_axisName = GetAxisName(chart, m_axis);
}

bool TMarkerToolEx::horizontal() const
{
    // With no axis the marker counts as lying on a vertical axis.
    return m_axis && m_axis->horizontal();
}

// ---- properties ----

void TMarkerToolEx::SetAttach(TMarkerAttach value)
{
    if (value != m_attach) {
        m_attach = value;
        Repaint();
    }
}

void TMarkerToolEx::SetValue(double value)
{
    // NaN and infinities are refused; while the initial position is pending the value is only
    // stored, for mipValue to use.
    if (value == m_value || !std::isfinite(value))
        return;
    m_value = value;
    if (m_initPending == 0) {
        m_recalc = true;
        Repaint();
    }
}

void TMarkerToolEx::SetOptions(TMarkerOptions value)
{
    if (value != m_options) {
        m_options = value;
        Repaint();
    }
}

void TMarkerToolEx::SetPen(const QPen& value)
{
    if (value != m_pen) {
        // Only the colour is part of the icon picture; width and style change the line alone.
        m_iconDirty = m_iconDirty || value.color() != m_pen.color();
        m_pen = value;
        Repaint();
    }
}

void TMarkerToolEx::SetIconSymbol(QChar value)
{
    if (value != m_iconSymbol && isMarkerSymbol(value)) {
        m_iconSymbol = value;
        m_iconDirty = true;
        Repaint();
    }
}

void TMarkerToolEx::SetIconLayoutAxis(TMarkerLayoutAxis value)
{
    if (value != m_iconLayoutAxis) {
        m_iconLayoutAxis = value;
        Repaint();
    }
}

void TMarkerToolEx::SetIconLayoutRect(TMarkerLayoutRect value)
{
    if (value != m_iconLayoutRect) {
        m_iconLayoutRect = value;
        Repaint();
    }
}

void TMarkerToolEx::SetIconShape(TMarkerShape value)
{
    if (value == m_iconShape)
        return;
    m_iconShape = value;
    // Up and down triangles lie flat: their base is the longer side.
    if ((value == TMarkerShape::msTriangleTop || value == TMarkerShape::msTriangleBottom) &&
        m_iconHeight > m_iconWidth)
        std::swap(m_iconWidth, m_iconHeight);
    // Left and right triangles are not swapped here; Paint swaps the size when msTriangleAuto
    // resolves to one of them.
    m_iconDirty = true;
    Repaint();
}

void TMarkerToolEx::SetIconWidth(int value)
{
    // Negative sizes become 0, and a zero side means Paint draws no icon, which also leaves
    // nothing to grab.
    value = std::max(value, 0);
    if (value != m_iconWidth) {
        m_iconWidth = value;
        m_iconDirty = true;
        Repaint();
    }
}

void TMarkerToolEx::SetIconHeight(int value)
{
    value = std::max(value, 0);
    if (value != m_iconHeight) {
        m_iconHeight = value;
        m_iconDirty = true;
        Repaint();
    }
}

bool TMarkerToolEx::remarkShown() const
{
    // The value label shown during a drag appears even when RemarkVisible is false; an empty
    // remark never shows.
    return (m_remarkVisible || m_dragRemark) && !m_remark.isEmpty();
}

void TMarkerToolEx::repaintIfRemarkShown()
{
    if (remarkShown())
        Repaint();
}

void TMarkerToolEx::SetRemark(const QString& value)
{
    if (value != m_remark) {
        const bool wasShown = remarkShown();
        m_remark = value;
        // Repainting when either state shows the label lets clearing the text also erase it.
        if (wasShown || remarkShown())
            Repaint();
    }
}

void TMarkerToolEx::SetRemarkVisible(bool value)
{
    if (value != m_remarkVisible) {
        m_remarkVisible = value;
        if (!m_remark.isEmpty())
            Repaint();
    }
}

void TMarkerToolEx::SetRemarkFont(const QFont& value)
{
    if (value != m_remarkFont) {
        m_remarkFont = value;
        repaintIfRemarkShown();
    }
}

void TMarkerToolEx::SetRemarkLayout(TRemarkLayout value)
{
    if (value != m_remarkLayout) {
        m_remarkLayout = value;
        repaintIfRemarkShown();
    }
}

void TMarkerToolEx::SetRemarkPosition(TRemarkPosition value)
{
    if (value != m_remarkPosition) {
        m_remarkPosition = value;
        repaintIfRemarkShown();
    }
}

void TMarkerToolEx::SetRemarkBrushColor(TColor value)
{
    if (value != m_remarkBrushColor) {
        m_remarkBrushColor = value;
        repaintIfRemarkShown();
    }
}

void TMarkerToolEx::SetRemarkPenColor(TColor value)
{
    if (value != m_remarkPenColor) {
        m_remarkPenColor = value;
        repaintIfRemarkShown();
    }
}

void TMarkerToolEx::SetRemarkTransparency(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != m_remarkTransparency) {
        m_remarkTransparency = value;
        repaintIfRemarkShown();
    }
}

void TMarkerToolEx::SetRemarkValueUnit(const QString& value)
{
    if (value == m_remarkValueUnit)
        return;
    m_remarkValueUnit = value;
    // Rewrites the remark at once rather than waiting for the next value change.
    if (m_options & moValueInRemark)
        writeValueRemark();
}

void TMarkerToolEx::SetRemarkValueFormat(const QString& value)
{
    if (value != m_remarkValueFormat) {
        m_remarkValueFormat = value;
        if (m_options & moValueInRemark)
            writeValueRemark();
    }
}

// ---- positioning ----

void TMarkerToolEx::plotExtent(int& low, int& high) const
{
    // Without a chart the empty QRect gives low 0 and high -1.
    const QRect plot = ParentChart() ? ParentChart()->plotRect() : QRect();
    low = horizontal() ? plot.left() : plot.top();
    high = horizontal() ? plot.right() : plot.bottom();
}

int TMarkerToolEx::pixelFromRelative() const
{
    // Example: start pixel 50, size 400 and relative 0.25 give pixel 150.
    return static_cast<int>(
        std::lround(m_axis->pixelSize() * m_relativePos + m_axis->startPixel()));
}

int TMarkerToolEx::pixelFromValue(double value) const
{
    // On a zero-width range no pixel matches the value, so the stored fraction places the line.
    if (m_axis->minimum() != m_axis->maximum())
        return m_axis->calcPosValue(value);
    return pixelFromRelative();
}

double TMarkerToolEx::relativeFromValue(double value) const
{
    const double range = m_axis->maximum() - m_axis->minimum();
    // A zero range yields 0.
    return range != 0 ? (value - m_axis->minimum()) / range : 0;
}

double TMarkerToolEx::relativeFromPixel(int pixel) const
{
    const int size = m_axis->pixelSize();
    // An axis of no pixels keeps the current fraction.
    return size > 0 ? static_cast<double>(pixel - m_axis->startPixel()) / size : m_relativePos;
}

void TMarkerToolEx::writeValueRemark()
{
    const QString number =
        QString::fromStdString(formatNumberPattern(m_value, m_remarkValueFormat.toStdString()));
    // Goes through SetRemark, so the repaint rules for a changed remark apply.
    SetRemark(m_remarkValueUnit.isEmpty() ? number : number + QLatin1Char(' ') + m_remarkValueUnit);
}

void TMarkerToolEx::changed()
{
    if (OnChange)
        OnChange(this);
    if (m_options & moValueInRemark)
        writeValueRemark();
}

void TMarkerToolEx::applyInitialPosition()
{
    const TMarkerInitPos rule = m_initPending == 2 ? m_initRePos : m_initPos;
    m_initPending = 0;
    // Drops any pending recalculation, since this placement sets the value and the pixel itself.
    m_recalc = false;
    const double lo = m_axis->minimum();
    const double hi = m_axis->maximum();
    switch (rule) {
    case TMarkerInitPos::mipAxisInitPos:
        // Example: axis 0..10 with InitAxisPos 0.3 gives value 3 and relative 0.3.
        m_value = lo + (hi - lo) * m_initAxisPos;
        m_relativePos = m_initAxisPos;
        break;
    case TMarkerInitPos::mipValue:
        // Taking min and max of the bounds lets the clamp work on a reversed axis too.
        m_value = std::clamp(m_value, std::min(lo, hi), std::max(lo, hi));
        m_relativePos = relativeFromValue(m_value);
        break;
    case TMarkerInitPos::mipPosition:
        // The line stays at its pixel and the value is read back from the axis.
        m_value = m_axis->calcPosPoint(m_pixel);
        m_relativePos = relativeFromPixel(m_pixel);
        break;
    }
    m_pixel = pixelFromValue(m_value);
    changed();
}

void TMarkerToolEx::UpdatePosition()
{
    if (!axisAlive()) {
        if (ParentChart())
            bindAxis();
        if (!m_axis)
            return;
    }
    int plotLow = 0, plotHigh = 0;
    plotExtent(plotLow, plotHigh);
    // The axis extent and plot edges are compared with those of the last call to detect a relayout
    // or zoom; the snapshot is stored before any early return, so the next call compares against
    // the current layout.
    const bool extentChanged = m_axis->startPixel() != m_axisStart ||
                               m_axis->pixelSize() != m_axisSize || plotLow != m_plotLow ||
                               plotHigh != m_plotHigh;
    m_axisStart = m_axis->startPixel();
    m_axisSize = m_axis->pixelSize();
    m_plotLow = plotLow;
    m_plotHigh = plotHigh;
    if (m_initPending != 0) {
        applyInitialPosition();
        return;
    }
    if (m_recalc) {
        m_recalc = false;
        m_relativePos = relativeFromValue(m_value);
        m_pixel = pixelFromValue(m_value);
        // An owner's value shows in the label as a dragged one does.
        if (m_options & moValueInRemark)
            writeValueRemark();
        return;
    }
    const bool toScreen = m_attach == TMarkerAttach::maToScreen;
    // After a relayout a signal-attached marker returns to its value's pixel, while a
    // screen-attached one keeps its fraction of the axis and has its value re-read below.
    if (extentChanged && !m_dragging) {
        if (!toScreen) {
            m_pixel = pixelFromValue(m_value);
            return;
        }
        m_pixel = pixelFromRelative();
    }
    m_relativePos = relativeFromPixel(m_pixel);
    // Screen-attached or dragged lines keep the pixel and take their value from it, so scrolling
    // changes the value and fires changed(); signal-attached lines keep the value and move to its
    // pixel.
    if (toScreen || m_dragging) {
        const double v = m_axis->calcPosPoint(m_pixel);
        if (v != m_value) {
            m_value = v;
            changed();
        }
    } else {
        m_pixel = pixelFromValue(m_value);
    }
}

void TMarkerToolEx::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage*)
{
    // Positioning runs just before painting, so Paint uses the layout of the frame being drawn.
    if (kind == TToolChartEvent::ceBeforePaint && canvas && ParentChart())
        UpdatePosition();
}

// ---- mouse and hint ----

void TMarkerToolEx::MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int, int x,
                               int y, TShiftState shift)
{
    ChartPanel* chart = ParentChart();
    if (!m_enabled || !chart || !axisAlive() || m_hidden)
        return;
    // The coordinate along the axis: x for a horizontal axis, y for a vertical one.
    const int along = horizontal() ? x : y;
    const int cursor = horizontal() ? crMarkerH : crMarkerV;
    switch (kind) {
    case TToolMouseEvent::meDown:
        if (m_dragging || !onIcon(x, y))
            break;
        BringToFront();
        handled = true;
        if (button == TMouseButton::mbLeft) {
            m_dragging = true;
            // m_grab is the offset from the cursor to the line, so the line does not jump to the
            // cursor: a line at 200 grabbed at 203 gives -3, and the cursor at 210 then puts it at
            // 207. Clamping first makes a clipped marker start at the edge it was drawn at.
            m_grab = std::clamp(m_pixel, m_plotLow, m_plotHigh) - along;
            chart->setChartCursor(cursor);
            chart->captureMouse();
            if (OnMoveStart)
                OnMoveStart(this);
        } else if (button == TMouseButton::mbRight) {
            // OnRightClick fires on the release, and only if the cursor is still over the icon.
            m_rightClickPending = true;
        }
        break;
    case TToolMouseEvent::meMove:
        if (m_dragging) {
            handled = true;
            // The bounds are the plot edges stored by the last UpdatePosition.
            m_pixel = std::clamp(along + m_grab, m_plotLow, m_plotHigh);
            // The value is known now, not only once the chart is painted again.
            m_relativePos = relativeFromPixel(m_pixel);
            const double v = m_axis->calcPosPoint(m_pixel);
            if (v != m_value) {
                m_value = v;
                changed();
            }
            if (m_options & moValueInRemark)
                m_dragRemark = true;
            if (OnMove)
                OnMove(this);
            Repaint();
        } else if (onIcon(x, y) && !chart->mouseCaptured()) {
            chart->setChartCursor(cursor);
            handled = true;
        }
        break;
    case TToolMouseEvent::meUp:
        if (m_dragging) {
            // Set for any button during a drag, so a right release then does not reach
            // OnRightClick.
            handled = true;
            if (button == TMouseButton::mbLeft) {
                chart->releaseMouseCapture();
                m_dragging = false;
                if (m_dragRemark) {
                    m_dragRemark = false;
                    Repaint();
                }
                if (OnMoveEnd)
                    OnMoveEnd(this);
            }
        }
        if (button == TMouseButton::mbRight) {
            if (!handled && m_rightClickPending && onIcon(x, y) && OnRightClick) {
                OnRightClick(this, shift, x, y);
                handled = true;
            }
            // Cleared on every right release, so a press on the icon released elsewhere cannot
            // pair with a later release.
            m_rightClickPending = false;
        }
        break;
    case TToolMouseEvent::meClick:
        if (!m_dragging && onIcon(x, y)) {
            handled = true;
            BringToFront();
        }
        break;
    case TToolMouseEvent::meDblClick:
        if (onIcon(x, y) && OnDblClick) {
            handled = true;
            OnDblClick(this);
        }
        break;
    default:
        break;
    }
}

void TMarkerToolEx::GetHint(int x, int y, bool& handled, QString& hint)
{
    if (!m_enabled || !axisAlive() || m_hidden || !(m_dragging || onIcon(x, y)))
        return;
    // The remark goes into the hint only when it is not drawn: hint "T1" and remark "5 ms" give
    // "T1 (5 ms)", and with no hint the remark stands alone.
    const bool remarkInHint = !remarkShown() && m_remarkHideInHint && !m_remark.isEmpty();
    // With nothing to show, handled stays false and hint is left untouched.
    if (m_hint.isEmpty() && !remarkInHint)
        return;
    hint = m_hint;
    if (remarkInHint)
        hint = m_hint.isEmpty() ? m_remark
                                : m_hint + QStringLiteral(" (") + m_remark + QLatin1Char(')');
    handled = true;
}

} // namespace rizud
