/*
 * These tests check TAxisControlToolEx directly through its setters, with no mouse events. They
 * cover how shift, drift and scale map the stored range to the displayed one. They check how each
 * AlignAxes mode divides the bands among the tools in init order, and how the tool's colour
 * reaches the axis, its grid and the bound series. Every test builds its tools with the Axes
 * fixture, so the tools share one chart.
 */
#include "axis_tools_fixture.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rizud {
namespace {

using test::Axes;

// The stored range is 30..-10, a span of 40. The last row shows the clamping: shift 2 counts as 1
// and scale 0.01 as 0.1, so the span is 40 × 0.1 = 4 and the result is 10..14.
TEST(AxisControlTool, DisplayedRangeFromShiftDriftAndScale)
{
    struct Case {
        double shift, drift, scale, axisMin, axisMax;
    };
    const Case cases[] =
        {
            {0.5, 0, 1, -10, 30},   {0.5, 0, 0.5, 0, 20},   {0.5, 5, 1, -5, 35},
            {0.25, 0, 1, -20, 20},  {0.25, 0, 0.5, -5, 15}, {1.0, 0, 1, 10, 50},
            {2.0, 0, 0.01, 10, 14}, // kept within 0..1 and 0.1..1
        };
    for (const Case& c : cases) {
        Axes axes(1);
        axes[0].SetRange(30, -10);
        axes[0].SetZero(c.shift, c.drift, c.scale);
        SCOPED_TRACE(testing::Message() << c.shift << " " << c.drift << " " << c.scale);
        EXPECT_NEAR(axes[0].AxisMin(), c.axisMin, 1e-9);
        EXPECT_NEAR(axes[0].AxisMax(), c.axisMax, 1e-9);
        // The tool's own AxisMin and AxisMax must match the range of the bound axis.
        EXPECT_NEAR(axes[0].Axis()->minimum(), c.axisMin, 1e-9);
        EXPECT_NEAR(axes[0].Axis()->maximum(), c.axisMax, 1e-9);
    }
    Axes axes(1);
    axes[0].SetRange(30, -10);
    axes[0].SetRange(5, 5); // no span: ignored
    axes[0].SetRange(-1, 1);
    EXPECT_EQ(axes[0].Maximum(), 30);
    EXPECT_EQ(axes[0].Minimum(), -10);
}

using Bands = std::vector<std::pair<double, double>>;

// This collects (start, end) percentages in tool order, which is not init order.
Bands bandsOf(Axes& axes)
{
    Bands out;
    for (auto& t : axes.tools)
        out.emplace_back(t->StartPosition(), t->EndPosition());
    return out;
}

void expectBands(const Bands& got, const Bands& want)
{
    // ASSERT stops the test on a count mismatch before the loop could index past the shorter
    // vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << i;
    }
}

// The init orders of axes 0 and 3 are swapped, so the even modes lay out in the order 3, 1, 2, 0.
// Mode 5 gives quarters in that order. Mode 6 puts two axes in each half, alternating left and
// right.
TEST(AxisControlTool, EvenArrangementsFollowInitOrder)
{
    Axes axes(4);
    axes[0].SetInitOrder(3);
    axes[3].SetInitOrder(0);
    axes[1].AlignAxes(5);
    expectBands(bandsOf(axes), {{75, 100}, {25, 50}, {50, 75}, {0, 25}});

    axes[0].AlignAxes(6);
    // In order 3, 1, 2, 0: pairs (3, 1) and (2, 0) share 50 % each.
    expectBands(bandsOf(axes), {{50, 100}, {0, 50}, {50, 100}, {0, 50}});
    EXPECT_EQ(axes[3].AxisLayout(), alLeft);
    EXPECT_EQ(axes[1].AxisLayout(), alRight);
    EXPECT_FALSE(axes[1].VisibleGrid());
    EXPECT_EQ(axes[2].AxisLayout(), alLeft);
    EXPECT_EQ(axes[0].AxisLayout(), alRight);
    // An axis laid out on the right is drawn on the other side and shows no grid.
    EXPECT_TRUE(axes[1].Axis()->otherSide());

    // Mode 4 moves the 10..30 band to 40..60, keeping its height of 20 and centring it on 50.
    axes[2].SetAxisPositions(10, 30);
    axes[2].AlignAxes(4);
    EXPECT_NEAR(axes[2].StartPosition(), 40, 1e-9);
    EXPECT_NEAR(axes[2].EndPosition(), 60, 1e-9);
}

