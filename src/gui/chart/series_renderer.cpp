#include "series_renderer.h"

#include "chart_axis.h"
#include "chart_series.h"
#include "qt_color.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rizud {
namespace {

// Linear value-to-pixel mapping of an axis, computed once per draw.
struct AxisMap {
    double scale = 0;
    double offset = 0;
    explicit AxisMap(const ChartAxis& axis)
    {
        const double p0 = axis.pixelOf(axis.minimum());
        const double p1 = axis.pixelOf(axis.maximum());
        const double range = axis.maximum() - axis.minimum();
        scale = range != 0 ? (p1 - p0) / range : 0;
        offset = p0 - scale * axis.minimum();
    }
    double pixel(double v) const
    {
        const double p = scale * v + offset;
        constexpr double limit = 1e7; // keeps far-off and non-finite values drawable
        return p > limit ? limit : (p < -limit ? -limit : (p == p ? p : 0.0));
    }
    double value(double pixel) const { return scale != 0 ? (pixel - offset) / scale : 0; }
};

void drawPolyline(QPainter& painter, const ChartSeries& series, const AxisMap& xs,
                  const AxisMap& ys, size_t first, size_t last)
{
    QPolygonF line;
    line.reserve(static_cast<int>(last - first));
    for (size_t i = first; i < last; ++i) {
        const double y = series.yValue(i);
        if (std::isnan(y)) { // a gap in the data breaks the line
            if (line.size() > 1)
                painter.drawPolyline(line);
            line.clear();
            continue;
        }
        line.append(QPointF(xs.pixel(series.xValue(i)), ys.pixel(y)));
    }
    if (line.size() > 1)
        painter.drawPolyline(line);
    else if (line.size() == 1)
        painter.drawPoint(line.front());
}

void drawColumns(QPainter& painter, const ChartSeries& series, const AxisMap& xs, const AxisMap& ys,
                 const QRect& plot, size_t first, size_t last)
{
    const bool rising = xs.scale > 0;
    const int columns = plot.width();
    // Wide views work on whole blocks of samples when a column holds at least 8 of them:
    // a block straddling a column edge then moves by under an eighth of a pixel, and the
    // cost no longer depends on how long the data are.
    int level = 0;
    if (!series.isEnvelope()) {
        const double perColumn = static_cast<double>(last - first) / std::max(columns, 1);
        while (level < series.blockLevels() &&
               perColumn >= 8.0 * static_cast<double>(MinMaxPyramid::blockSize(level + 1)))
            ++level;
    }
    const size_t block = MinMaxPyramid::blockSize(level);
    size_t begin = first / block;
    const size_t stop =
        level == 0 ? last : std::min(series.blockCount(level), (last + block - 1) / block);
    const bool closeGaps = series.isEnvelope() || level > 0;

    std::vector<QLineF> strokes;
    strokes.reserve(static_cast<size_t>(columns));
    bool havePrev = false;
    double prevLo = 0, prevHi = 0;
    for (int c = 0; c < columns && begin < stop; ++c) {
        const int px = rising ? plot.left() + c : plot.right() - c;
        const double edge = xs.value(rising ? px + 0.5 : px - 0.5);
        size_t end = level == 0 ? series.firstIndexAtOrAbove(edge, begin)
                                : series.firstBlockAtOrAbove(level, edge, begin);
        end = c == columns - 1 ? stop : std::min(end, stop);
        if (end <= begin)
            continue;
        double mn = 0, mx = 0;
        if (level == 0)
            series.extremes(begin, end, mn, mx);
        else
            series.blockExtremes(level, begin, end, mn, mx);
        double lo = mn, hi = mx;
        if (havePrev) {
            // Join the previous column: samples from its last point, ranges by closing the
            // gap between the two.
            if (closeGaps) {
                lo = std::min(lo, prevHi);
                hi = std::max(hi, prevLo);
            } else {
                const double joint = series.yValue(begin - 1);
                lo = std::min(lo, joint);
                hi = std::max(hi, joint);
            }
        }
        prevLo = mn;
        prevHi = mx;
        havePrev = true;
        double y0 = ys.pixel(lo);
        double y1 = ys.pixel(hi);
        if (y0 > y1)
            std::swap(y0, y1);
        // The rows the values round to, inclusive; never of zero length, which vector
        // outputs would drop.
        const double top = std::floor(y0 + 0.5);
        const double bottom = std::floor(y1 + 0.5) + 1.0;
        strokes.emplace_back(px + 0.5, top, px + 0.5, bottom);
        begin = end;
    }
    if (!strokes.empty())
        painter.drawLines(strokes.data(), static_cast<int>(strokes.size()));
}

} // namespace

void drawSeries(QPainter& painter, const ChartSeries& series, const ChartAxis& xAxis,
                const ChartAxis& yAxis, const QRect& plot)
{
    const size_t count = series.count();
    if (count == 0 || !series.active() || plot.width() <= 0 || plot.height() <= 0)
        return;
    const AxisMap xs(xAxis);
    const AxisMap ys(yAxis);
    if (xs.scale == 0)
        return;
    double lowX = std::min(xAxis.minimum(), xAxis.maximum());
    double highX = std::max(xAxis.minimum(), xAxis.maximum());
    const size_t first = series.firstIndexAtOrAbove(lowX);
    // One past the last point not beyond the axis maximum.
    const size_t last =
        series.firstIndexAtOrAbove(std::nextafter(highX, std::numeric_limits<double>::max()));

    painter.save();
    painter.setClipRect(plot);
    QPen pen(toQColor(series.color()), series.width());
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const size_t visible = last > first ? last - first : 0;
    if (series.isEnvelope() || visible > static_cast<size_t>(plot.width())) {
        drawColumns(painter, series, xs, ys, plot, first, last);
    } else {
        // One point beyond each side so the line runs to the plot's edges.
        if (first < count || first > 0)
            drawPolyline(painter, series, xs, ys, first > 0 ? first - 1 : 0,
                         std::min(count, last + 1));
    }
    painter.restore();
}

} // namespace rizud
