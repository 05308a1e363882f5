/*
 * Draws the small icons in front of value lines. Elements 0 and 1 are up and down arrows, 2 is a
 * bar over three squares, 3 is a "~", 4 and 5 are flags numbered 1 and 2, and 6 is an outlined
 * triangle. Every size derives from the box's scale s through a base width of about 6s, rounded to
 * whole pixels. DrawValueIcon saves the painter, sets the pen and brush to the icon colour,
 * dispatches by element and restores the painter, so callers keep their own pen, brush and font.
 */
#include "charttools/value_icons.h"

#include "chart/qt_color.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>

namespace rizud {
namespace {

int roundEven(double v)
{
    // Under the default rounding mode, halves go to the even neighbour: 7.5 gives 8 and 4.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(v));
}

int madeEven(int v)
{
    // An odd width goes up by one, so 7 becomes 8, which lets w / 2 name an exact centre column.
    return v % 2 == 0 ? v : v + 1;
}

// A triangle of base w and height w / 2 with a stem running to the far edge of the row.
void arrow(QPainter& p, const QRect& row, int w, bool up)
{
    const int x = row.left();
    // The head is half as high as it is wide, and at least 1 pixel.
    const int h = std::max(1, w / 2);
    // The stem is about a quarter of the width and centred under the tip. For example, w 6 gives a
    // stem 2 wide starting 2 pixels in.
    const int stem = w / 4 + 1;
    const int sx = x + (w - stem) / 2;
    if (up) {
        p.drawPolygon(QPolygon({QPoint(x, row.top() + h), QPoint(x + w / 2, row.top()),
                                QPoint(x + w, row.top() + h)}));
        // With a 1-pixel pen, drawRect covers width + 1 columns, so stem - 1 paints exactly stem
        // columns. The height is held at zero or more for rows shorter than the head.
        p.drawRect(sx, row.top() + h, stem - 1, std::max(0, row.bottom() - row.top() - h));
    } else {
        const int b = row.bottom();
        p.drawPolygon(QPolygon({QPoint(x, b - h), QPoint(x + w / 2, b), QPoint(x + w, b - h)}));
        p.drawRect(sx, row.top(), stem - 1, std::max(0, b - h - row.top()));
    }
}

void constantIcon(QPainter& p, const QRect& row, double s)
{
    int w = roundEven(6 * s);
    // For example, s 1 gives w 6, which rounds up to 10, so unit is 2. The bar is 10 wide, and the
    // squares at 0, 4 and 8 with 2-pixel gaps span the same 10 pixels.
    w = (w + 4) / 5 * 5; // the next multiple of 5
    const int unit = std::max(1, w / 5);
    // The icon is three units high (bar, gap, squares) and is centred in the row.
    const int top = row.top() + (row.height() - 3 * unit) / 2;
    p.drawRect(row.left(), top, w - 1, unit - 1);
    for (int i = 0; i < 3; ++i)
        p.drawRect(row.left() + i * 2 * unit, top + 2 * unit, unit - 1, unit - 1);
}

void markerIcon(QPainter& p, const QRect& row, double s, int digit)
{
    // The flag is 0.8 of the icon width, made even. For example, s 1 gives 4.8, which rounds to 5
    // and becomes 6, with a head 3 high.
    const int w = madeEven(roundEven(0.8 * 6 * s));
    const int h = std::max(1, w / 2);
    const int x = row.left();
    p.drawPolygon(QPolygon(
        {QPoint(x, row.top()), QPoint(x + w, row.top()), QPoint(x + w / 2, row.top() + h)}));
    p.drawLine(x + w / 2, row.top() + h, x + w / 2, row.bottom());
    const int dx = x + w + 1;
    // From scale 2 upward, the digit is real text at 5s pixels, right of the flag's head.
    if (s >= 2) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, roundEven(10 * s / 2)));
        p.setFont(font);
        p.drawText(QRect(dx, row.top(), row.height(), row.height()),
                   Qt::AlignLeft | Qt::AlignBottom, QString::number(digit));
        return;
    }
    // Too small for a font: a drawn figure of the digit, three pixels wide.
    const int fh = std::max(3, row.height() / 2);
    const int fy = row.bottom() - fh + 1;
    if (digit == 1) {
        p.drawLine(dx + 1, fy, dx + 1, row.bottom());
        p.drawPoint(dx, fy + 1);
    } else {
        p.drawLine(dx, fy, dx + 2, fy);
        p.drawLine(dx + 2, fy, dx + 2, fy + fh / 2);
        p.drawLine(dx + 2, fy + fh / 2, dx, row.bottom());
        p.drawLine(dx, row.bottom(), dx + 2, row.bottom());
    }
}

void differenceIcon(QPainter& p, const QRect& row, double s, const QColor& color)
{
    const int w = ValueIconWidth(s);
    // The outline pen grows with the scale (s / 2 rounded, at least 1), and there is no fill.
    p.setPen(QPen(color, std::max(1, roundEven(s / 2))));
    p.setBrush(Qt::NoBrush);
    // The triangle is no taller than its width or the row less one pixel, and is centred
    // vertically.
    const int h = std::min(row.height() - 1, w);
    const int top = row.top() + (row.height() - h) / 2;
    p.drawPolygon(QPolygon({QPoint(row.left(), top + h), QPoint(row.left() + w / 2, top),
                            QPoint(row.left() + w, top + h)}));
}

} // namespace

int ValueIconWidth(double s)
{
    return madeEven(roundEven(6 * s));
}

void DrawValueIcon(QPainter& canvas, int element, const QRect& row, double s, TColor color,
                   TColor rectColor)
{
    const QColor c = toQColor(color);
    canvas.save();
    canvas.setPen(QPen(c, 1));
    canvas.setBrush(c);
    const int w = ValueIconWidth(s);
    switch (element) {
    case 0:
    case 1:
        arrow(canvas, row, w, element == 0);
        break;
    case 2:
        constantIcon(canvas, row, s);
        break;
    case 3: {
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(std::max(1, roundEven(10 * s)));
        canvas.setFont(font);
        // Below scale 1.5 the "~" takes rectColor instead of the icon colour. Its font is 10s
        // pixels and bold, centred in a cell 2 pixels wider than the icon.
        canvas.setPen(s < 1.5 ? toQColor(rectColor) : c);
        canvas.drawText(QRect(row.left(), row.top(), w + 2, row.height()), Qt::AlignCenter,
                        QStringLiteral("~"));
        break;
    }
    case 4:
    case 5:
        // Elements 4 and 5 give digits 1 and 2; element numbers outside 0..6 draw nothing.
        markerIcon(canvas, row, s, element - 3);
        break;
    case 6:
        differenceIcon(canvas, row, s, c);
        break;
    default:
        break;
    }
    canvas.restore();
}

} // namespace rizud
