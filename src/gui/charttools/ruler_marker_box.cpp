/*
 * Shows where the ruler's two markers lie, converted through the ruler's scale, together with
 * their difference, in three cells laid out either as one row or as one column. The box reads the
 * ruler's geometry through RulerRect. On every before-paint chart event it re-snaps itself to the
 * ruler through followRuler, so it travels with the ruler until it is dragged off. Painting lays
 * out the cells, then draws each cell's icon and text, and finally draws PaintJoin over the shared
 * border. A right click opens the shared ruler menu, bound to both this box and its ruler.
 */
#include "charttools/ruler_marker_box.h"

#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/marker_tool.h"
#include "charttools/ruler_menu.h"
#include "charttools/ruler_texts.h"
#include "charttools/ruler_tool.h"
#include "charttools/value_icons.h"
#include "numbers/eng_format.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

TRulerMarkerBox::TRulerMarkerBox(TRulerToolEx* ruler) : TCustomBoxToolEx(ruler), m_ruler(ruler)
{
    setObjectName(QStringLiteral("MarkerBox"));
    SetBgPseudoTrans(true);
    SetBgTransparency(10);
    SetRectColor(8421504);
    SetSnapToRect(true);
    // 239×13 is one row of three cells. ConstrainSize later keeps the height between 10 and 30
    // pixels per row.
    SetSize(239, 13);
    SetHint(QString::fromUtf8(ruler_text::MarkerBoxHint));
    setLayoutOnJoin(false);
    // Stuck to the ruler's left end, above it.
    setRectSnapQuiet(snapLeft | snapTop);
}

void TRulerMarkerBox::setColor(int cell, TColor value)
{
    // Setting the same colour again does nothing, so it causes no repaint.
    if (m_colors[cell] != value) {
        m_colors[cell] = value;
        if (Visible())
            Repaint();
    }
}

void TRulerMarkerBox::SetMarker1(TMarkerToolEx* value)
{
    m_marker1 = value;
    if (Visible())
        Repaint();
}

void TRulerMarkerBox::SetMarker2(TMarkerToolEx* value)
{
    m_marker2 = value;
    if (Visible())
        Repaint();
}

void TRulerMarkerBox::SetAlign(TBoxAlign value)
{
    if (value == m_align)
        return;
    // This is measured before the resize: the box counts as above when its bottom is at or over
    // the ruler's top.
    const bool above = TopEx() + Height() <= RulerRect().Top;
    int w = Width(), h = Height();
    m_align = value;
    // Integer division loses the remainder. For example, 239×13 turns vertical as 79×39 (before
    // ConstrainSize), and turning it back gives 237×13.
    if (value == TBoxAlign::baVertical) {
        h *= 3;
        w /= 3;
    } else {
        h /= 3;
        w *= 3;
    }
    ConstrainSize(w, h);
    SetSize(w, h);
    // A box over the ruler grows upwards, so that it does not cover it.
    if (above)
        SetTopEx(std::max(0, RulerRect().Top - Height()));
    if (Visible())
        Repaint();
}

TRect TRulerMarkerBox::RulerRect() const
{
    const int left = m_ruler->RulerLeft();
    return {left, m_ruler->TopEx(), left + m_ruler->RulerWidth(),
            m_ruler->TopEx() + m_ruler->Height()};
}

double TRulerMarkerBox::CellValue(int cell) const
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A missing, detached or hidden marker gives NaN. That NaN also carries into cell 2 through v2
    // - v1. Any cell number other than 0 or 1 gives the difference.
    const auto at = [this](const QPointer<TMarkerToolEx>& m) {
        if (!m || !m->ParentChart() || !m->Visible())
            return nan;
        return m_ruler->ScaleValueAt(m->MarkerPixel());
    };
    const double v1 = at(m_marker1), v2 = at(m_marker2);
    return cell == 0 ? v1 : cell == 1 ? v2 : v2 - v1;
}

