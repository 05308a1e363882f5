// The box tool: hit zones, dragging, snapping, re-anchoring after a resize, painting.
#include "qt_test_app.h"

#include "base/ini_file.h"
#include "chart/chart_panel.h"
#include "charttools/box_tool.h"
#include "charttools/chart_tools.h"

#include <QImage>

#include <memory>

namespace rizud {
namespace {

// The plot is (20, 20) .. (380, 280) inside a 400 x 300 chart.
class BoxToolTest : public ::testing::Test {
protected:
    // The hidden bottom axis and the 20 px margins give the plot rect (20, 20)..(380, 280). The
    // box starts at 100, 100 with size 60 × 40.
    void SetUp() override
    {
        chart = std::make_unique<ChartPanel>();
        chart->bottomAxis()->setVisible(false);
        chart->setPlotMargins(QMargins(20, 20, 20, 20));
        chart->resize(400, 300);
        box = std::make_unique<TBoxToolEx>();
        box->SetParentChart(chart.get());
        place(100, 100, 60, 40);
    }
    // The box is destroyed before the chart it was parented to.
    void TearDown() override
    {
        box.reset();
        chart.reset();
    }
    // Position and size are set first, then a paint, so the layout uses the new rect.
    void place(int l, int t, int w, int h)
    {
        box->SetLeftEx(l);
        box->SetTopEx(t);
        box->SetSize(w, h);
        paint();
    }
    // Snap-to-point is not touched here. It is off unless a test turns it on.
    void snapsOff()
    {
        box->SetSnapToBounds(false);
        box->SetSnapToChartRect(false);
        box->SetSnapToRect(false);
    }
    void paint()
    {
        box->Repaint();
        chart->composeFrame();
    }
    // The event goes straight to the chart's tool collection with no modifier state, bypassing
    // Qt's event delivery.
    void mouse(TToolMouseEvent kind, int x, int y, TMouseButton b = TMouseButton::mbLeft)
    {
        TChartToolsEx::of(chart.get())->DispatchMouse(kind, b, 0, x, y, 0);
    }
    // One move per drag, so each drag covers its whole distance in a single step.
    void drag(int fromX, int fromY, int toX, int toY)
    {
        mouse(TToolMouseEvent::meDown, fromX, fromY);
        mouse(TToolMouseEvent::meMove, toX, toY);
        mouse(TToolMouseEvent::meUp, toX, toY);
        paint();
    }

