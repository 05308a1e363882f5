/*
 * Paints a 16 x 16 transparent ARGB image: a white sheet with a grey outline, then a mark for the
 * format (three bars for Bitmap, a curve for Picture, short lines for Text). The result is wrapped
 * in a QIcon.
 */
#include "app/menu_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rizud {

QIcon copySelectionIcon(CopyFormat format)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // A sheet with a dashed selection frame, and the kind of content inside it.
    p.fillRect(2, 1, 12, 14, QColor(255, 255, 255));
    p.setPen(QColor(90, 90, 90));
    // The 11 x 13 outline covers the same pixels as the 12 x 14 fill, since drawRect's pen extends
    // one pixel right and down.
    p.drawRect(2, 1, 11, 13);
    switch (format) {
    case CopyFormat::Bitmap: // coloured blocks
        p.fillRect(4, 8, 3, 5, QColor(200, 60, 60));
        p.fillRect(7, 5, 3, 8, QColor(60, 140, 60));
        p.fillRect(10, 3, 2, 10, QColor(60, 80, 200));
        break;
    case CopyFormat::Picture: { // a curve
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 60, 180), 1.5));
        QPainterPath path(QPointF(4, 11));
        path.cubicTo(QPointF(6, 1), QPointF(9, 15), QPointF(12, 4));
        p.drawPath(path);
        break;
    }
    case CopyFormat::Text: // lines
        p.setPen(QColor(40, 40, 40));
        // Lines fall at y = 4, 6, 8, 10 and 12. Those at multiples of 4 end at x = 9 and the rest
        // at 11, which gives a ragged text edge.
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(4, y, y % 4 ? 11 : 9, y);
        break;
    }
    // The painter must be ended before the image is copied into the pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace rizud
