/*
 * Draws the axis tool's 16×16 menu pictures in code and picks one by resource name. Each picture
 * starts from a fresh transparent image, and small helpers draw the axis line, arrows, the undo
 * curve and the zero ball onto a shared painter. The shift and drift pictures take -1, 0 or 1 for
 * up, reset or down. lineWidthImage reads its size from the line-width picture so that the width
 * items match it.
 */
#include "charttools/axis_menu_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace rizud {
namespace {

constexpr int kSize = 16;
const QColor kAxis(40, 40, 40);
const QColor kZero(0, 112, 192);
const QColor kArrow(0, 128, 0);

QImage blank()
{
    // Premultiplied ARGB filled transparent, so every pixel that is not painted stays see-through
    // on the menu.
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A vertical axis line with ticks along the left edge.
void axisLine(QPainter& p)
{
    p.setPen(kAxis);
    p.drawLine(3, 1, 3, 14);
    for (int y = 2; y <= 14; y += 4)
        p.drawLine(1, y, 3, y);
}

// A small filled arrow pointing up (dir -1) or down (dir 1) with its tip at (x, y).
void arrow(QPainter& p, int x, int y, int dir, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The base lies three pixels behind the tip against dir: with dir -1 and a tip at y 4, the
    // base is at y 7, so the arrow points up; the stem runs on to six pixels behind the tip.
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x - 3, y - 3 * dir), QPoint(x + 3, y - 3 * dir)}));
    p.setPen(QPen(color, 2));
    p.drawLine(x, y - 3 * dir, x, y - 6 * dir);
}

// A curved "undo" arrow around (cx, cy).
void undo(QPainter& p, int cx, int cy, const QColor& color)
{
    QPainterPath path;
    path.arcMoveTo(cx - 4, cy - 4, 8, 8, 200);
    // Qt counts arc angles anticlockwise from three o'clock, so a sweep of -250 runs clockwise
    // from 200°; the filled head sits on the left, just below the centre row.
    path.arcTo(cx - 4, cy - 4, 8, 8, 200, -250);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 1.5));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygon({QPoint(cx - 6, cy), QPoint(cx - 2, cy), QPoint(cx - 4, cy + 3)}));
}

// The zero marker: a ball at height y on the axis picture.
void zeroBall(QPainter& p, int y)
{
    p.setPen(kZero.darker(140));
    p.setBrush(kZero);
    p.drawEllipse(QPoint(6, y), 2, 2);
}

QImage stretch()
{
    QImage image = blank();
    QPainter p(&image);
    p.setPen(kAxis);
    p.fillRect(2, 1, 12, 2, QColor(150, 150, 150));
    p.fillRect(2, 4, 12, 8, QColor(220, 60, 60));
    p.fillRect(2, 13, 12, 2, QColor(150, 150, 150));
    arrow(p, 8, 4, -1, Qt::white);
    arrow(p, 8, 11, 1, Qt::white);
    return image;
}

QImage lineWidth()
{
    QImage image = blank();
    QPainter p(&image);
    for (int i = 0; i < 4; ++i)
        p.fillRect(1, 2 + i * 3 + i * (i - 1) / 4, 14, i + 1, Qt::black);
    return image;
}

QImage colour()
{
    QImage image = blank();
    QPainter p(&image);
    const QColor colours[] = {QColor(220, 0, 0), QColor(0, 160, 0), QColor(0, 0, 220),
                              QColor(230, 200, 0)};
    for (int i = 0; i < 4; ++i)
        p.fillRect(1 + (i % 2) * 7, 1 + (i / 2) * 7, 7, 7, colours[i]);
    p.setPen(kAxis);
    p.drawRect(1, 1, 13, 13);
    return image;
}

QImage setup()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    for (int i = 0; i < 8; ++i) {
        // Eight teeth every 45°, each from radius 5 to 7 around the centre (8, 8).
        const QTransform t = QTransform().translate(8, 8).rotate(45 * i);
        p.drawLine(t.map(QPointF(0, 5)), t.map(QPointF(0, 7)));
    }
    p.setBrush(QColor(160, 160, 160));
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    return image;
}

// Zero shift pictures: the ball near the top, in the middle with an undo sign, or near the
// bottom of the axis.
QImage shift(int where)
{
    QImage image = blank();
    QPainter p(&image);
    axisLine(p);
    if (where == 0) {
        zeroBall(p, 8);
        undo(p, 12, 8, kArrow);
    } else {
        // -1 puts the ball high with an upward arrow and 1 puts it low with a downward one; where
        // is passed as the arrow's dir, so only ±1 give the 3-pixel arrow.
        zeroBall(p, where < 0 ? 3 : 12);
        arrow(p, 12, where < 0 ? 2 : 13, where, kArrow);
    }
    return image;
}

// Drift pictures: a dashed zero line moved up, reset or moved down.
QImage drift(int where)
{
    QImage image = blank();
    QPainter p(&image);
    axisLine(p);
    p.setPen(QPen(kZero, 1, Qt::DashLine));
    // The dashed zero line sits at y 4, 8 or 11 for up, reset or down.
    const int y = where < 0 ? 4 : where > 0 ? 11 : 8;
    p.drawLine(5, y, 15, y);
    if (where == 0)
        undo(p, 11, 8, kArrow);
    else
        arrow(p, 11, where < 0 ? 1 : 14, where, kArrow);
    return image;
}

} // namespace

QImage axisMenuImage(const QString& name)
{
    if (name == QLatin1String("PM_STRETCH"))
        return stretch();
    if (name == QLatin1String("PM_LINE_WIDTH"))
        return lineWidth();
    if (name == QLatin1String("PM_COLOR"))
        return colour();
    if (name == QLatin1String("PM_AXIS_SETUP"))
        return setup();
    if (name == QLatin1String("PM_SHIFT_UP"))
        return shift(-1);
    if (name == QLatin1String("PM_SHIFT_UNDO"))
        return shift(0);
    if (name == QLatin1String("PM_SHIFT_DOWN"))
        return shift(1);
    if (name == QLatin1String("PM_DRIFT_UP"))
        return drift(-1);
    if (name == QLatin1String("PM_DRIFT_UNDO"))
        return drift(0);
    if (name == QLatin1String("PM_DRIFT_DOWN"))
        return drift(1);
    // Any other name, including an empty one, gives a null QImage.
    return {};
}

QImage lineWidthImage(int width)
{
    // The full picture is drawn only to read its size, 16×16, so the width items line up with it.
    QImage image(axisMenuImage(QStringLiteral("PM_LINE_WIDTH")).size(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Centred vertically: a width of 4 on a height of 16 gives top 6, filling rows 6..9.
    const int top = (image.height() - width) / 2;
    QPainter(&image).fillRect(0, top, image.width(), width, Qt::black);
    return image;
}

} // namespace rizud