    std::unique_ptr<ChartPanel> chart;
    std::unique_ptr<TBoxToolEx> box;
};

// Points just inside the 100..160 × 100..140 rect map to sides or corners, points deeper in map to
// the main area, and points one pixel outside map to none.
TEST_F(BoxToolTest, HitZonesFollowTheFourPixelBorder)
{
    ASSERT_EQ(box->BoxRect(), (TRect{100, 100, 160, 140}));
    struct Case {
        int x, y;
        TBoxRect zone;
    };
    const Case cases[] = {
        {104, 101, TBoxRect::brTopLeft},     {130, 103, TBoxRect::brTop},
        {157, 102, TBoxRect::brTopRight},    {101, 120, TBoxRect::brLeft},
        {159, 120, TBoxRect::brRight},       {130, 120, TBoxRect::brMain},
        {102, 139, TBoxRect::brBottomLeft},  {130, 137, TBoxRect::brBottom},
        {158, 138, TBoxRect::brBottomRight}, {99, 120, TBoxRect::brNone},
        {161, 120, TBoxRect::brNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box->HitZone(c.x, c.y), c.zone) << c.x << "," << c.y;

    // With sizing off, the border counts as the main area. With moving off, the interior gives
    // none but the border still resizes. A disabled tool gives none everywhere.
    box->SetEnabledSize(false);
    EXPECT_EQ(box->HitZone(101, 101), TBoxRect::brMain);
    box->SetEnabledSize(true);
    box->SetEnabledMove(false);
    EXPECT_EQ(box->HitZone(130, 120), TBoxRect::brNone);
    EXPECT_EQ(box->HitZone(101, 120), TBoxRect::brLeft);
    box->SetEnabled(false);
    EXPECT_EQ(box->HitZone(101, 120), TBoxRect::brNone);
}

TEST_F(BoxToolTest, MovingStopsAtTheChartEdges)
{
    snapsOff();
    // A move of +470 would put the left edge at 570. It stops where the right edge meets the chart
    // edge at 400, so the left edge is 340.
    drag(130, 120, 600, 120);
    EXPECT_EQ(box->LeftEx(), 340); // right side on the chart's right edge
    // The second drag stops at the chart's top-left limits: left 0, and top 300 − 40 = 260.
    drag(370, 120, -100, 500);
    EXPECT_EQ(box->LeftEx(), 0);
    EXPECT_EQ(box->TopEx(), 260);
    EXPECT_EQ(box->DragState(), TBoxDragState::Idle);
}

// Moving the box 71 px left puts its left edge at 29, 9 px from the plot's left side at 20, and
// nothing happens. At 28, 8 px away, it snaps to 20. The snap is then kept when the chart widens.
TEST_F(BoxToolTest, SnapsToThePlotLeftAtTheToleranceAndStaysThereAfterWidening)
{
    snapsOff();
    box->SetSnapToChartRect(true);
    mouse(TToolMouseEvent::meDown, 130, 120);
    mouse(TToolMouseEvent::meMove, 59, 120); // left 29: 9 px away
    EXPECT_EQ(box->LeftEx(), 29);
    mouse(TToolMouseEvent::meMove, 58, 120); // left 28: 8 px away
    EXPECT_EQ(box->LeftEx(), 20);
    EXPECT_EQ(box->ChartRectSnap(), snapLeft);
    mouse(TToolMouseEvent::meUp, 58, 120);
    paint();
    chart->resize(560, 300);
    paint();
    EXPECT_EQ(box->LeftEx(), 20);
}

// With the box snapped to the plot's right side, widening the chart to 500 moves that side to 480.
// The box follows it to 480 − 60 = 420, even though its anchors are left and top.
TEST_F(BoxToolTest, SnapToThePlotRightIsKeptAgainstFixedLeftAnchors)
{
    snapsOff();
    box->SetSnapToChartRect(true);
    box->SetAutoAnchors(false);
    box->SetAnchors(akLeft | akTop);
    drag(130, 120, 345, 120); // left 315, right 375: 5 px from the plot's right side
    ASSERT_EQ(box->LeftEx(), 320);
    ASSERT_EQ(box->ChartRectSnap(), snapRight);
    chart->resize(500, 300);
    paint();
    EXPECT_EQ(box->LeftEx(), 480 - 60);
}

// In a 400 × 300 chart, the box at 300, 220 keeps 40 px to the right and bottom of the plot. At
// 500 × 380 it therefore moves to 400, 300.
TEST_F(BoxToolTest, AnchorsAfterAChartResize)
{
    snapsOff();
    // Lower right quadrant with automatic anchors keeps its distance to right and bottom.
    place(300, 220, 60, 40);
    chart->resize(500, 380);
    paint();
    EXPECT_EQ(box->LeftEx(), 400);
    EXPECT_EQ(box->TopEx(), 300);

    // Both horizontal anchors keep the fraction of the free width.
    chart->resize(400, 300);
    paint();
    box->SetAutoAnchors(false);
    box->SetAnchors(akLeft | akRight | akTop);
    place(170, 100, 60, 40); // (170 - 20) / (360 - 60) = 0.5
    chart->resize(500, 300);
    paint();
    EXPECT_EQ(box->LeftEx(), 220); // 0.5 * (460 - 60) + 20
    EXPECT_EQ(box->TopEx(), 100);
}

// Dragging the left edge 60 px right would leave a width of 20. The 50 px minimum holds the width
// at 50 with the right edge at 180, so the left edge is 130. The corner drag of +61, +32 then
// gives 111 × 72.
TEST_F(BoxToolTest, SizingFromTheLeftStopsAtTheMinimumWithTheRightEdgeFixed)
{
    snapsOff();
    place(100, 100, 80, 40);
    box->SetConstraints({50, 0, 0, 0});
    drag(101, 120, 161, 120);
    EXPECT_EQ(box->Width(), 50);
    EXPECT_EQ(box->LeftEx(), 130);
    EXPECT_EQ(box->LeftEx() + box->Width(), 180);

    drag(179, 138, 240, 170); // bottom-right corner
    EXPECT_EQ(box->Width(), 111);
    EXPECT_EQ(box->Height(), 72);
}

// In these cases the first, second and fourth fields act as minimum width, maximum width and
// maximum height, and 0 means no limit. Neither side ever goes below 4 px.
TEST_F(BoxToolTest, SizeConstraintsAndTheFourPixelMinimum)
{
    struct Case {
        TSizeConstraints c;
        int w, h, expectW, expectH;
    };
    const Case cases[] = {
        {{}, 1, 2, 4, 4},
        {{}, 100, 3, 100, 4},
        {{0, 30, 0, 0}, 100, 50, 30, 50},
        {{10, 0, 0, 25}, 5, 40, 10, 25},
        {{0, 2, 0, 0}, 10, 10, 4, 10}, // a maximum below 4 still gives 4
    };
    for (const Case& c : cases) {
        box->SetConstraints(c.c);
        box->SetSize(c.w, c.h);
        EXPECT_EQ(box->Width(), c.expectW);
        EXPECT_EQ(box->Height(), c.expectH);
    }
}

// The click fires only when the right button comes up inside the box, and it reports the release
// point. A release with no right press before it fires nothing.
TEST_F(BoxToolTest, RightClickFiresOnlyWhenReleasedInside)
{
    int clicks = 0;
    box->OnRightClick = [&](TCustomBoxToolEx*, TShiftState, int x, int y) {
        ++clicks;
        EXPECT_EQ(x, 125);
        EXPECT_EQ(y, 115);
    };
    mouse(TToolMouseEvent::meDown, 120, 120, TMouseButton::mbRight);
    mouse(TToolMouseEvent::meUp, 300, 250, TMouseButton::mbRight);
    EXPECT_EQ(clicks, 0);
    mouse(TToolMouseEvent::meDown, 120, 120, TMouseButton::mbRight);
    mouse(TToolMouseEvent::meUp, 125, 115, TMouseButton::mbRight);
    EXPECT_EQ(clicks, 1);
    mouse(TToolMouseEvent::meUp, 125, 115, TMouseButton::mbRight); // nothing pending
    EXPECT_EQ(clicks, 1);
}

TEST_F(BoxToolTest, SnapsAgainstTheNeighbourBoxFromOutside)
{
    snapsOff();
    box->SetSnapToRect(true);
    // The neighbour rect is (200, 100)..(260, 140).
    box->SetSnapRect(TRect{200, 100, 260, 140});
    mouse(TToolMouseEvent::meDown, 130, 120);
    // The box's left edge lands 5 px from the neighbour's right side and snaps onto it. Its top
    // edge is 1 px off and lines up with the neighbour's top.
    mouse(TToolMouseEvent::meMove, 295, 121); // left 265, top 101
    EXPECT_EQ(box->LeftEx(), 260);
    EXPECT_EQ(box->TopEx(), 100);
    EXPECT_EQ(box->RectSnap(), snapRight | snapTop);
    mouse(TToolMouseEvent::meMove, 299, 121); // left 269: out of reach
    EXPECT_EQ(box->LeftEx(), 269);
    // A top of 57 puts the bottom edge 3 px above the neighbour, so it snaps there. A left of 205
    // is 5 px off and lines up with the neighbour's left side.
    mouse(TToolMouseEvent::meMove, 235, 77); // just above it: left 205, bottom 97
    EXPECT_EQ(box->TopEx(), 60);             // bottom on its top
    EXPECT_EQ(box->LeftEx(), 200);           // and lined up with its left side
    EXPECT_EQ(box->RectSnap(), snapLeft | snapTop);
    mouse(TToolMouseEvent::meUp, 235, 77);
}

// The box moves by the same amount as the snap point moves between paints. When the point reports
// another side, the box is mirrored across the point's x.
TEST_F(BoxToolTest, FollowsTheSnapPointAndMirrorsWhenItChangesSides)
{
    snapsOff();
    box->SetSnapToPoint(true);
    TSnapPoint point{90, 80, true, 0};
    box->OnGetSnapPoint = [&](TCustomBoxToolEx*, TSnapPoint& p) { p = point; };
    paint(); // first sight of the point: nothing to follow yet
    EXPECT_EQ(box->LeftEx(), 100);
    point.X += 10;
    point.Y += 5;
    paint();
    EXPECT_EQ(box->LeftEx(), 110);
    EXPECT_EQ(box->TopEx(), 105);
    point.Side = 2;
    paint();
    EXPECT_EQ(box->LeftEx(), 100 - (110 + 60 - 100)); // mirrored across x = 100
    EXPECT_EQ(box->TopEx(), 105);
}

// After a move of 10, 10, the hint gives the new position. A press at x 169 is on the right border
// of the box, now at 110..170, and an 11 px drag gives width 71.
TEST_F(BoxToolTest, DragHintsShowPositionAndSize)
{
    snapsOff();
    QString hint;
    mouse(TToolMouseEvent::meDown, 130, 120);
    mouse(TToolMouseEvent::meMove, 140, 130);
    TChartToolsEx::of(chart.get())->DispatchHint(140, 130, hint);
    EXPECT_EQ(hint,
              QString::fromUtf8("Горизонтальная позиция 110 px, вертикальная позиция 110 px"));
    mouse(TToolMouseEvent::meUp, 140, 130);
    paint();
    mouse(TToolMouseEvent::meDown, 169, 120);
    mouse(TToolMouseEvent::meMove, 180, 120);
    TChartToolsEx::of(chart.get())->DispatchHint(180, 120, hint);
    EXPECT_EQ(hint, QString::fromUtf8("Ширина 71 px, высота 40 px"));
    mouse(TToolMouseEvent::meUp, 180, 120);
}

TEST_F(BoxToolTest, BackgroundAndFrameTransparencyOnRenderedPixels)
{
    // Chart white; a red box. Inside pixel at (130, 120), frame pixel at (100, 120).
    struct Case {
        int transparency;
        bool pseudo;
        QRgb inside;
    };
    const Case cases[] = {
        {0, false, qRgb(255, 0, 0)},
        {50, false, qRgb(254, 127, 127)}, // real blending, white taken as 0xFEFEFE
        {50, true, qRgb(255, 128, 128)},  // faked against the chart colour
        {100, false, qRgb(255, 255, 255)},
    };
    // The frame is hidden first, so the pixel at x 100 shows only the background, and the pixel at
    // x 99, outside the box, must stay white.
    box->SetRectVisible(false);
    box->SetBgColor(rgbColor(255, 0, 0));
    for (const Case& c : cases) {
        box->SetBgTransparency(c.transparency);
        box->SetBgPseudoTrans(c.pseudo);
        const QImage image = chart->renderImage();
        EXPECT_EQ(image.pixel(130, 120) | 0xFF000000u, c.inside) << c.transparency << c.pseudo;
        EXPECT_EQ(image.pixel(99, 120) | 0xFF000000u, qRgb(255, 255, 255));
    }
    // With the background hidden, the 50 % blue frame over white covers columns 100..159. Column
    // 160 and the interior stay white.
    box->SetBgVisible(false);
    box->SetRectVisible(true);
    box->SetRectColor(rgbColor(0, 0, 255));
    box->SetRectTransparency(50);
    const QImage image = chart->renderImage();
    EXPECT_EQ(image.pixel(100, 120) | 0xFF000000u, qRgb(128, 128, 255));
    EXPECT_EQ(image.pixel(159, 120) | 0xFF000000u, qRgb(128, 128, 255));
    EXPECT_EQ(image.pixel(160, 120) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(130, 120) | 0xFF000000u, qRgb(255, 255, 255));
}

// RestoreDefaults brings back position, colour and snap settings, and sets a flag that the next
// paint after a resize clears. That paint places the box as restored and does not re-anchor it.
TEST_F(BoxToolTest, RestoredDefaultsComeBackWithOneRepaintAndNoReanchoring)
{
    box->SaveDefaults();
    box->SetLeftEx(200);
    box->SetBgColor(rgbColor(1, 2, 3));
    box->SetSnapToPoint(true);
    box->RestoreDefaults();
    EXPECT_EQ(box->LeftEx(), 100);
    EXPECT_EQ(box->BgColor(), clInfoBk);
    EXPECT_FALSE(box->SnapToPoint());
    EXPECT_TRUE(box->PositionRestored());
    EXPECT_TRUE(TChartToolsEx::of(chart.get())->AutoRepaint());
    chart->resize(600, 400);
    paint();
    EXPECT_FALSE(box->PositionRestored());
    EXPECT_EQ(box->LeftEx(), 100); // placed as restored, not re-anchored
}

// The copy has no parent chart and is read from the same section and key it was written under.
// This shows that position, size, anchors, colours and flags all round-trip.
TEST_F(BoxToolTest, SettingsRoundTripThroughTheSettingsStore)
{
    box->SetAutoAnchors(false);
    box->SetAnchors(akRight | akBottom);
    box->SetBgTransparency(30);
    box->SetRectColor(rgbColor(10, 20, 30));
    box->SetEnabledMove(false);
    IniFile ini;
    box->WriteSettings(ini, "Osc", "Box1");
    TBoxToolEx copy;
    copy.ReadSettings(ini, "Osc", "Box1");
    EXPECT_EQ(copy.LeftEx(), 100);
    EXPECT_EQ(copy.Width(), 60);
    EXPECT_EQ(copy.Anchors(), akRight | akBottom);
    EXPECT_EQ(copy.BgTransparency(), 30);
    EXPECT_EQ(copy.RectColor(), rgbColor(10, 20, 30));
    EXPECT_FALSE(copy.EnabledMove());
    EXPECT_FALSE(copy.AutoAnchors());
}

} // namespace
} // namespace rizud
