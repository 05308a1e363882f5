#pragma once
// Helpers shared by the chart tools, the navigation bar and the oscilloscope window: axis
// names that settings can store, series look-up, rotated text and the text table on the
// clipboard.

#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace rizud {

class ChartAxis;
class ChartPanel;
class ChartSeries;
struct PlainSeries;

// "Top Axis", "Bottom Axis", "Left Axis", "Right Axis", or "Custom Axis N" with N counted
// from 0 after the six built-in axes; empty for anything else or without a chart.
QString GetAxisName(const ChartPanel* chart, const ChartAxis* axis);
// The axis of that exact (case-sensitive) name, or none.
ChartAxis* FindAxisByName(const ChartPanel* chart, const QString& name);

// The chart's active series in their order, without those in exclude.
std::vector<ChartSeries*> ActiveSeriesList(const ChartPanel* chart,
                                           const std::vector<ChartSeries*>& exclude = {});

// y at x by linear interpolation between the neighbouring points, held at the first and last
// point outside them; NaN for an empty series or where neighbouring x values are equal.
// Looks the point up without copying the series.
double SeriesValueAt(const ChartSeries& series, double x);

// Draws text into rect turned by angle degrees (counter-clockwise, 90 reads bottom-up)
// about the rectangle's centre; flags are Qt alignment and text flags. The canvas's font
// and transformation are left as they were.
void DrawRotatedText(QPainter& canvas, const QString& text, const QRect& rect, double angle,
                     int flags);

// The series' points as the core exports take them.
PlainSeries toPlainSeries(const ChartSeries& series);

// Puts the text table of the series over min .. max on the clipboard (nothing when series is
// empty; an empty table still replaces the clipboard's text).
void CopyTextTable(const std::vector<ChartSeries*>& series, const QString& xTitle, bool header,
                   int width, bool xColumn, double min, double max);

} // namespace rizud
