// The axis control tool under the mouse, driven through the chart panel with QTest events:
// handle drags, the Alt zoom (click, rectangle, Escape), the double click and inert tools.
#include "qt_test_app.h"

#include "chart/chart_axis.h"
#include "chart/chart_cursors.h"
#include "chart/chart_panel.h"
#include "charttools/axis_control_cursors.h"
#include "charttools/axis_control_handles.h"
#include "charttools/axis_control_mouse.h"
#include "charttools/axis_control_tool.h"
#include "charttools/chart_tools.h"

#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace rizud {
namespace {

// Each test builds a ChartPanel with one or more bound axis tools and reaches them only through
// the panel's own Qt event handling. The helpers below send real mouse events, and `overlays`
// records when the zoom rectangle starts and stops drawing.
class AxisMouseTest : public ::testing::Test {
protected:
    // Axes stacked in equal bands from the top, in the order given.
    void makeAxes(int count)
    {
        // The fixed margins and size keep the plot rect the same in every test, so pointer offsets
        // land on the same handles each time.
        chart.setPlotMargins(QMargins(40, 20, 20, 20));
        chart.resize(420, 320);
        for (int i = 0; i < count; ++i) {
            // Each tool is owned by `tools` and gets band i of count. With three axes, axis 1
            // spans 33.3..66.7 %.
            auto tool = std::make_unique<TAxisControlToolEx>();
            tool->SetParentChart(&chart);
            tool->BindAxis(chart.addCustomAxis());
            tool->SetAxisPositions(100.0 * i / count, 100.0 * (i + 1) / count);
            tools.push_back(std::move(tool));
        }
        // Only overlay begin and end events are kept. A test can then tell whether a zoom
        // rectangle was drawn, and how many times, without reading pixels.
        TChartToolsEx::of(&chart)->SetEventSink(&sink);
        sink.OnChartEvent = [this](TToolChartEvent kind, QPainter*, const QImage*) {
            if (kind == TToolChartEvent::ceOverlayBegin || kind == TToolChartEvent::ceOverlayEnd)
                overlays.push_back(kind);
        };
        // A frame must be composed before the first hit test, because the handle rects come from
        // the laid-out axis.
        layout();
    }
    void layout() { chart.composeFrame(); }
    // This reads the handle geometry from the last layout, so call it again after any change of
    // positions.
    AxisHandleRects rects(int i) { return axisHandleRectsOf(*tools[size_t(i)]); }
    // A point on a handle clear of the scale handle, which lies over the others' inner edge.
    static QPoint outerPart(const QRect& handle)
    {
        // One pixel in from the left edge stays inside the handle while keeping off its right
        // side, where the scale handle sits.
        return {handle.left() + 1, handle.center().y()};
    }
    void press(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(&chart, b, mods, at);
    }
    void moveTo(QPoint at) { QTest::mouseMove(&chart, at); }
    // A move with no button held (QTest would only move the screen cursor).
    void hover(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        // The event is built by hand so it carries no button and can carry modifiers. sendEvent
        // delivers it at once, so the test can check the cursor or hint on the next line.
        QMouseEvent e(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      mods);
        QApplication::sendEvent(&chart, &e);
    }
    void release(QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(&chart, b, mods, at);
    }
    TAxisControlToolEx& tool(int i) { return *tools[size_t(i)]; }

