/*
 * Supplies the marker box's three values. Elements 4 and 5 read the axis tool's series through
 * SeriesValueAt at the position of marker 1 or 2, element 6 is their difference, and any other
 * element is NaN. A missing marker or series also gives NaN. Setting a marker repaints through
 * repaintIfShown only when the pointer actually changes. By default the box sits just below the
 * middle of its axis, and it names the axis tool's signal box as its adjacent box.
 */
#include "charttools/marker_box.h"

#include "charttools/axis_control_tool.h"
#include "charttools/chart_helpers.h"
#include "charttools/marker_tool.h"
#include "charttools/signal_box.h"

#include <limits>

namespace rizud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TAxisMarkerBox::TAxisMarkerBox(TAxisControlToolEx* axisTool) : TAxisValueBox(axisTool, 4, 3)
{
    setObjectName(QStringLiteral("MarkerBox"));
}

void TAxisMarkerBox::SetMarker1(TMarkerToolEx* value)
{
    if (value != m_marker1) {
        m_marker1 = value;
        repaintIfShown();
    }
}

void TAxisMarkerBox::SetMarker2(TMarkerToolEx* value)
{
    if (value != m_marker2) {
        m_marker2 = value;
        repaintIfShown();
    }
}

double TAxisMarkerBox::valueUnder(const TMarkerToolEx* marker) const
{
    const ChartSeries* series = AxisTool() ? AxisTool()->Series() : nullptr;
    if (!marker || !series)
        return kNaN;
    return SeriesValueAt(*series, marker->Value());
}

double TAxisMarkerBox::elementValue(int element) const
{
    switch (element) {
    case 4:
        return valueUnder(m_marker1);
    case 5:
        return valueUnder(m_marker2);
    case 6:
        return valueUnder(m_marker2) - valueUnder(m_marker1); // NaN unless both are numbers
    default:
        return kNaN;
    }
}

TCustomAxisPrmBox* TAxisMarkerBox::adjacentBox() const
{
    return AxisTool() ? AxisTool()->SignalBox() : nullptr;
}

int TAxisMarkerBox::defaultTop(int axisTop, int axisBottom) const
{
    // Integer midpoint plus the gap: an axis from 100 to 301 gives 200 + kBoxPlaceGap, so the box
    // starts just past the axis middle.
    return (axisTop + axisBottom) / 2 + kBoxPlaceGap;
}

std::vector<std::string_view> TAxisMarkerBox::optionNames() const
{
    // The order must follow the bits moMarker1, moMarker2, moMarker12 (0x01, 0x02, 0x04), so that
    // each name lines up with its bit.
    return {"moMarker1", "moMarker2", "moMarker12"};
}

} // namespace rizud
