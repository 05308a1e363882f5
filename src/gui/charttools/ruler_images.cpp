/*
 * Draws the ruler's small pictures in code with QPainter instead of loading them. Four 12×12 valve
 * images are built once into a function-local static map and looked up by name. 16×16 menu icons
 * are drawn on each request, and any name not drawn here is passed on to BoxMenuImage. A null name
 * is turned into an empty string, so it falls through to the null image or to the box menu.
 */
#include "charttools/ruler_images.h"

#include "charttools/box_menu_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>
#include <string>

namespace rizud {

namespace {

// kExhaust and kIntake colour both the valve images and the two lines of the PM_SHOW_VT icon, so
// changing them recolours both.
const QColor kInk(40, 60, 110);
const QColor kExhaust(200, 30, 30);
const QColor kIntake(30, 60, 200);

// A poppet valve: stem and head, with an arrow telling whether it opens or closes.
QImage valveIcon(bool exhaust, bool opens)
{
    // QImage memory starts uninitialised, so the transparent fill must come before any drawing.
    // The premultiplied format lets the antialiased edges blend over that transparency.
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = exhaust ? kExhaust : kIntake;
    p.setPen(QPen(c, 1.5));
    // The stem runs from y 1 to y 8 and ends at the apex (4, 8) of the head triangle, whose base
    // lies at y 10.5.
    p.drawLine(QPointF(4, 1), QPointF(4, 8));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(0.5, 10.5), QPointF(7.5, 10.5), QPointF(4, 8)}));
    p.setPen(QPen(kInk, 1.2));
    // The arrow sits at x 9.5. For an opening valve it runs from y 2 to y 9, and its barbs go back
    // up to y 7, so it points down. For a closing valve it runs from y 9 to y 2, and its barbs go
    // down to y 4, so it points up.
    const double y0 = opens ? 2 : 9, y1 = opens ? 9 : 2;
    p.drawLine(QPointF(9.5, y0), QPointF(9.5, y1));
    p.drawLine(QPointF(9.5, y1), QPointF(7.5, y1 + (opens ? -2 : 2)));
    p.drawLine(QPointF(9.5, y1), QPointF(11.5, y1 + (opens ? -2 : 2)));
    return image;
}

// Draws a 13×5 strip whose top edge is at top. Its ticks are at x 3, 6, 9 and 12, each running
// from top+3 to top+5.
void drawRulerStrip(QPainter& p, int top)
{
    p.setPen(kInk);
    p.setBrush(QColor(255, 250, 220));
    p.drawRect(1, top, 13, 5);
    for (int x = 3; x < 14; x += 3)
        p.drawLine(x, top + 3, x, top + 5);
}

QIcon drawn(const std::string& name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The HR icon draws three 4-wide boxes side by side at x 1, 6 and 11. The VR icon draws three
    // 4-high boxes stacked at y 1, 6 and 11.
    if (name == "PM_ALIGN_BOX_HR" || name == "PM_ALIGN_BOX_VR") {
        p.setPen(kInk);
        p.setBrush(QColor(255, 250, 220));
        const bool hr = name == "PM_ALIGN_BOX_HR";
        for (int i = 0; i < 3; ++i)
            p.drawRect(hr ? QRect(1 + 5 * i, 5, 4, 5) : QRect(4, 1 + 5 * i, 8, 4));
    } else if (name == "PM_SHOW_MR_BOX") {
        drawRulerStrip(p, 9);
        p.setPen(kInk);
        p.drawRect(1, 2, 10, 5);
        p.setPen(QColor(128, 0, 128));
        p.drawLine(3, 4, 8, 4);
    } else if (name == "PM_SHOW_DP") {
        drawRulerStrip(p, 1);
        p.setPen(QPen(QColor(0, 128, 0), 1, Qt::DashDotLine));
        p.drawLine(4, 7, 4, 15);
        p.drawLine(11, 7, 11, 15);
    } else if (name == "PM_SHOW_VT") {
        drawRulerStrip(p, 1);
        p.setPen(kExhaust);
        p.drawLine(5, 7, 5, 15);
        p.setPen(kIntake);
        p.drawLine(10, 7, 10, 15);
    } else if (name == "PM_SNAP_RULER") {
        drawRulerStrip(p, 9);
        p.setPen(kInk);
        p.setBrush(QColor(220, 235, 255));
        p.drawRect(1, 3, 8, 5);
    } else if (name == "PM_RULER_SETUP") {
        drawRulerStrip(p, 10);
        p.setPen(QPen(kInk, 2));
        p.drawLine(4, 8, 12, 1);
        p.drawEllipse(QPointF(12, 2), 1.5, 1.5);
    } else {
        // The pixmap is dropped here. Names from the menu table that have no drawing here, such as
        // PM_LOCK_MOVE, get their icon from BoxMenuImage.
        return BoxMenuImage(name.c_str());
    }
    return QIcon(pixmap);
}

} // namespace

const QImage& RulerImage(const char* name)
{
    // The map is built on the first call only, and the standard makes that initialisation
    // thread-safe. Because it is static, the references this function returns stay valid until the
    // program ends.
    static const std::map<std::string, QImage> images = {
        {"VT_OC", valveIcon(true, true)},
        {"VT_OO", valveIcon(false, true)},
        {"VT_CO", valveIcon(true, false)},
        {"VT_CC", valveIcon(false, false)},
    };
    // Unknown names return a reference to this static null image, which is why the return type can
    // be a reference.
    static const QImage none;
    const auto it = images.find(name ? name : "");
    return it == images.end() ? none : it->second;
}

QIcon RulerMenuImage(const char* name)
{
    // Each call paints a new pixmap; nothing is cached.
    return drawn(name ? name : "");
}

} // namespace rizud
