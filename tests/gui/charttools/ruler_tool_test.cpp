// The crank-angle ruler on a chart: placement, the Ctrl-size continuation, its lines, its
// marker box, its menu and rulers that cannot be drawn.
#include "qt_test_app.h"

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "charttools/chart_tools.h"
#include "charttools/marker_tool.h"
#include "charttools/ruler_marker_box.h"
#include "charttools/ruler_menu.h"
#include "charttools/ruler_vt_tool.h"

#include <QAction>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace rizud {
namespace {

// One second of signal across the plot of a 1000-pixel chart.
class RulerToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = std::make_unique<ChartPanel>();
        chart->setPlotMargins(QMargins(100, 20, 100, 20));
        chart->resize(1001, 300);
        chart->bottomAxis()->setMinMax(0, 1);
        chart->updateLayout();
        // 800 pixels a second: the times below fall on whole pixels.
        ASSERT_EQ(chart->bottomAxis()->pixelSize(), 800);
        ruler = std::make_unique<TRulerVtToolEx>();
        ruler->SetParentChart(chart.get());
        ruler->SetTopEx(140);
        ruler->SetSignalRange(true, 1, 0, 1, 0);
        // 0..720 degrees from 0.25 s to 0.75 s.
        ruler->SetRulerPositions(0.75, 0.25);
        paint();
    }
    // The pixel of a time on the bottom axis.
    int px(double t) const { return int(std::lround(chart->bottomAxis()->pixelOf(t))); }
    void TearDown() override
    {
        ruler.reset();
        chart.reset();
    }
    void paint()
    {
        ruler->Repaint();
        chart->composeFrame();
    }
    void mouse(TToolMouseEvent kind, int x, int y, TShiftState shift)
    {
        TChartToolsEx::of(chart.get())->DispatchMouse(kind, TMouseButton::mbLeft, 0, x, y, shift);
    }
    // Drags the ruler's right end by dx pixels, painting between the moves as a screen would.
    void dragRightEnd(int dx, TShiftState shift)
    {
        const int x = ruler->BoxRect().Right - 2, y = ruler->BoxRect().Top + 8;
        mouse(TToolMouseEvent::meDown, x, y, shift);
        mouse(TToolMouseEvent::meMove, x + dx / 2, y, shift);
        paint();
        mouse(TToolMouseEvent::meMove, x + dx, y, shift);
        mouse(TToolMouseEvent::meUp, x + dx, y, shift);
        paint();
    }
    std::vector<double> labelPixels() const
    {
        std::vector<double> px;
        for (double v = 0; v <= 720; v += 60)
            px.push_back(ruler->ScalePixel(v));
        return px;
    }

    std::unique_ptr<ChartPanel> chart;
    std::unique_ptr<TRulerVtToolEx> ruler;
};

TEST_F(RulerToolTest, EndsStandAtTheirSignalMomentsAndScrollWithTheSignal)
{
    EXPECT_EQ(ruler->BoxRect().Left, px(0.25));
    EXPECT_EQ(ruler->BoxRect().Right, px(0.75));
    EXPECT_NEAR(ruler->ScalePixel(360), chart->bottomAxis()->pixelOf(0.5), 1e-9);
    // The time axis scrolls by a quarter second: the ruler goes with the signal.
    chart->bottomAxis()->setMinMax(0.25, 1.25);
    chart->updateLayout();
    paint();
    EXPECT_EQ(ruler->BoxRect().Left, px(0.25));
    EXPECT_EQ(ruler->BoxRect().Right, px(0.75));
    EXPECT_EQ(ruler->BoxRect().Left, chart->plotRect().left());
    // Scrolled off the screen it is not drawn (nothing is left between its clamped ends).
    chart->bottomAxis()->setMinMax(2, 3);
    chart->updateLayout();
    paint();
    EXPECT_LT(ruler->BoxRect().Right, 0);
    EXPECT_TRUE(ruler->DrawnDeadPoints().empty());
}

TEST_F(RulerToolTest, CtrlDragOfTheRightEndKeepsEveryLabelWhereItWas)
{
    const std::vector<double> before = labelPixels();
    const int left = ruler->BoxRect().Left, right = ruler->BoxRect().Right;
    dragRightEnd(120, ssCtrl);
    EXPECT_EQ(ruler->BoxRect().Right, right + 120);
    // The end moved 120 of the ruler's pixels: the scale gained as many degrees as they held.
    const double maximum = 720.0 * (right + 120 - left) / (right - left);
    EXPECT_NEAR(ruler->Maximum(), maximum, 1e-9);
    EXPECT_DOUBLE_EQ(ruler->Minimum(), 0);
    const std::vector<double> after = labelPixels();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 0.5) << 60 * i << " degrees";

    // Without Ctrl the same drag stretches the scale over the new length.
    dragRightEnd(-120, 0);
    EXPECT_NEAR(ruler->Maximum(), maximum, 1e-9);
    EXPECT_NEAR(ruler->ScalePixel(maximum), right, 0.5);
    EXPECT_GT(std::abs(ruler->ScalePixel(360) - before[6]), 10);
}

