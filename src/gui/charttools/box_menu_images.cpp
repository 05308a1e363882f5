/*
 * Paints the 16 by 16 menu icons by name. The value-element entries reuse DrawValueIcon at scale 2
 * and the number and caption entries draw text. The alignment, lock, hide, anchor and snap entries
 * draw simple line shapes over a shared box outline or frame. An unknown name yields a transparent
 * pixmap, and the setup entry takes the axis menu's picture.
 */
#include "charttools/box_menu_images.h"

#include "charttools/axis_menu_images.h"
#include "charttools/value_icons.h"

#include <QPainter>
#include <QPixmap>

#include <cstring>
#include <string>

namespace rizud {
namespace {

constexpr int kSize = 16;
const QColor kInk(40, 60, 110);
const QColor kAccent(200, 40, 40);

// A small box outline, the common background of the box commands.
void boxOutline(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 250, 220));
    p.drawRect(1, 3, 13, 10);
}

void arrowTo(QPainter& p, QPoint from, QPoint to)
{
    p.setPen(QPen(kAccent, 2));
    p.drawLine(from, to);
}

void drawImage(QPainter& p, const std::string& name)
{
    // Draws the element icon in a 12-pixel square offset right and down, at scale 2, with the ink
    // colour for both of its colours.
    const auto valueIcon = [&](int element) {
        DrawValueIcon(p, element, QRect(4, 2, 12, 12), 2.0, rgbColor(40, 60, 110),
                      rgbColor(40, 60, 110));
    };
    // Elements 0..6 are drawn for the menu items with the same numbers.
    if (name == "PM_SHOW_MAX")
        valueIcon(0);
    else if (name == "PM_SHOW_MIN")
        valueIcon(1);
    else if (name == "PM_SHOW_CONST")
        valueIcon(2);
    else if (name == "PM_SHOW_VARIA")
        valueIcon(3);
    else if (name == "PM_SHOW_M1")
        valueIcon(4);
    else if (name == "PM_SHOW_M2")
        valueIcon(5);
    else if (name == "PM_SHOW_M1M2")
        valueIcon(6);
    else if (name == "PM_SHOW_NUMBER" || name == "PM_SHOW_CAPTION") {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter,
                   name == "PM_SHOW_NUMBER" ? QStringLiteral("1") : QStringLiteral("Aa"));
    } else if (name == "PM_ALIGNMENT_HR") {
        // A horizontal arrow, its head made of two short strokes at the right end.
        arrowTo(p, QPoint(2, 8), QPoint(14, 8));
        p.drawLine(11, 5, 14, 8);
        p.drawLine(11, 11, 14, 8);
    } else if (name == "PM_ALIGNMENT_VR") {
        arrowTo(p, QPoint(8, 14), QPoint(8, 2));
        p.drawLine(5, 5, 8, 2);
        p.drawLine(11, 5, 8, 2);
    } else if (name == "PM_LOCK_MOVE" || name == "PM_LOCK_SIZE") {
        boxOutline(p);
        p.setPen(QPen(kAccent, 2));
        p.drawRect(9, 8, 5, 5);
        // drawArc takes angles in sixteenths of a degree, so 180 * 16 is the upper half circle
        // above the small square.
        p.drawArc(9, 4, 5, 7, 0, 180 * 16);
        if (name == "PM_LOCK_SIZE")
            p.drawLine(2, 12, 6, 8);
    } else if (name == "PM_HIDE_BLOCK") {
        boxOutline(p);
        arrowTo(p, QPoint(3, 4), QPoint(13, 13));
        p.drawLine(13, 4, 3, 13);
    } else if (name.rfind("PM_ANCHOR_", 0) == 0) {
        boxOutline(p);
        p.setPen(QPen(kAccent, 3));
        if (name == "PM_ANCHOR_LEFT")
            p.drawLine(1, 3, 1, 13);
        else if (name == "PM_ANCHOR_TOP")
            p.drawLine(1, 3, 14, 3);
        else if (name == "PM_ANCHOR_RIGHT")
            p.drawLine(14, 3, 14, 13);
        else if (name == "PM_ANCHOR_BOTTOM")
            p.drawLine(1, 13, 14, 13);
        else
            p.drawPoint(8, 8);
    } else if (name.rfind("PM_SNAP_", 0) == 0) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 15, 15);
        p.setBrush(QColor(255, 250, 220));
        if (name == "PM_SNAP_RECT") {
            p.drawRect(2, 2, 5, 11);
            p.drawRect(8, 2, 5, 11);
        } else if (name == "PM_SNAP_AXIS") {
            p.setPen(QPen(kAccent, 2));
            p.drawLine(2, 1, 2, 14);
            p.setPen(QPen(kInk, 1));
            p.drawRect(4, 5, 9, 6);
        } else {
            // PM_SNAP_BOUNDS and PM_SNAP_CHRECT differ only in the inner rectangle's offset, 1 or
            // 3.
            p.drawRect(name == "PM_SNAP_BOUNDS" ? 1 : 3, name == "PM_SNAP_BOUNDS" ? 1 : 3, 7, 5);
        }
    }
}

} // namespace

QIcon BoxMenuImage(const char* name)
{
    if (!name || !*name)
        return QIcon();
    // Checked before painting because this picture comes from the axis menu images.
    if (std::strcmp(name, "PM_AXIS_SETUP") == 0) // the same picture as the axis menu's
        return QIcon(QPixmap::fromImage(axisMenuImage(QString::fromLatin1(name))));
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        // Antialiasing is off so the one-pixel lines stay sharp at this size.
        p.setRenderHint(QPainter::Antialiasing, false);
        drawImage(p, name);
    }
    return QIcon(pixmap);
}

} // namespace rizud
