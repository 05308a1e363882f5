#pragma once
// Draws a line series into the plot: the points themselves when they are fewer than the
// pixel columns, otherwise one vertical min/max stroke per column.

#include <QRect>

class QPainter;

namespace rizud {

class ChartAxis;
class ChartSeries;

void drawSeries(QPainter& painter, const ChartSeries& series, const ChartAxis& xAxis,
                const ChartAxis& yAxis, const QRect& plot);

} // namespace rizud
