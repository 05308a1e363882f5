/*
 * Draws the axis control tool's cursors as 32 x 32 pixmaps and registers each one with the chart
 * cursor registry. CursorPicture opens a painter on a transparent pixmap when it is built. Its
 * chainable shape calls draw onto that pixmap, and cursor() ends the painter and wraps the pixmap
 * with its hot spot at the centre, so cursor() must be the last call. registerAxisControlCursors
 * returns early when the running application is not a QGuiApplication, which QPixmap requires. It
 * also returns early when the first cursor is already registered, so repeated calls register
 * nothing twice.
 */
#include "axis_control_cursors.h"

#include "chart/chart_cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rizud {
namespace {

// Pictures are built on a 32 x 32 grid with the hot spot in the middle; black shapes with a
// white rim stay visible on any chart colour.
class CursorPicture {
public:
    // m_pix is declared before m_painter, so the pixmap exists before the painter begins on it.
    CursorPicture() : m_pix(32, 32)
    {
        m_pix.fill(Qt::transparent);
        m_painter.begin(&m_pix);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(Qt::white, 1.5));
        m_painter.setBrush(Qt::black);
    }
    // An arrow head at (x, y) pointing up (dir -1) or down (dir 1) with a short shaft.
    CursorPicture& arrow(double x, double y, int dir)
    {
        // The tip is at (x, y); the head is 10 pixels wide and 5 deep, and a 3-pixel shaft reaches
        // 9 pixels back from the tip. For example, arrow(16, 4, -1) has its tip at y 4, its head
        // base at y 9 and its shaft end at y 13.
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x - 5, y - dir * 5);
        path.lineTo(x - 1.5, y - dir * 5);
        path.lineTo(x - 1.5, y - dir * 9);
        path.lineTo(x + 1.5, y - dir * 9);
        path.lineTo(x + 1.5, y - dir * 5);
        path.lineTo(x + 5, y - dir * 5);
        path.closeSubpath();
        m_painter.drawPath(path);
        return *this;
    }
    CursorPicture& bar(double y)
    {
        // A bar 16 pixels wide, from x 8 to 24, and 3 pixels thick, centred on y.
        m_painter.drawRect(QRectF(8, y - 1.5, 16, 3));
        return *this;
    }
    CursorPicture& ball(bool hollow)
    {
        // A hollow ball swaps to a white fill with a black rim. The default pen and brush are then
        // restored so that later shapes keep the usual look.
        if (hollow) {
            m_painter.setBrush(Qt::white);
            m_painter.setPen(QPen(Qt::black, 1.5));
        }
        m_painter.drawEllipse(QPointF(16, 16), 4, 4);
        m_painter.setPen(QPen(Qt::white, 1.5));
        m_painter.setBrush(Qt::black);
        return *this;
    }
    CursorPicture& box()
    {
        // A small rounded box centred on the hot spot at (16, 16).
        m_painter.drawRoundedRect(QRectF(11, 13.5, 10, 5), 2, 2);
        return *this;
    }
    // A magnifying glass whose lens holds '+', '-' or nothing.
    CursorPicture& lens(char sign)
    {
        // The pen and brush are left changed, so shapes drawn after a lens in the same picture
        // would use the black pen and white fill.
        m_painter.setPen(QPen(Qt::black, 3));
        m_painter.drawLine(QPointF(20, 20), QPointF(27, 27));
        m_painter.setPen(QPen(Qt::black, 1.5));
        m_painter.setBrush(Qt::white);
        m_painter.drawEllipse(QPointF(14, 14), 7, 7);
        if (sign != 0)
            m_painter.drawLine(QPointF(10, 14), QPointF(18, 14));
        if (sign == '+')
            m_painter.drawLine(QPointF(14, 10), QPointF(14, 18));
        return *this;
    }
    QCursor cursor()
    {
        // The painter must end before the pixmap is handed to QCursor.
        m_painter.end();
        return QCursor(m_pix, 16, 16);
    }

private:
    QPixmap m_pix;
    QPainter m_painter;
};

} // namespace

void registerAxisControlCursors()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        chartCursorRegistered(crAxisTop))
        return;
    // Each chained call returns a reference to the temporary picture, which lives until the end of
    // its reg statement.
    const auto reg = [](int id, const char* name, CursorPicture& picture) {
        registerChartCursor(id, picture.cursor(), QString::fromLatin1(name));
    };
    // The bar sits below an arrow pointing up.
    reg(crAxisTop, "MARKER_UP", CursorPicture().bar(20).arrow(16, 4, -1));
    reg(crAxisMove, "MARKER_MOVE", CursorPicture().bar(16).arrow(16, 3, -1).arrow(16, 29, 1));
    reg(crAxisBottom, "MARKER_DOWN", CursorPicture().bar(12).arrow(16, 28, 1));
    reg(crAxisScale, "MARKER_SCALE", CursorPicture().box().arrow(16, 3, -1).arrow(16, 29, 1));
    reg(crAxisShift, "MARKER_SHIFT", CursorPicture().ball(false).arrow(16, 3, -1).arrow(16, 29, 1));
    reg(crAxisDrift, "MARKER_DRIFT", CursorPicture().ball(true).arrow(16, 3, -1).arrow(16, 29, 1));
    reg(crAxisZoomIn, "ZOOM_AXISV_IN", CursorPicture().lens('+'));
    reg(crAxisZoomOut, "ZOOM_AXISV_OUT", CursorPicture().lens('-'));
    reg(crAxisZoomStart, "ZOOM_AXISV_START", CursorPicture().lens(0));
    reg(crAxisMaximize, "MAXIMIZE_AXISV",
        CursorPicture().bar(16).arrow(16, 2, -1).arrow(16, 30, 1));
    // Two arrows point toward the middle from above and below.
    reg(crAxisMinimize, "MINIMIZE_AXISV", CursorPicture().arrow(16, 13, 1).arrow(16, 19, -1));
}

} // namespace rizud
