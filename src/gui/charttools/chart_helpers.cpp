/*
 * Implements small chart helpers: naming axes by kind and finding them by name, listing active
 * series, drawing rotated text, interpolating a series value, and copying series to the clipboard
 * as a text table. FindAxisByName goes through GetAxisName, so it finds only names that
 * GetAxisName produces. CopyTextTable converts each series with toPlainSeries before building the
 * table.
 */
#include "chart_helpers.h"

#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "files/plain_series.h"
#include "files/text_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

QString GetAxisName(const ChartPanel* chart, const ChartAxis* axis)
{
    if (!chart || !axis)
        return QString();
    // The index check makes sure the axis belongs to this chart; for custom axes it also numbers
    // them, so index 7 becomes "Custom Axis 1".
    const int index = chart->axisIndex(axis);
    if (index < 0)
        return QString();
    switch (axis->kind()) {
    case ChartAxisKind::Top:
        return QStringLiteral("Top Axis");
    case ChartAxisKind::Bottom:
        return QStringLiteral("Bottom Axis");
    case ChartAxisKind::Left:
        return QStringLiteral("Left Axis");
    case ChartAxisKind::Right:
        return QStringLiteral("Right Axis");
    case ChartAxisKind::Custom:
        return QStringLiteral("Custom Axis %1").arg(index - 6);
    default:
        return QString();
    }
}

ChartAxis* FindAxisByName(const ChartPanel* chart, const QString& name)
{
    if (!chart || name.isEmpty())
        return nullptr;
    // A linear search that returns the first axis whose generated name matches.
    for (int i = 0; i < chart->axisCount(); ++i) {
        ChartAxis* axis = chart->axisAt(i);
        if (GetAxisName(chart, axis) == name)
            return axis;
    }
    return nullptr;
}

std::vector<ChartSeries*> ActiveSeriesList(const ChartPanel* chart,
                                           const std::vector<ChartSeries*>& exclude)
{
    std::vector<ChartSeries*> list;
    if (!chart)
        return list;
    for (int i = 0; i < chart->seriesCount(); ++i) {
        ChartSeries* s = chart->seriesAt(i);
        // Exclusion compares pointers, and null entries are skipped.
        if (s && s->active() && std::find(exclude.begin(), exclude.end(), s) == exclude.end())
            list.push_back(s);
    }
    return list;
}

void DrawRotatedText(QPainter& canvas, const QString& text, const QRect& rect, double angle,
                     int flags)
{
    canvas.save();
    const QPointF centre = QRectF(rect).center();
    canvas.translate(centre);
    canvas.rotate(-angle);
    // Quarter turns lay the text along the rectangle's other side.
    const long quarter = std::lround(angle / 90.0);
    const bool sideways = std::abs(angle - quarter * 90.0) < 1e-9 && (quarter % 2) != 0;
    const QSizeF size = sideways ? QSizeF(rect.height(), rect.width()) : QSizeF(rect.size());
    // After the translation the rectangle is centred on the origin, so the rotation turns it about
    // its own centre.
    canvas.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), flags, text);
    canvas.restore();
}

double SeriesValueAt(const ChartSeries& series, double x)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const size_t count = series.count();
    if (count == 0 || std::isnan(x))
        return nan;
    if (count == 1 || x <= series.xValue(0))
        return series.yValue(0);
    if (x >= series.xValue(count - 1))
        return series.yValue(count - 1);
    // Clamping to 1..count-1 keeps hi - 1 valid. Example: x values 0, 10, 20 and x 15 give hi 2,
    // and y lies halfway between the second and third y values.
    const size_t hi = std::clamp<size_t>(series.firstIndexAtOrAbove(x), 1, count - 1);
    const double x0 = series.xValue(hi - 1), x1 = series.xValue(hi);
    if (x1 == x0)
        return nan;
    const double y0 = series.yValue(hi - 1), y1 = series.yValue(hi);
    const double y = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    return std::isfinite(y) ? y : nan;
}

PlainSeries toPlainSeries(const ChartSeries& series)
{
    PlainSeries plain;
    const size_t n = series.count();
    // Envelope series are read point by point through the accessors. For the others, the first n
    // entries of the x and y vectors are copied.
    if (series.isEnvelope()) {
        plain.x.resize(n);
        plain.y.resize(n);
        for (size_t i = 0; i < n; ++i) {
            plain.x[i] = series.xValue(i);
            plain.y[i] = series.yValue(i);
        }
    } else {
        plain.x.assign(series.xValues().begin(), series.xValues().begin() + static_cast<long>(n));
        plain.y.assign(series.yValues().begin(), series.yValues().begin() + static_cast<long>(n));
    }
    plain.title = series.title().toStdString();
    plain.name = series.name().toStdString();
    return plain;
}

void CopyTextTable(const std::vector<ChartSeries*>& series, const QString& xTitle, bool header,
                   int width, bool xColumn, double min, double max)
{
    if (series.empty())
        return;
    std::vector<PlainSeries> plain;
    plain.reserve(series.size());
    for (const ChartSeries* s : series)
        plain.push_back(toPlainSeries(*s));
    // The list holds pointers into plain, which must stay alive and unchanged until BuildTextTable
    // returns.
    SeriesList list;
    for (const PlainSeries& p : plain)
        list.push_back(&p);
    const std::string table =
        BuildTextTable(list, xTitle.toStdString(), header, width, xColumn, min, max);
    QGuiApplication::clipboard()->setText(QString::fromStdString(table));
}

} // namespace rizud
