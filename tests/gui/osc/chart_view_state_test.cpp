// The chart view's state as values: an axis tool's state taken back as it was set, the axis
// span held by the tool alone, and the time view announced with the bar's numbers.
#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_axis_binding.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace rizud {
namespace {

class ChartViewState : public ::testing::Test {
protected:
    ChartViewState() : view(model, nullptr) { view.resize(800, 500); }
    OscModel model;
    OscChartView view;
};

TEST_F(ChartViewState, AnAppliedAxisStateIsCapturedAsItWasSet)
{
    TAxisControlToolEx& tool = *view.axisTool(2);
    const QSize chart(800, 400);
    ChannelAxisState a = captureAxisState(tool, chart);
    // Every value differs from what the tool had.
    a.startPosition = 20;
    a.endPosition = 70;
    a.maximum = 4.5;
    a.minimum = -1.25;
    a.shift = 0.25;
    a.drift = 0.125;
    a.scale = 0.5; // a twofold magnification
    a.side = AxisSide::Right;
    AxisVisibility& v = a.visible;
    for (bool* flag : {&v.captionBox, &v.signalBox, &v.markerBox, &v.grid, &v.label, &v.frame,
                       &v.marker, &v.zoomViewfinder})
        *flag = !*flag;
    a.seriesWidth = a.seriesWidth == 3 ? 2 : 3;
    a.color = 0x00123456;
    a.signalBoxOptions ^= 0x05;
    a.markerBoxOptions ^= 0x03;
    a.captionShowsNumber = !a.captionShowsNumber;
    a.captionShowsText = !a.captionShowsText;
    a.captionAlignment = CaptionAlignment::Vertical;
    double left = 0.125;
    for (BoxPlaceState* box : {&a.captionBox, &a.signalBox, &a.markerBox}) {
        box->enabledMove = !box->enabledMove;
        box->enabledSize = !box->enabledSize;
        box->autoAnchors = !box->autoAnchors;
        box->anchors ^= 0x03;
        box->snapToChartRect = !box->snapToChartRect;
        box->snapToBounds = !box->snapToBounds;
        box->snapToPoint = !box->snapToPoint;
        box->snapToRect = !box->snapToRect;
        box->width = 150;
        box->height = 40;
        box->left = left;
        box->top = 0.5;
        left += 0.25;
    }
    // A box not shown has no place when it is taken.
    a.visible.markerBox = false;
    applyAxisState(tool, a, chart);
    a.markerBox.left = a.markerBox.top = -1;
    EXPECT_EQ(captureAxisState(tool, chart), a);
}

TEST_F(ChartViewState, TheToolAloneHoldsTheAxisSpanTheKnobSets)
{
    TAxisControlToolEx& tool = *view.axisTool(1);
    model.setKnob(1, 5);
    EXPECT_EQ(tool.Maximum(), model.knobAxisSpan(1).maximum);
    EXPECT_EQ(tool.Minimum(), model.knobAxisSpan(1).minimum);
    // A span the user chose stays through changes that are not the knob's.
    tool.SetRange(2, -0.5);
    model.setCaption(1, QStringLiteral("Датчик"));
    model.setInverted(1, true);
    model.setChannelOn(1, false);
    EXPECT_EQ(tool.Maximum(), 2);
    EXPECT_EQ(tool.Minimum(), -0.5);
    model.setKnob(1, 16);
    EXPECT_EQ(tool.Maximum(), 16);
    EXPECT_EQ(tool.Minimum(), -16);
}

TEST_F(ChartViewState, TheTimeViewIsAnnouncedWithTheBarsNumbers)
{
    QSignalSpy spy(&view, &OscChartView::timeViewChanged);
    TChartScrollControlBar& bar = *view.navBar();
    const auto expectAnnounced = [&](const char* what) {
        ASSERT_FALSE(spy.isEmpty()) << what;
        const auto announced = spy.takeLast().at(0).value<TimeViewState>();
        EXPECT_EQ(announced, view.timeView()) << what;
        EXPECT_EQ(announced.rangeMin, bar.RangeMin()) << what;
        EXPECT_EQ(announced.rangeMax, bar.RangeMax()) << what;
        EXPECT_EQ(announced.rangeSpan, bar.RangeSpan()) << what;
        EXPECT_EQ(announced.viewPos, bar.ViewPos()) << what;
        EXPECT_EQ(announced.viewWidth, bar.ViewWidth()) << what;
        EXPECT_EQ(announced.zoomStep, bar.ZoomStep()) << what;
        spy.clear();
    };
    TimeViewState stored;
    stored.rangeMin = -0.001;
    stored.rangeMax = 0.0189;
    stored.rangeSpan = 0.005;
    stored.zoomStep = 3;
    stored.viewPos = 0.25;
    stored.viewWidth = 0.5;
    view.showStoredView(false, stored);
    expectAnnounced("stored view");
    EXPECT_EQ(view.timeView().rangeMax, 0.0189);
    bar.ZoomOut();
    expectAnnounced("zoom out");
    bar.SetRange(WindowMode::KeepPoint, 0, 0.5);
    expectAnnounced("new range");
    // The recorder's span alone changes nothing in view on the frame axis, yet it is news.
    bar.SetRangeSpan(WindowMode::KeepPoint, 0.125, 0, 0.5);
    expectAnnounced("span");
    bar.SetRangeSpan(WindowMode::KeepPoint, 0.125, 0, 0.5);
    EXPECT_TRUE(spy.isEmpty()) << "nothing changed";
}

} // namespace
} // namespace rizud