TRulerMarkerBox::CellParts TRulerMarkerBox::cellParts(int cell) const
{
    CellParts p;
    const double v = CellValue(cell);
    // A NaN or infinite value shows as "-" plus the unit, with no sign part.
    if (!std::isfinite(v)) {
        p.number = QStringLiteral("-");
        p.unit = m_ruler->Dimension();
        return p;
    }
    // The sign is kept apart from the magnitude so that the one-column layout can set sign, number
    // and unit in separate aligned columns.
    if (v < 0)
        p.sign = QStringLiteral("-");
    const double a = std::abs(v);
    if (m_ruler->Format() == TRulerFormat::rfDegree) {
        // The degree format string is chosen by magnitude, with the switch at 10.
        p.number = QString::fromStdString(FormatDegrees(a < 10 ? "dm" : "d", a));
        p.unit = m_ruler->Dimension();
    } else {
        std::string prefix;
        // FormatEngValue hands back its prefix through the pointer. The prefix is put in front of
        // the ruler's dimension to make the unit.
        p.number = QString::fromStdString(FormatEngValue(a, 0, 5, 1e-15, " ", &prefix)).trimmed();
        p.unit = QString::fromStdString(prefix) + m_ruler->Dimension();
    }
    return p;
}

QString TRulerMarkerBox::CellText(int cell) const
{
    const CellParts p = cellParts(cell);
    return p.sign + p.number + QLatin1Char(' ') + p.unit;
}

void TRulerMarkerBox::ConstrainSize(int& width, int& height)
{
    TCustomBoxToolEx::ConstrainSize(width, height);
    const int r = rows(), c = columns();
    height = std::clamp(height, 10 * r, 30 * r);
    const double s = height / (10.0 * r);
    const int natural = int(std::lround(60 * s * c));
    if (DragState() == TBoxDragState::Sizing && width > natural && width > previousWidth())
        width = std::max(previousWidth(), natural);
    width = std::max(width, (int(std::lround(6 * s)) + 4) * c);
}

// The snap rectangle is always updated to the ruler. The box itself is moved only while it snaps,
// is not being dragged, and is stuck to the ruler's top or bottom.
void TRulerMarkerBox::followRuler()
{
    const TRect ruler = RulerRect();
    SetSnapRect(ruler);
    const uint8_t bits = RectSnap();
    if (!SnapToRect() || DragState() != TBoxDragState::Idle || !(bits & (snapTop | snapBottom)))
        return;
    const TRect box = BoxRect();
    // If the ruler is dragged so that it no longer overlaps the box horizontally, the snap bits
    // are cleared. The box then stays where it is and is not re-snapped here again.
    if (m_ruler->DragState() != TBoxDragState::Idle &&
        (box.Right <= ruler.Left || box.Left >= ruler.Right)) {
        setRectSnapQuiet(0); // dragged away from it
        return;
    }
    // With snapRight the right edges are aligned, otherwise the left edges. With snapTop the box
    // goes above the ruler, otherwise below it.
    int left = bits & snapRight ? ruler.Right - Width() : ruler.Left;
    int top = bits & snapTop ? ruler.Top - Height() : ruler.Bottom;
    if (ParentChart()) {
        // The position is kept inside the chart. The max(0, …) stops the upper bound from going
        // below 0 when the box is larger than the chart.
        left = std::clamp(left, 0, std::max(0, ParentChart()->width() - Width()));
        top = std::clamp(top, 0, std::max(0, ParentChart()->height() - Height()));
    }
    setBoundsQuiet(left, top, Width(), Height());
}

void TRulerMarkerBox::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image)
{
    // The base handles the event first; the box then follows the ruler before this paint.
    TCustomBoxToolEx::ChartEvent(kind, canvas, image);
    if (kind == TToolChartEvent::ceBeforePaint && canvas && Visible() && ParentChart())
        followRuler();
}

void TRulerMarkerBox::PaintJoin(QPainter& canvas) const
{
    if (!Visible() || !m_ruler->Visible())
        return;
    const TRect box = BoxRect();
    const TRect ruler = RulerRect();
    // The horizontal overlap is inset by 1 pixel on the left and 2 on the right. Edges that touch
    // exactly are the only case that draws: box bottom on ruler top, or box top on ruler bottom.
    const int from = std::max(box.Left, ruler.Left) + 1;
    const int to = std::min(box.Right, ruler.Right) - 2;
    if (to < from)
        return;
    int y = -1;
    if (box.Bottom == ruler.Top)
        y = ruler.Top;
    else if (box.Top == ruler.Bottom)
        y = box.Top;
    if (y < 0)
        return;
    canvas.setPen(toQColor(BgColor()));
    canvas.drawLine(from, y - (box.Bottom == ruler.Top ? 1 : 0), to, y);
}

