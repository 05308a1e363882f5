// Painting of the marker on the tool layer: the line, the grip icon and the remark label.
#include "marker_tool.h"

#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "chart_helpers.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rizud {

TMarkerShape TMarkerToolEx::EffectiveShape() const
{
    return m_iconShape == TMarkerShape::msTriangleAuto ? m_autoShape : m_iconShape;
}

// Compares two flags: mlaOnAxis with an axis that is not otherSide() gives false == false, so
// true; switching either the layout or the axis side flips the result, and switching both restores
// it.
bool TMarkerToolEx::iconAtLowEdge() const
{
    // The bottom edge for a horizontal axis, the left edge for a vertical one.
    return (m_iconLayoutAxis == TMarkerLayoutAxis::mlaOtherSide) == m_axis->otherSide();
}

const QImage& TMarkerToolEx::iconImage(TMarkerShape shape)
{
    // The cache is keyed only by m_iconDirty, not by shape or size, so every change that alters
    // the picture must set the flag, as Paint does when the automatic shape or the swapped size
    // changes.
    if (m_iconDirty) {
        m_icon = BuildMarkerIcon(shape, m_iconWidth, m_iconHeight, fromQColor(m_pen.color()),
                                 m_iconSymbol);
        m_iconDirty = false;
    }
    return m_icon;
}

void TMarkerToolEx::paintLine(QPainter& canvas, int pos, const QRect& plot) const
{
    const bool vertical = horizontal(); // a horizontal axis gives a vertical line
    const int width = m_pen.width();
    // Thin pens draw with width 0, a one-pixel cosmetic line that keeps the pen style; wider pens
    // become a filled band, so their dash style is not drawn.
    if (width < 2) {
        QPen pen(m_pen.color(), 0, m_pen.style());
        canvas.setPen(pen);
        if (vertical)
            canvas.drawLine(pos, plot.top(), pos, plot.bottom());
        else
            canvas.drawLine(plot.left(), pos, plot.right(), pos);
        return;
    }
    // The band is centred on pos with the odd pixel after it: width 4 covers pos-2..pos+1, and
    // width 3 covers pos-1..pos+1.
    const int before = width / 2;
    if (vertical)
        canvas.fillRect(QRect(pos - before, plot.top(), width, plot.height()), m_pen.color());
    else
        canvas.fillRect(QRect(plot.left(), pos - before, plot.width(), width), m_pen.color());
}

void TMarkerToolEx::Paint(QPainter& canvas)
{
    // Cleared first so that an early return leaves no stale rect for onIcon hit tests or the
    // IconRect and RemarkRect getters.
    m_iconRect = QRect();
    m_remarkRect = QRect();
    ChartPanel* chart = ParentChart();
    if (!chart || !axisAlive() || m_initPending != 0)
        return;
    const QRect plot = chart->plotRect();
    const bool vertical = horizontal();
    const bool low = iconAtLowEdge();
    const bool inside = m_iconLayoutRect == TMarkerLayoutRect::mlrInside;

    // For a horizontal axis (vertical line) the bottom edge gives msTriangleTop and the top gives
    // msTriangleBottom; for a vertical axis the left edge gives msTriangleRight.
    if (m_iconShape == TMarkerShape::msTriangleAuto) {
        // The triangle points into the plot.
        const TMarkerShape shape =
            vertical ? (low ? TMarkerShape::msTriangleTop : TMarkerShape::msTriangleBottom)
                     : (low ? TMarkerShape::msTriangleRight : TMarkerShape::msTriangleLeft);
        const bool flat =
            shape == TMarkerShape::msTriangleTop || shape == TMarkerShape::msTriangleBottom;
        // Keeps the triangle's base the longer side, so up and down triangles need width >= height
        // and sideways ones height >= width; 15x8 becomes 8x15, and the stored size itself
        // changes.
        if ((flat && m_iconHeight > m_iconWidth) || (!flat && m_iconWidth > m_iconHeight)) {
            std::swap(m_iconWidth, m_iconHeight);
            m_iconDirty = true;
        }
        if (shape != m_autoShape)
            m_iconDirty = true;
        m_autoShape = shape;
    }

    int pos = m_pixel;
    const int lo = vertical ? plot.left() : plot.top();
    const int hi = vertical ? plot.right() : plot.bottom();
    m_hidden = false;
    // Without either option the marker is drawn at its own pixel even outside the plot; hiding
    // leaves the rects empty, so the mouse and the hint ignore it too.
    if (pos < lo || pos > hi) {
        if (m_options & moHideOutsideRect) {
            m_hidden = true;
            return;
        }
        if (m_options & moClipOutsideRect)
            pos = std::clamp(pos, lo, hi);
    }

    paintLine(canvas, pos, plot);

    const int w = m_iconWidth, h = m_iconHeight;
    if (w > 0 && h > 0) {
        QRect icon;
        if (vertical) {
            // Inside keeps one pixel clear of the edge and outside starts one past it: plot bottom
            // 300 with h 8 gives rows 292..299 inside and 301..308 outside.
            const int top = low ? (inside ? plot.bottom() - h : plot.bottom() + 1)
                                : (inside ? plot.top() + 1 : plot.top() - h);
            // w / 2 centres the icon on the line: w 15 covers pos-7..pos+7.
            icon = QRect(pos - w / 2, top, w, h);
        } else {
            const int left = low ? (inside ? plot.left() + 1 : plot.left() - w)
                                 : (inside ? plot.right() - w : plot.right() + 1);
            icon = QRect(left, pos - h / 2, w, h);
        }
        canvas.drawImage(icon.topLeft(), iconImage(EffectiveShape()));
        m_iconRect = icon;
    }

    if (remarkShown())
        paintRemark(canvas, pos, plot);
}