    // `chart` is declared before `tools`, so the tools are destroyed before the chart they are
    // parented to.
    ChartPanel chart;
    std::vector<std::unique_ptr<TAxisControlToolEx>> tools;
    TEventToolEx sink;
    std::vector<TToolChartEvent> overlays;
};

// The band starts at 20..80. The top handle dragged down stops at 73, which is 7 % above the
// bottom. The bottom handle dragged up stops at 27. A band drag keeps its height of 60, giving
// 40..100 or 0..60.
TEST_F(AxisMouseTest, HandleDragsKeepTheBandWithinThePlotAndAtLeastSevenPercent)
{
    enum class Grip { Top, Bottom, Band };
    struct Case {
        const char* what;
        Grip grip;
        int dy; // pointer travel in pixels
        int cursor;
        double start, end;
    };
    const Case cases[] = {
        {"top onto the bottom handle and past it", Grip::Top, 400, crAxisTop, 73, 80},
        {"top above the plot", Grip::Top, -400, crAxisTop, 0, 80},
        {"bottom onto the top handle and past it", Grip::Bottom, -400, crAxisBottom, 20, 27},
        {"band past the bottom keeps its height", Grip::Band, 400, crAxisMove, 40, 100},
        {"band past the top", Grip::Band, -400, crAxisMove, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Old tools go before new ones are made, so tool(0) is always this case's fresh axis.
        tools.clear();
        makeAxes(1);
        tool(0).SetAxisPositions(20, 80);
        layout();
        const AxisHandleRects r = rects(0);
        const QRect grip = c.grip == Grip::Top ? r.top : c.grip == Grip::Bottom ? r.bottom : r.band;
        const QPoint from = outerPart(grip);
        press(from);
        // The cursor is checked on the press, before any move, so it must follow from the grip
        // alone.
        EXPECT_EQ(chart.chartCursor(), c.cursor);
        // Moved in steps, as a hand does; the chart lays the band out anew between them.
        for (int step = 1; step <= 4; ++step) {
            // A travel of 400 is sent as 100, 200, 300 and 400 from the start point, with a layout
            // between moves. Clamping then has to hold across several moves.
            moveTo(from + QPoint(0, c.dy * step / 4));
            layout();
        }
        release(from + QPoint(0, c.dy));
        EXPECT_NEAR(tool(0).StartPosition(), c.start, 1e-9);
        EXPECT_NEAR(tool(0).EndPosition(), c.end, 1e-9);
        // After the release no drag remains and the mouse is no longer captured, so later events
        // reach other tools.
        EXPECT_EQ(tool(0).Mouse().dragState(), TAxisDragState::None);
        EXPECT_FALSE(chart.mouseCaptured());
    }
}

// Each case starts from shift 0.5, drift 0 and scale 0.5. The zero handle moved down a quarter
// gives shift 0.75, or 0.25 when the axis is inverted. With Ctrl, the shift stays at 0.5 and the
// drift becomes 0.25 × 200 × 0.5 = 25, with the sign flipped on an inverted axis. Scale stops at
// 0.1.
TEST_F(AxisMouseTest, ZeroAndScaleHandlesFollowThePointer)
{
    enum class Grip { Zero, Scale };
    struct Case {
        const char* what;
        Grip grip;
        Qt::KeyboardModifiers mods;
        bool inverted;
        double travel; // in axis heights, downwards
        double shift, drift, scale;
    };
    // The axis spans 200 units over its height.
    const Case cases[] = {
        {"zero down a quarter", Grip::Zero, {}, false, 0.25, 0.75, 0, 0.5},
        {"zero down a quarter, inverted axis", Grip::Zero, {}, true, 0.25, 0.25, 0, 0.5},
        {"zero above the axis stops at its top", Grip::Zero, {}, false, -2, 0, 0, 0.5},
        {"Ctrl drags the drift: the values follow the pointer", Grip::Zero, Qt::ControlModifier,
         false, 0.25, 0.5, 25, 0.5},
        {"Ctrl on an inverted axis", Grip::Zero, Qt::ControlModifier, true, 0.25, 0.5, -25, 0.5},
        {"scale box down an eighth", Grip::Scale, {}, false, 0.125, 0.5, 0, 0.25},
        {"scale box far down stops at tenfold", Grip::Scale, {}, false, 2, 0.5, 0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tools.clear();
        makeAxes(1);
        tool(0).setInverted(c.inverted);
        tool(0).SetZero(0.5, 0, 0.5);
        layout();
        const AxisHandleRects r = rects(0);
        // The zero grip is taken near its right edge, clear of the scale box. The scale box is
        // gripped at its centre.
        const QPoint from = c.grip == Grip::Zero ? QPoint(r.zero.right() - 1, r.zero.center().y())
                                                 : r.scale.center();
        press(from, c.mods);
        // Travel is given in axis heights and rounded to whole pixels. This rounding is why the
        // checks allow two pixels of error.
        moveTo(from + QPoint(0, int(std::lround(c.travel * r.size()))));
        // The release is sent at the start point. The expectations show the values come from the
        // move and are not undone by where the button comes up.
        release(from, c.mods);
        const double pixel = 1.0 / r.size(); // one pixel of rounding, as a fraction
        EXPECT_NEAR(tool(0).Shift(), c.shift, 2 * pixel);
        // The drift tolerance is two pixels expressed in axis units, using 100 units per axis
        // height as the factor.
        EXPECT_NEAR(tool(0).Drift(), c.drift, 2 * pixel * 100);
        EXPECT_NEAR(tool(0).Scale(), c.scale, 2 * pixel);
    }
}

// Hovering over a handle names its keyboard keys. During the drag, the hint shows the current
// height, here already clamped to the 7 % minimum.
TEST_F(AxisMouseTest, HintsNameTheKeysOverAHandleAndTheValueWhileDragging)
{
    makeAxes(1);
    tool(0).SetAxisPositions(20, 80);
    layout();
    const QPoint top = outerPart(rects(0).top);
    hover(top);
    EXPECT_EQ(chart.shownHint(),
              QStringLiteral("Переместить верхнюю позицию оси (Shift+Up, Shift+Down)"));
    press(top);
    moveTo(top + QPoint(0, 400));
    EXPECT_EQ(chart.shownHint(), QStringLiteral("Относительная высота оси 7 %"));
    release(top + QPoint(0, 400));
}

// The left button zooms in by 1.5, so 1 becomes 1/1.5, and 0.12 would become 0.08 but stops at
// 0.1. The right button zooms out, so 0.5 becomes 0.75. The middle button resets to scale 1 with
// no drift.
TEST_F(AxisMouseTest, AltClickZoomsAroundTheValueUnderThePointer)
{
    struct Case {
        Qt::MouseButton button;
        double scaleBefore, driftBefore, scaleAfter;
    };
    const Case cases[] = {
        {Qt::LeftButton, 1, 0, 1 / 1.5},
        {Qt::LeftButton, 0.12, 30, 0.1}, // no deeper than tenfold
        {Qt::RightButton, 0.5, -20, 0.75},
        {Qt::MiddleButton, 0.5, -20, 1}, // back to 1:1 without drift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " from " << c.scaleBefore);
        tools.clear();
        makeAxes(1);
        tool(0).SetZero(0.5, c.driftBefore, c.scaleBefore);
        layout();
        const ChartAxis& axis = *tool(0).Axis();
        // x = 10 lies in the axis strip left of the plot, one third of the way down the axis.
        const QPoint at(10, axis.startPixel() + axis.pixelSize() / 3);
        // This is the value under the pointer before the zoom. The left and right buttons must
        // keep it within one pixel of the pointer.
        const double value = axis.calcPosPoint(at.y());
        press(at, Qt::AltModifier, c.button);
        EXPECT_EQ(chart.chartCursor(), crAxisZoomStart);
        release(at, Qt::AltModifier, c.button);
        EXPECT_NEAR(tool(0).Scale(), c.scaleAfter, 1e-9);
        // The displayed span is 200 × scale. Scale 0.75, for example, must show 150 units.
        EXPECT_NEAR(axis.maximum() - axis.minimum(), 200 * c.scaleAfter, 1e-9);
        if (c.button == Qt::MiddleButton)
            EXPECT_EQ(tool(0).Drift(), 0);
        else
            EXPECT_NEAR(axis.pixelOf(value), at.y(), 1.0);
        EXPECT_TRUE(overlays.empty()); // a click draws no rectangle
    }
}

// A press and release 5 px apart still counts as an Alt click and zooms in by 1.5. An 80 px drag
// instead zooms to the values at the rectangle's top and bottom edges.
TEST_F(AxisMouseTest, AltDragUnderSixPixelsIsAClickALongerOneZoomsToTheRectangle)
{
    makeAxes(1);
    const ChartAxis& axis = *tool(0).Axis();
    const QPoint at(10, axis.startPixel() + 60);
    press(at, Qt::AltModifier);
    moveTo(at + QPoint(0, 5));
    release(at + QPoint(0, 5), Qt::AltModifier);
    EXPECT_NEAR(tool(0).Scale(), 1 / 1.5, 1e-9);
    EXPECT_TRUE(overlays.empty());

    // The scale is reset so `upper` and `lower` are read on the unzoomed axis.
    tool(0).SetZero(0.5, 0, 1);
    layout();
    const double upper = axis.calcPosPoint(at.y());
    const double lower = axis.calcPosPoint(at.y() + 80);
    const int renders = chart.renderCount();
    // copy() makes a deep copy of the baseline frame, so later calls to composeFrame cannot change
    // it.
    const QImage before = chart.composeFrame().copy();
    press(at, Qt::AltModifier);
    moveTo(at + QPoint(0, 80));
    EXPECT_EQ(chart.chartCursor(), crAxisZoomIn);
    // The rectangle shows on the tool layer; the series are not drawn again for it.
    const QImage during = chart.composeFrame();
    // This point is at the plot's centre column and 40 px into the 80 px rectangle.
    const QPoint inside(chart.plotRect().center().x(), at.y() + 40);
    EXPECT_NE(during.pixel(inside), before.pixel(inside));
    // The series render count must not change. The rectangle is drawn on the tool layer over the
    // cached series image.
    EXPECT_EQ(chart.renderCount(), renders);
    release(at + QPoint(0, 80), Qt::AltModifier);
    EXPECT_NEAR(tool(0).AxisMax(), upper, 1e-9);
    EXPECT_NEAR(tool(0).AxisMin(), lower, 1e-9);
    EXPECT_EQ(overlays,
              (std::vector{TToolChartEvent::ceOverlayBegin, TToolChartEvent::ceOverlayEnd}));
    EXPECT_FALSE(chart.mouseCaptured());
}

// Holding Alt over the axis strip draws a horizontal line across the plot. Letting go of Alt
// clears the tool's flag at once, but the pixels change only on a later frame.
TEST_F(AxisMouseTest, AltOverTheStripShowsTheViewfinderAcrossThePlot)
{
    makeAxes(1);
    const ChartAxis& axis = *tool(0).Axis();
    const QPoint at(10, axis.startPixel() + 50);
    const QPoint across(chart.plotRect().center().x(), at.y());
    const QRgb clean = chart.composeFrame().pixel(across);
    // The line comes with the coalescing timer, not at once.
    hover(at, Qt::AltModifier);
    EXPECT_EQ(chart.chartCursor(), crAxisZoomStart);
    // This polls for up to 1000 ms, because the line appears only after the coalescing timer
    // fires.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart.composeFrame().pixel(across) != clean; }, 1000));
    hover(at, Qt::NoModifier);
    EXPECT_FALSE(tool(0).Mouse().viewfinderShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart.composeFrame().pixel(across) == clean; }, 1000));
}

// Escape during a rectangle zoom clears the drag state. It also produces both overlay events,
// begin and end, so the rectangle is taken down. The release that follows must not zoom.
TEST_F(AxisMouseTest, EscapeEndsTheZoomRectangleWithoutZooming)
{
    makeAxes(1);
    const ChartAxis& axis = *tool(0).Axis();
    const QPoint at(10, axis.startPixel() + 60);
    press(at, Qt::AltModifier);
    moveTo(at + QPoint(0, 80));
    ASSERT_EQ(tool(0).Mouse().dragState(), TAxisDragState::ZoomIn);
    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_EQ(tool(0).Mouse().dragState(), TAxisDragState::None);
    EXPECT_EQ(overlays.size(), 2u);
    release(at + QPoint(0, 80), Qt::AltModifier);
    EXPECT_EQ(tool(0).Scale(), 1);
    EXPECT_EQ(tool(0).Drift(), 0);
    EXPECT_FALSE(chart.mouseCaptured());
}

// Double-clicking the middle of three bands stretches it to 86 % and leaves 7 % to each neighbour.
TEST_F(AxisMouseTest, DoubleClickOnTheBandStretchesItAmongThreeAxes)
{
    makeAxes(3);
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, outerPart(rects(1).band));
    EXPECT_NEAR(tool(0).StartPosition(), 0, 1e-9);
    EXPECT_NEAR(tool(0).EndPosition(), 7, 1e-9);
    EXPECT_NEAR(tool(1).EndPosition() - tool(1).StartPosition(), 86, 1e-9);
    EXPECT_NEAR(tool(2).EndPosition() - tool(2).StartPosition(), 7, 1e-9);
    EXPECT_NEAR(tool(2).EndPosition(), 100, 1e-9);
    // The double-clicked axis came to the front of the list and of the drawing order.
    EXPECT_EQ(TChartToolsEx::of(&chart)->Items(0), &tool(1));
    EXPECT_EQ(chart.axisDrawOrder().back(), tool(1).Axis());
}

// The same press and drag on the top handle must do nothing when the tool is hidden and when it is
// disabled. Position, cursor and capture all stay as they were.
TEST_F(AxisMouseTest, HiddenOrDisabledToolIgnoresItsHandles)
{
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        tools.clear();
        makeAxes(1);
        tool(0).SetAxisPositions(20, 80);
        layout();
        const QPoint top = outerPart(rects(0).top);
        if (hide)
            tool(0).SetVisible(false);
        else
            tool(0).SetEnabled(false);
        press(top);
        moveTo(top + QPoint(0, 100));
        release(top + QPoint(0, 100));
        EXPECT_EQ(tool(0).StartPosition(), 20);
        EXPECT_EQ(chart.chartCursor(), crDefault);
        EXPECT_FALSE(chart.mouseCaptured());
    }
}

} // namespace
} // namespace rizud