TEST_F(RulerToolTest, DeadPointsAndValveLinesStandAtTheirAngles)
{
    EXPECT_EQ(ruler->DrawnDeadPoints(), (std::vector<double>{0, 180, 360, 540, 720}));
    EXPECT_EQ(ruler->DrawnValveLines(), (std::vector<double>{140, 340, 380, 580}));
    ruler->SetValveTimeVisible(false);
    ruler->SetDeadPointTrans(100); // fully mixed into the chart: not drawn
    paint();
    EXPECT_TRUE(ruler->DrawnDeadPoints().empty());
    EXPECT_TRUE(ruler->DrawnValveLines().empty());
}

TEST_F(RulerToolTest, MarkerBoxReadsTheMarkersInDegrees)
{
    auto m1 = std::make_unique<TMarkerToolEx>();
    auto m2 = std::make_unique<TMarkerToolEx>();
    for (TMarkerToolEx* m : {m1.get(), m2.get()}) {
        m->SetAttach(TMarkerAttach::maToSignal);
        m->SetParentChart(chart.get());
    }
    paint();             // the markers take their first places
    m1->SetValue(0.5);   // 360 degrees
    m2->SetValue(0.375); // 180 degrees
    ruler->MarkerBox()->SetMarker1(m1.get());
    ruler->MarkerBox()->SetMarker2(m2.get());
    paint();
    const TRulerMarkerBox* box = ruler->MarkerBox();
    EXPECT_EQ(box->CellText(0).trimmed(), QStringLiteral("360°"));
    EXPECT_EQ(box->CellText(1).trimmed(), QStringLiteral("180°"));
    EXPECT_EQ(box->CellText(2).trimmed(), QStringLiteral("-180°"));
    // Stuck over the ruler's left end.
    EXPECT_EQ(box->BoxRect().Left, ruler->BoxRect().Left);
    EXPECT_EQ(box->BoxRect().Bottom, ruler->BoxRect().Top);
    // A missing marker reads "-".
    ruler->MarkerBox()->SetMarker2(nullptr);
    EXPECT_EQ(box->CellText(1).trimmed(), QStringLiteral("-"));
    EXPECT_EQ(box->CellText(2).trimmed(), QStringLiteral("-"));
    ruler->MarkerBox()->SetMarker1(nullptr);
}

TEST_F(RulerToolTest, MenuShowsTheItemsOfWhatItOpensFor)
{
    TRulerPopupMenu& menu = TRulerPopupMenu::instance();
    const auto shown = [&menu](int code) { return menu.action(code)->isVisible(); };
    menu.Prepare(ruler.get(), nullptr);
    EXPECT_FALSE(shown(12 * 256)) << "no settings to open: no setup command";
    bool setup = false;
    ruler->OnRulerSetup = [&setup](TRulerToolEx*) { setup = true; };
    menu.Prepare(ruler.get(), nullptr);
    EXPECT_TRUE(shown(2 * 256) && shown(12 * 256) && shown(3 * 256) && shown(4 * 256));
    EXPECT_FALSE(shown(0) || shown(256) || shown(10 * 256) || shown(11 * 256 + 2));
    EXPECT_TRUE(menu.action(3 * 256)->isChecked());
    menu.Prepare(ruler.get(), ruler->MarkerBox());
    EXPECT_FALSE(shown(2 * 256) || shown(12 * 256));
    EXPECT_TRUE(shown(0) && shown(256) && shown(10 * 256) && shown(11 * 256 + 2));

    menu.Execute(8 * 256); // the box's "hide": the ruler keeps showing, without its box
    EXPECT_FALSE(ruler->VisibleMarkerBox());
    EXPECT_TRUE(ruler->Visible());
    menu.Execute(256); // vertical: three rows, three times as high
    EXPECT_EQ(ruler->MarkerBox()->Align(), TBoxAlign::baVertical);
    EXPECT_EQ(ruler->MarkerBox()->Height(), 39);
    menu.Prepare(ruler.get(), nullptr);
    menu.Execute(3 * 256);
    EXPECT_FALSE(ruler->DeadPointVisible());
    menu.Execute(12 * 256);
    EXPECT_TRUE(setup);
    int visibleChanges = 0;
    ruler->OnVisibleChange = [&](TRulerToolEx*) { ++visibleChanges; };
    menu.Execute(8 * 256);
    EXPECT_FALSE(ruler->Visible());
    EXPECT_EQ(visibleChanges, 1);
}

TEST_F(RulerToolTest, CraftedDegenerateRulersPaintWithoutHanging)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto started = std::chrono::steady_clock::now();
    // Values the setters refuse leave the ruler as it was.
    ruler->SetScaleRange(5, 5);
    ruler->SetScaleRange(nan, 0);
    ruler->SetRulerPositions(0.3, 0.3);
    ruler->SetSignalRange(false, 1, 0, 2, 2);
    EXPECT_EQ(ruler->Maximum(), 720);
    EXPECT_EQ(ruler->EndPosition(), 0.75);
    EXPECT_EQ(ruler->SigMax(), 1);
    ruler->SetDeadPointAngle(0);
    EXPECT_EQ(ruler->DeadPointAngle(), 180);
    paint();
    // Extreme scales and a time axis of no width are painted (or skipped) at once.
    for (double span : {1e-300, 1e300}) {
        ruler->SetScaleRange(span, 0);
        paint();
    }
    ruler->SetScaleRange(720, 0);
    ruler->SetRulerPositions(1e12, -1e12); // far wider than the screen
    paint();
    chart->bottomAxis()->setMinMax(1, 1);
    chart->updateLayout();
    paint();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

} // namespace
} // namespace rizud
