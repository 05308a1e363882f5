/*
 * Draws each context-menu icon with QPainter into a transparent 24×24 pixmap. Antialiasing is off
 * except for the setup gear. Small helpers draw a shaded band, a sheet with two ruled lines, and a
 * format mark in the lower-right quarter. barMenuImage layers these per item and adds its own
 * strokes. Items without a case give a fully transparent icon.
 */
#include "navbar/bar_menu_images.h"

#include <QPainter>
#include <QPixmap>

namespace rizud::navbar {

namespace {

constexpr int kSize = 24;
const QColor kInk(40, 60, 110);
const QColor kBand(167, 178, 203);

void band(QPainter& p, int left, int right)
{
    // The band fills rows 5..18 from left up to right-1 and is edged by vertical lines at both
    // ends, rows 5..19.
    p.fillRect(QRect(left, 5, right - left, 14), kBand);
    p.setPen(kInk);
    p.drawLine(left, 5, left, 19);
    p.drawLine(right, 5, right, 19);
}

void sheet(QPainter& p, int x, int y)
{
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(x, y, 11, 14);
    p.drawLine(x + 2, y + 4, x + 9, y + 4);
    p.drawLine(x + 2, y + 8, x + 9, y + 8);
}

// The format mark of a copy or export sub-item: a picture, a curve or lines of text.
void formatMark(QPainter& p, int sub)
{
    // The mark spans 12..22 in both directions, so it sits over the sheets' lower-right part. Sub
    // 0 draws a filled square, sub 1 a peak of two strokes, and any other value horizontal lines.
    const QRect r(12, 12, 11, 11);
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (sub == 0) {
        p.fillRect(r.adjusted(2, 2, -2, -2), QColor(90, 150, 220));
    } else if (sub == 1) {
        p.drawLine(r.left() + 1, r.bottom() - 2, r.center().x(), r.top() + 2);
        p.drawLine(r.center().x(), r.top() + 2, r.right() - 1, r.bottom() - 2);
    } else {
        // With bottom 22, lines are drawn at y=15 and y=18.
        for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
            p.drawLine(r.left() + 2, y, r.right() - 2, y);
    }
}

} // namespace

QIcon barMenuImage(TPopupMenuItem item, int sub)
{
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (item) {
    case pmHollowCross:
        p.setPen(kInk);
        p.drawLine(12, 4, 12, 9);
        p.drawLine(12, 15, 12, 20);
        p.drawLine(4, 12, 9, 12);
        p.drawLine(15, 12, 20, 12);
        break;
    case pmViewfinder:
        p.setPen(Qt::black);
        p.drawLine(12, 1, 12, 22);
        p.drawLine(1, 12, 22, 12);
        break;
    case pmSelectAll:
        band(p, 2, 21);
        break;
    case pmSelectScreen:
        band(p, 7, 16);
        p.setPen(kInk);
        p.drawRect(2, 3, 19, 17);
        break;
    case pmDeselect:
        band(p, 4, 19);
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(7, 8, 16, 17);
        p.drawLine(16, 8, 7, 17);
        break;
    case pmCopySelect:
    case pmCopyScreen:
        sheet(p, 2, 2);
        sheet(p, 7, 6);
        // The parent item (sub -1) shows the sheets alone; each sub-item adds its format mark.
        if (sub >= 0)
            formatMark(p, sub);
        break;
    case pmExportSelect:
    case pmExportScreen:
        sheet(p, 3, 4);
        p.setPen(QPen(QColor(40, 140, 60), 2));
        p.drawLine(10, 12, 20, 12);
        p.drawLine(16, 8, 20, 12);
        p.drawLine(16, 16, 20, 12);
        if (sub >= 0)
            formatMark(p, sub);
        break;
    case pmAddSelect:
        sheet(p, 3, 3);
        p.setPen(QPen(QColor(40, 140, 60), 2));
        p.drawLine(17, 11, 17, 21);
        p.drawLine(12, 16, 22, 16);
        break;
    case pmSaveSelect:
        p.setPen(kInk);
        p.setBrush(QColor(90, 120, 190));
        p.drawRect(3, 3, 17, 17);
        p.fillRect(7, 4, 9, 6, Qt::white);
        break;
    case pmPrintSelect:
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(7, 2, 10, 8);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(3, 10, 17, 8);
        p.setBrush(Qt::white);
        p.drawRect(7, 15, 10, 6);
        break;
    case pmSetup:
        // Antialiasing is turned on for this item only, because its circles and diagonal spokes
        // look jagged without it.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kInk, 3));
        p.drawEllipse(QPointF(12, 12), 6, 6);
        // Four full-length lines rotated by 0, 45, 90 and 135 degrees about the centre give eight
        // spokes. The white hub drawn afterwards covers where they cross.
        for (int k = 0; k < 4; ++k) {
            p.save();
            p.translate(12, 12);
            p.rotate(45.0 * k);
            p.drawLine(0, -10, 0, 10);
            p.restore();
        }
        p.setBrush(Qt::white);
        p.setPen(QPen(kInk, 1));
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    default:
        break;
    }
    return QIcon(pix);
}

} // namespace rizud::navbar