void TMarkerToolEx::paintRemark(QPainter& canvas, int pos, const QRect& plot)
{
    const QString text = QLatin1Char(' ') + m_remark + QLatin1Char(' ');
    const QFontMetrics fm(m_remarkFont);
    const int thick = fm.height() + 2;
    const int length = fm.horizontalAdvance(text) + 2;
    const bool vertical = horizontal(); // the line's direction
    const bool low = iconAtLowEdge();
    const bool inside = m_iconLayoutRect == TMarkerLayoutRect::mlrInside;
    const bool near = m_remarkPosition == TRemarkPosition::rpNearMarker;
    const QPoint centre = plot.center();
    // Beside the line, clear of a thick pen.
    const int gap = m_pen.width() < 2 ? 1 : (m_pen.width() + 1) / 2 + 1;
    const bool iconHere = m_iconWidth > 0 && m_iconHeight > 0;

    QRect rect;
    bool rotated = false;
    if (m_remarkLayout == TRemarkLayout::rlInline) {
        // Along the line, from next to the icon or from the line's far end.
        const bool fromLow = near == low;
        if (vertical) {
            rotated = true;
            // The label goes on the side of the line facing the plot centre, and either side ends
            // gap pixels from pos.
            const int x = pos > centre.x() ? pos - gap - thick + 1 : pos + gap;
            const int iconSpan = iconHere && inside && near ? m_iconHeight : 0;
            const int y = fromLow ? plot.bottom() - iconSpan - length : plot.top() + 1 + iconSpan;
            rect = QRect(x, y, thick, length);
        } else {
            const int y = pos > centre.y() ? pos - gap - thick + 1 : pos + gap;
            const int iconSpan = iconHere && inside && near ? m_iconWidth : 0;
            const int x = fromLow ? plot.left() + 1 + iconSpan : plot.right() - iconSpan - length;
            rect = QRect(x, y, length, thick);
        }
    } else {
        // Across the line, in a band along the plot edge, kept within the plot's extent.
        const bool atLow = near == low;
        const int iconHalf = iconHere && near ? (vertical ? m_iconWidth : m_iconHeight) / 2 : 0;
        // Half the icon's extent across the line plus one keeps the label clear of it: icon width
        // 15 gives off 8, just past the icon's pos+7.
        const int off = std::max(gap, iconHalf + 1);
        if (vertical) {
            const int y = atLow ? (inside ? plot.bottom() - thick : plot.bottom() + 1)
                                : (inside ? plot.top() + 1 : plot.top() - thick);
            int x = pos > centre.x() ? pos - off - length + 1 : pos + off;
            // The upper bound is raised to plot.left() when the label is longer than the plot,
            // since std::clamp needs lo <= hi; the label then starts at the left edge.
            x = std::clamp(x, plot.left(), std::max(plot.left(), plot.right() - length + 1));
            rect = QRect(x, y, length, thick);
        } else {
            rotated = true;
            const int x = atLow ? (inside ? plot.left() + 1 : plot.left() - thick)
                                : (inside ? plot.right() - thick : plot.right() + 1);
            int y = pos > centre.y() ? pos - off - length + 1 : pos + off;
            y = std::clamp(y, plot.top(), std::max(plot.top(), plot.bottom() - length + 1));
            rect = QRect(x, y, thick, length);
        }
    }

    if (m_remarkTransparency > 0)
        AlphaFill(canvas, rect, m_remarkBrushColor, m_remarkTransparency);
    else
        canvas.fillRect(rect, toQColor(m_remarkBrushColor));
    canvas.setPen(QPen(toQColor(m_remarkPenColor), 0));
    canvas.setBrush(Qt::NoBrush);
    // The rect shrinks by one so the one-pixel outline lands on its last row and column rather
    // than past them.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.setPen(toQColor(clInfoText));
    canvas.setFont(m_remarkFont);
    DrawRotatedText(canvas, text, rect, rotated ? 90 : 0, Qt::AlignCenter | Qt::TextSingleLine);
    m_remarkRect = rect;
}

} // namespace rizud
