#include "marker_cursors.h"

#include "chart/chart_cursors.h"
#include "marker_tool.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rizud {
namespace {

// A line across a 32 x 32 picture with an arrow head on each side of it, pointing along the
// direction the marker moves; drawn for a horizontal line and turned for a vertical one.
QCursor makeCursor(bool verticalLine)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    if (verticalLine)
        p.rotate(90);
    QPainterPath path;
    path.addRect(-11, -1, 22, 2);
    for (int side : {-1, 1}) {
        path.moveTo(-5, side * 3);
        path.lineTo(0, side * 10);
        path.lineTo(5, side * 3);
        path.closeSubpath();
    }
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.end();
    return QCursor(pix, 16, 16);
}

} // namespace

void registerMarkerCursors()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        chartCursorRegistered(crMarkerV))
        return;
    // A marker on a vertical axis is a horizontal line moved up and down, and the reverse.
    registerChartCursor(crMarkerV, makeCursor(false), QStringLiteral("MARKERV"));
    registerChartCursor(crMarkerH, makeCursor(true), QStringLiteral("MARKERH"));
}

} // namespace rizud
