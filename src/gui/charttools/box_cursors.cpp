/*
 * Draws the box tool's move and resize cursors at run time as 32 by 32 pixmaps of black double
 * arrows with white outlines, and registers them with the chart. The move cursor overlays a
 * horizontal and a vertical arrow; each resize cursor is a single arrow at 0, 90, 45 or -45
 * degrees. The hot spot is the centre.
 */
#include "box_cursors.h"

#include "box_tool.h"
#include "chart/chart_cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace rizud {
namespace {

// A double-headed arrow through the centre of a 32 x 32 picture at the given angle.
void drawDoubleArrow(QPainter& p, double degrees)
{
    p.save();
    p.translate(16, 16);
    p.rotate(degrees);
    QPainterPath path;
    path.moveTo(-11, 0);
    path.lineTo(-6, -5);
    path.lineTo(-6, -2);
    path.lineTo(6, -2);
    path.lineTo(6, -5);
    path.lineTo(11, 0);
    path.lineTo(6, 5);
    path.lineTo(6, 2);
    path.lineTo(-6, 2);
    path.lineTo(-6, 5);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}

QCursor makeCursor(std::initializer_list<double> angles)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    for (double a : angles)
        drawDoubleArrow(p, a);
    return QCursor(pix, 16, 16);
}

} // namespace

void registerBoxCursors()
{
    // Checking crBoxMove alone covers all five, because they are registered together.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        chartCursorRegistered(crBoxMove))
        return;
    registerChartCursor(crBoxMove, makeCursor({0, 90}));
    registerChartCursor(crBoxSizeNS, makeCursor({90}));
    // Qt rotates clockwise with y pointing down, so -45 tilts the arrow from bottom-left to
    // top-right.
    registerChartCursor(crBoxSizeNESW, makeCursor({-45}));
    registerChartCursor(crBoxSizeWE, makeCursor({0}));
    registerChartCursor(crBoxSizeNWSE, makeCursor({45}));
}

} // namespace rizud