void TRulerMarkerBox::Paint(QPainter& canvas)
{
    TCustomBoxToolEx::Paint(canvas);
    const TRect& r = BoxRect();
    const int rowCount = rows(), colCount = columns();
    // This uses the same s and icon width as ConstrainSize, so the minimum width it enforces
    // leaves room for every cell's icon.
    const double s = r.height() / (10.0 * rowCount);
    const int iconWidth = int(std::lround(6 * s)) + 4;
    QFont font(QStringLiteral("Arial"));
    font.setFixedPitch(true);
    font.setPixelSize(std::max(int(std::lround(10 * s)), 4));
    canvas.setFont(font);
    const QFontMetrics fm(font);
    for (int cell = 0; cell < 3; ++cell) {
        QRect area;
        if (colCount == 3) {
            // The edges come from integer division so that the cells tile with no gap. For a width
            // of 239 the cell edges fall at 0, 79, 159 and 239.
            const int x0 = r.Left + r.width() * cell / 3, x1 = r.Left + r.width() * (cell + 1) / 3;
            area = QRect(x0, r.Top, x1 - x0, r.height());
        } else {
            const int y0 = r.Top + r.height() * cell / 3, y1 = r.Top + r.height() * (cell + 1) / 3;
            area = QRect(r.Left, y0, r.width(), y1 - y0);
        }
        // The cell colour, blended toward the background, is used for the icon fill, the icon and
        // the text.
        const TColor color = BlendColor(m_colors[cell], BgColor(), 40);
        const QRect icon(area.left() + 1, area.top() + 1, iconWidth - 1, area.height() - 2);
        AlphaFill(canvas, icon, color, 90);
        if (cell < 2) {
            DrawValueIcon(canvas, cell == 0 ? 4 : 5, icon, s, color, RectColor());
        } else {
            // The distance: an open triangle.
            const int cx = icon.center().x(), h = std::max(3, icon.height() - 4);
            const QPolygon tri({QPoint(cx, icon.top() + 2), QPoint(cx + h / 2, icon.top() + 2 + h),
                                QPoint(cx - h / 2, icon.top() + 2 + h)});
            canvas.setPen(toQColor(color));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawPolygon(tri);
        }
        canvas.setPen(toQColor(color));
        const QRect text = area.adjusted(iconWidth + 2, 0, -2, 0);
        // In one row the whole text is left-aligned. In one column, sign, number and unit get
        // separate rects: the number is right-aligned, and the unit column is at least "WW" wide,
        // so numbers line up across rows whatever their units.
        if (colCount == 3) {
            canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, CellText(cell));
        } else {
            const CellParts p = cellParts(cell);
            const int signWidth = fm.horizontalAdvance(QLatin1Char('-')) + 1;
            const int unitWidth =
                std::max(fm.horizontalAdvance(p.unit), fm.horizontalAdvance(QStringLiteral("WW")));
            canvas.drawText(QRect(text.left(), text.top(), signWidth, text.height()),
                            Qt::AlignLeft | Qt::AlignVCenter, p.sign);
            canvas.drawText(QRect(text.left() + signWidth, text.top(),
                                  text.width() - signWidth - unitWidth - 2, text.height()),
                            Qt::AlignRight | Qt::AlignVCenter, p.number);
            canvas.drawText(QRect(text.right() - unitWidth, text.top(), unitWidth, text.height()),
                            Qt::AlignLeft | Qt::AlignVCenter, p.unit);
        }
    }
    // The join is drawn last so that it paints over the border the base Paint drew.
    PaintJoin(canvas);
}

void TRulerMarkerBox::DoRightClick(TShiftState shift, int x, int y, bool& handled)
{
    // The base gets the first chance at the click. Only if it leaves the click unhandled does the
    // menu open at the global position.
    TCustomBoxToolEx::DoRightClick(shift, x, y, handled);
    if (!handled && ParentChart()) {
        TRulerPopupMenu::instance().popupFor(m_ruler, this,
                                             ParentChart()->mapToGlobal(QPoint(x, y)));
        handled = true;
    }
}

} // namespace rizud