// Mode 3 gives each other axis h = min(7, 93 / (count − 1)) and the chosen axis the rest. With 24
// axes, h = 93/23 ≈ 4.04, so the chosen axis gets 100 − 23 × 4.04 = 7. With one axis, h is 0 and
// it keeps 100.
TEST(AxisControlTool, StretchLeavesEveryOtherAxisABandEvenWithManyAxes)
{
    for (int count : {1, 3, 14, 24}) {
        Axes axes(count);
        for (int i = 0; i < count; ++i)
            axes[i].SetAxisPositions(100.0 * i / count, 100.0 * (i + 1) / count);
        axes[count / 2].AlignAxes(3);
        const double h = count > 1 ? std::min(7.0, 93.0 / (count - 1)) : 0;
        double top = 0;
        for (int i = 0; i < count; ++i) {
            const double height = i == count / 2 ? 100 - (count - 1) * h : h;
            SCOPED_TRACE(testing::Message() << count << " axes, axis " << i);
            EXPECT_NEAR(axes[i].StartPosition(), top, 1e-9);
            EXPECT_NEAR(axes[i].EndPosition(), top + height, 1e-9);
            EXPECT_GT(axes[i].EndPosition(), axes[i].StartPosition());
            top += height;
        }
    }
    // Even spacing followed by a stretch of the middle axis gives 7, 86 and 7.
    Axes three(3);
    three[0].AlignAxes(5);
    three[1].AlignAxes(3);
    expectBands(bandsOf(three), {{0, 7}, {7, 93}, {93, 100}});
}

TEST(AxisControlTool, TogglesRestoreTheBandAndNoAxisIsHarmless)
{
    Axes axes(2);
    axes[0].SetAxisPositions(20, 40);
    // Modes 0 and 1 toggle. The first call expands the band to 0..100 or 93..100, and a second
    // call brings back the band as it was before.
    axes[0].AlignAxes(0);
    expectBands({bandsOf(axes)[0]}, {{0, 100}});
    axes[0].AlignAxes(0);
    expectBands({bandsOf(axes)[0]}, {{20, 40}});
    axes[0].SetAxisPositions(95, 100);
    axes[0].AlignAxes(1);
    expectBands({bandsOf(axes)[0]}, {{93, 100}});
    axes[0].AlignAxes(1);
    expectBands({bandsOf(axes)[0]}, {{95, 100}});

    for (auto& t : axes.tools)
        t->SetVisible(false);
    for (int mode : {3, 4, 5, 6})
        axes[0].AlignAxes(mode); // nothing visible: nothing to divide among
    expectBands({bandsOf(axes)[0]}, {{95, 100}});
    EXPECT_FALSE(axes[0].Axis()->visible());
}

// The tool's colour reaches the axis, the series and the grid. The grid colour is the axis colour
// blended 50 with the chart colour. SetSeries also binds the series to this axis.
TEST(AxisControlTool, ColourReachesAxisGridAndSeries)
{
    Axes axes(1);
    ChartSeries* series = axes.chart.addSeries();
    axes[0].SetSeries(series);
    axes[0].SetColor(rgbColor(0, 0, 200));
    EXPECT_EQ(axes[0].Axis()->color(), rgbColor(0, 0, 200));
    EXPECT_EQ(series->color(), rgbColor(0, 0, 200));
    EXPECT_EQ(axes[0].Axis()->gridColor(), BlendColor(rgbColor(0, 0, 200), axes.chart.color(), 50));
    EXPECT_EQ(series->verticalAxis(), axes[0].Axis());
}

} // namespace
} // namespace rizud
