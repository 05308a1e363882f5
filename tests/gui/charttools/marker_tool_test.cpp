// The marker tool: axis binding, screen and signal attachment, dragging, hints, the icon and
// the remark label.
#include "qt_test_app.h"

#include "chart/chart_cursors.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/chart_helpers.h"
#include "charttools/chart_tools.h"
#include "charttools/marker_icon.h"
#include "charttools/marker_tool.h"
#include "numbers/eng_format.h"

#include <QImage>

#include <cmath>
#include <memory>

namespace rizud {
namespace {

// The 400 x 300 panel with 30 px margins leaves a 340 x 240 plot; the bottom axis spans 0 .. 10
// and the left -5 .. 5.
class MarkerToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = std::make_unique<ChartPanel>();
        chart->setPlotMargins(QMargins(30, 30, 30, 30));
        chart->resize(400, 300);
        chart->bottomAxis()->setMinMax(0, 10);
        chart->leftAxis()->setMinMax(-5, 5);
        marker = std::make_unique<TMarkerToolEx>();
        marker->SetPen(QPen(Qt::red));
        // Counts every OnChange call; tests reset changes before they measure.
        marker->OnChange = [this](TMarkerToolEx*) { ++changes; };
        marker->SetParentChart(chart.get());
        // One paint in SetUp lets the marker bind its axis and lay out its icon before any test
        // reads them.
        paint();
    }
    void TearDown() override
    {
        // The marker goes first, so it leaves a chart that is still alive.
        marker.reset();
        chart.reset();
    }
    QImage paint()
    {
        // The marker is asked to repaint, and the composed frame is returned, so pixel reads
        // include it.
        marker->Repaint();
        return chart->composeFrame();
    }
    bool mouse(TToolMouseEvent kind, int x, int y, TMouseButton b = TMouseButton::mbLeft)
    {
        // Whether the marker took it: the list tells the tools behind with ceMouseTaken
        // only, so ask the marker directly.
        bool handled = false;
        // The list is bypassed, with no modifier state, so only this marker sees the event.
        marker->MouseEvent(kind, b, handled, 0, x, y, 0);
        return handled;
    }
    ChartAxis* axis() const { return marker->Axis(); }
    QPoint iconCentre() const { return marker->IconRect().center(); }

    std::unique_ptr<ChartPanel> chart;
    std::unique_ptr<TMarkerToolEx> marker;
    int changes = 0;
};

TEST_F(MarkerToolTest, BindsTheNamedAxisOrFallsBackToTheBottomAxis)
{
    // This becomes "Custom Axis 0".
    chart->addCustomAxis();
    struct Case {
        const char* name;
        const char* bound;
    };
    const Case cases[] = {
        {"Left Axis", "Left Axis"},       {"Custom Axis 0", "Custom Axis 0"}, {"", "Bottom Axis"},
        {"Custom Axis 7", "Bottom Axis"}, {"left axis", "Bottom Axis"}, // names are matched exactly
    };
    for (const Case& c : cases) {
        // Each case starts from the top axis, so its name is always applied against the same
        // binding.
        marker->SetAxisName(QStringLiteral("Top Axis"));
        marker->SetAxisName(QString::fromLatin1(c.name));
        EXPECT_EQ(marker->AxisName(), QString::fromLatin1(c.bound)) << c.name;
        // AxisName reports the axis actually bound, so looking up that name yields the same
        // pointer.
        EXPECT_EQ(marker->Axis(), FindAxisByName(chart.get(), QString::fromLatin1(c.bound)));
    }

    // A marker that loses its custom axis goes back to the bottom axis.
    ChartAxis* custom = chart->axisAt(6);
    marker->SetAxisName(QStringLiteral("Custom Axis 0"));
    paint();
    chart->removeCustomAxis(custom);
    // The paint after removal is where the marker finds that its axis has gone.
    paint();
    EXPECT_EQ(marker->AxisName(), QStringLiteral("Bottom Axis"));
}

TEST_F(MarkerToolTest, FirstBindingAppliesInitPosAndRebindingInitRePos)
{
    auto fresh = std::make_unique<TMarkerToolEx>();
    // InitAxisPos places the marker on its first binding; InitRePos chooses the rule for later
    // bindings.
    fresh->SetInitAxisPos(0.25);
    fresh->SetInitRePos(TMarkerInitPos::mipValue);
    int changed = 0;
    fresh->OnChange = [&](TMarkerToolEx*) { ++changed; };
    fresh->SetParentChart(chart.get());
    paint();
    // On the bottom axis 0 .. 10, a relative position of 0.25 is 0 + 0.25 * 10 = 2.5, and OnChange
    // fires once.
    EXPECT_DOUBLE_EQ(fresh->Value(), 2.5);
    EXPECT_DOUBLE_EQ(fresh->RelativePos(), 0.25);
    EXPECT_EQ(changed, 1);

    // The left axis (-5 .. 5) holds 2.5: the value rule keeps it.
    fresh->SetAxisName(QStringLiteral("Left Axis"));
    paint();
    EXPECT_DOUBLE_EQ(fresh->Value(), 2.5);
    // The pixel comes from the left axis now, not the bottom axis.
    EXPECT_EQ(fresh->MarkerPixel(), chart->leftAxis()->calcPosValue(2.5));
    // A value beyond the new axis is clamped into it.
    chart->topAxis()->setMinMax(100, 200);
    fresh->SetAxisName(QStringLiteral("Top Axis"));
    paint();
    // The top axis runs 100 .. 200, so 2.5 lies below it and is clamped up to 100.
    EXPECT_DOUBLE_EQ(fresh->Value(), 100);
}

TEST_F(MarkerToolTest, ScreenMarkerKeepsItsPlaceSignalMarkerKeepsItsValue)
{
    struct Case {
        TMarkerAttach attach;
        TMarkerOptions options;
    };
    const Case cases[] = {
        {TMarkerAttach::maToScreen, 0},
        {TMarkerAttach::maToSignal, 0},
        {TMarkerAttach::maToSignal, moHideOutsideRect},
        {TMarkerAttach::maToSignal, moClipOutsideRect},
    };
    for (const Case& c : cases) {
        // attach * 10 + options gives each case a distinct trace label.
        SCOPED_TRACE(static_cast<int>(c.attach) * 10 + c.options);
        // The previous case scrolled the axis, so it is reset here.
        chart->bottomAxis()->setMinMax(0, 10);
        marker->SetAttach(c.attach);
        marker->SetOptions(c.options);
        marker->SetValue(2.5);
        paint();
        const QRect plot = chart->plotRect();
        // 2.5 is a quarter of 0 .. 10, so its pixel is a quarter of the way along the axis,
        // rounded.
        const int quarter =
            static_cast<int>(std::lround(axis()->startPixel() + 0.25 * axis()->pixelSize()));
        ASSERT_EQ(marker->MarkerPixel(), quarter);
        // The red pen shows in that column at the plot's middle height.
        EXPECT_EQ(paint().pixelColor(quarter, plot.center().y()), QColor(Qt::red));

        // Scroll by 3.75 units: 2.5 leaves the plot on the left.
        const int iconY = iconCentre().y();
        changes = 0;
        // The quarter point is now 3.75 + 0.25 * 10 = 6.25, and 2.5 falls left of the plot.
        chart->bottomAxis()->setMinMax(3.75, 13.75);
        paint();
        if (c.attach == TMarkerAttach::maToScreen) {
            // A screen marker keeps its pixel and takes the value read back from it, near 6.25,
            // with a single OnChange.
            EXPECT_EQ(marker->MarkerPixel(), quarter);
            EXPECT_DOUBLE_EQ(marker->Value(), axis()->calcPosPoint(quarter));
            EXPECT_NEAR(marker->Value(), 6.25, 0.05);
            EXPECT_EQ(changes, 1);
            continue;
        }
        // A signal marker keeps 2.5 without OnChange, so its pixel, computed from 2.5, lies left
        // of the plot.
        EXPECT_DOUBLE_EQ(marker->Value(), 2.5);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(marker->MarkerPixel(), axis()->calcPosValue(2.5));
        EXPECT_LT(marker->MarkerPixel(), plot.left());
        const bool hidden = c.options & moHideOutsideRect;
        // Only moHideOutsideRect hides the marker, and its icon rect is then empty.
        EXPECT_EQ(marker->Hidden(), hidden);
        EXPECT_EQ(marker->IconRect().isEmpty(), hidden);
        if (hidden) {
            // Nothing to grab where the icon was.
            EXPECT_FALSE(mouse(TToolMouseEvent::meDown, marker->MarkerPixel(), iconY));
        } else {
            // With moClipOutsideRect the icon is held at the plot's left edge; otherwise it
            // follows the marker out.
            const int expected =
                c.options & moClipOutsideRect ? plot.left() : marker->MarkerPixel();
            EXPECT_EQ(iconCentre().x(), expected);
        }
    }
}

TEST_F(MarkerToolTest, ValueSetAtRunTimeMovesTheMarkerWhateverTheAttach)
{
    for (TMarkerAttach attach : {TMarkerAttach::maToScreen, TMarkerAttach::maToSignal}) {
        marker->SetAttach(attach);
        // SetValue places a screen marker too, not only a signal one.
        marker->SetValue(6);
        paint();
        EXPECT_DOUBLE_EQ(marker->Value(), 6);
        EXPECT_EQ(marker->MarkerPixel(), axis()->calcPosValue(6));
        // And it stays on a series point's value when the chart is resized.
        chart->resize(500, 300);
        paint();
        EXPECT_EQ(marker->MarkerPixel(), axis()->calcPosValue(6));
        EXPECT_NEAR(marker->Value(), 6, 0.05);
        // The size is restored for the next attach kind.
        chart->resize(400, 300);
        paint();
    }
}

TEST_F(MarkerToolTest, DraggingFollowsThePointerStopsAtThePlotAndShowsTheValue)
{
    struct Case {
        const char* axisName;
        int cursor;
    };
    // A horizontal bottom axis shows crMarkerH while dragging, a vertical left axis crMarkerV.
    for (const Case& c : {Case{"Bottom Axis", crMarkerH}, Case{"Left Axis", crMarkerV}}) {
        SCOPED_TRACE(c.axisName);
        marker->SetAxisName(QString::fromLatin1(c.axisName));
        // moValueInRemark shows the value as the remark while dragging.
        marker->SetOptions(moValueInRemark);
        paint();
        // At value 1 a 30 px step towards larger values stays inside the plot on either axis.
        marker->SetValue(1);
        paint();
        const bool horizontal = axis()->horizontal();
        const QRect plot = chart->plotRect();
        QString events;
        marker->OnMoveStart = [&](TMarkerToolEx*) { events += 'S'; };
        marker->OnMove = [&](TMarkerToolEx*) { events += 'M'; };
        marker->OnMoveEnd = [&](TMarkerToolEx*) { events += 'E'; };

        // Grabbed 2 px off the line: the line keeps that distance from the pointer.
        const QPoint grip = iconCentre() + QPoint(horizontal ? 2 : 0, horizontal ? 0 : 2);
        const int start = marker->MarkerPixel();
        // Pressing on the icon takes the mouse, sets the axis's cursor and captures the pointer.
        ASSERT_TRUE(mouse(TToolMouseEvent::meDown, grip.x(), grip.y()));
        EXPECT_EQ(chart->chartCursor(), c.cursor);
        EXPECT_TRUE(chart->mouseCaptured());
        // Towards larger values: right, or up.
        const QPoint step = horizontal ? QPoint(30, 0) : QPoint(0, -30);
        const int moved = start + (horizontal ? 30 : -30);
        EXPECT_TRUE(mouse(TToolMouseEvent::meMove, grip.x() + step.x(), grip.y() + step.y()));
        // The 2 px grip offset is kept, so the line moves exactly as far as the pointer, 30 px.
        EXPECT_EQ(marker->MarkerPixel(), moved);
        EXPECT_DOUBLE_EQ(marker->Value(), axis()->calcPosPoint(moved));
        paint();
        EXPECT_FALSE(marker->RemarkRect().isEmpty());
        // The remark reads the value with that number pattern.
        EXPECT_EQ(marker->Remark().toStdString(),
                  formatNumberPattern(marker->Value(), "#,##0.###"));

        // Far beyond the plot: stops at its edge, the axis's end value.
        EXPECT_TRUE(
            mouse(TToolMouseEvent::meMove, grip.x() + 100 * step.x(), grip.y() + 100 * step.y()));
        EXPECT_EQ(marker->MarkerPixel(), horizontal ? plot.right() : plot.top());
        EXPECT_DOUBLE_EQ(marker->Value(), axis()->maximum());
        // The release point does not matter: a drag was under way, so the release is taken and
        // ends it.
        EXPECT_TRUE(mouse(TToolMouseEvent::meUp, 0, 0));
        EXPECT_FALSE(chart->mouseCaptured());
        EXPECT_FALSE(marker->Dragging());
        paint();
        EXPECT_TRUE(marker->RemarkRect().isEmpty()); // the value label goes with the drag
        // One start, one move per meMove (two), one end at release.
        EXPECT_EQ(events, QStringLiteral("SMME"));
        // The value stays where it was dropped.
        EXPECT_DOUBLE_EQ(marker->Value(), axis()->maximum());
    }

    // A disabled marker refuses a press even on its icon.
    marker->SetEnabled(false);
    EXPECT_FALSE(mouse(TToolMouseEvent::meDown, iconCentre().x(), iconCentre().y()));
    EXPECT_FALSE(marker->Dragging());
}

TEST_F(MarkerToolTest, HintNamesTheRemarkWhileTheLabelIsNotDrawn)
{
    struct Case {
        const char* hint;
        const char* remark;
        bool remarkVisible;
        bool hideInHint;
        const char* expected; // nullptr: the marker gives no hint
    };
    // The remark is added in brackets only while its label is not drawn and RemarkHideInHint is
    // on; an empty hint gives the remark alone, and with both empty the marker leaves the hint
    // alone.
    const Case cases[] = {
        {"M1", "2,5 мс", false, true, "M1 (2,5 мс)"},
        {"M1", "2,5 мс", true, true, "M1"},
        {"M1", "2,5 мс", false, false, "M1"},
        {"", "2,5 мс", false, true, "2,5 мс"},
        {"M1", "", false, true, "M1"},
        {"", "", false, true, nullptr},
    };
    for (const Case& c : cases) {
        marker->SetHint(QString::fromUtf8(c.hint));
        marker->SetRemark(QString::fromUtf8(c.remark));
        marker->SetRemarkVisible(c.remarkVisible);
        marker->SetRemarkHideInHint(c.hideInHint);
        paint();
        // The hint starts as the chart's text, so unchanged text shows the marker left it.
        QString hint = QStringLiteral("chart");
        bool handled = false;
        marker->GetHint(iconCentre().x(), iconCentre().y(), handled, hint);
        EXPECT_EQ(handled, c.expected != nullptr) << c.hint << "|" << c.remark;
        EXPECT_EQ(hint, c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("chart"));
        // Away from the icon the chart keeps its own hint.
        hint = QStringLiteral("chart");
        handled = false;
        // 40 px off on both axes misses the icon.
        marker->GetHint(iconCentre().x() + 40, iconCentre().y() + 40, handled, hint);
        EXPECT_FALSE(handled);
    }
}

TEST_F(MarkerToolTest, RightClickAndDoubleClickOnTheIconOnly)
{
    QPoint clicked(-1, -1);
    int doubles = 0;
    const QPoint icon = iconCentre();
    struct Case {
        QPoint press, release;
        bool assigned;
        bool fires;
    };
    const Case cases[] = {
        {icon, icon, true, true},
        {icon, icon + QPoint(0, 60), true, false}, // released away from the icon
        {icon + QPoint(0, 60), icon, true, false}, // pressed away from it
        {icon, icon, false, false},                // nobody listens: left to the chart
    };
    for (const Case& c : cases) {
        clicked = QPoint(-1, -1);
        // Reset for each case, so the last case runs with no listener.
        marker->OnRightClick = nullptr;
        if (c.assigned)
            marker->OnRightClick = [&](TMarkerToolEx*, TShiftState, int x, int y) {
                clicked = QPoint(x, y);
            };
        // Only the release decides; what the press returns is not checked.
        mouse(TToolMouseEvent::meDown, c.press.x(), c.press.y(), TMouseButton::mbRight);
        EXPECT_EQ(mouse(TToolMouseEvent::meUp, c.release.x(), c.release.y(), TMouseButton::mbRight),
                  c.fires);
        // The handler receives the release coordinates.
        EXPECT_EQ(clicked, c.fires ? c.release : QPoint(-1, -1));
        // The right button never starts a drag.
        EXPECT_FALSE(marker->Dragging());
    }
    marker->OnDblClick = [&](TMarkerToolEx*) { ++doubles; };
    EXPECT_TRUE(mouse(TToolMouseEvent::meDblClick, icon.x(), icon.y()));
    // A double click away from the icon is refused and not counted.
    EXPECT_FALSE(mouse(TToolMouseEvent::meDblClick, icon.x(), icon.y() + 60));
    EXPECT_EQ(doubles, 1);
}

TEST(MarkerIcon, TrianglesNarrowTowardsTheApexAndSymbolsContrast)
{
    // 15 x 8 pointing down: column k from either end reaches round(8 k / 7.5) rows.
    const QImage down =
        BuildMarkerIcon(TMarkerShape::msTriangleBottom, 15, 8, rgbColor(255, 0, 0), ' ');
    for (int col = 0; col < 15; ++col) {
        // k counts columns from the nearer end, starting at 1: column 0 gives round(8 / 7.5) = 1
        // row, column 7 gives round(8.53) = 9, capped at 8.
        const int k = std::min(col, 14 - col) + 1;
        const int reach = std::min(8, static_cast<int>(std::lround(8.0 * k / 7.5)));
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(qAlpha(down.pixel(col, row)) != 0, row < reach) << col << "," << row;
    }
    // Turned shapes put the apex on the other sides.
    const QImage up = BuildMarkerIcon(TMarkerShape::msTriangleTop, 15, 8, rgbColor(255, 0, 0), ' ');
    const QImage right =
        BuildMarkerIcon(TMarkerShape::msTriangleRight, 8, 15, rgbColor(255, 0, 0), ' ');
    for (int i = 0; i < 8; ++i) {
        // up is down flipped top to bottom, and right lays down's first column along its top row.
        EXPECT_EQ(up.pixel(0, 7 - i), down.pixel(0, i));
        EXPECT_EQ(right.pixel(i, 0), down.pixel(0, i));
    }
    // The bottom row of the middle column, where down's apex lies, is drawn in the pen colour.
    EXPECT_EQ(QColor::fromRgba(down.pixel(7, 7)), QColor(Qt::red));

    // A digit on a bright pen is dark grey, on a dark pen light grey.
    struct Case {
        TColor pen;
        int grey;
    };
    // Brightness 170 gives max(170 - 192, 0), brightness 40 gives 40 + 192.
    for (const Case& c : {Case{rgbColor(255, 255, 0), 0}, Case{rgbColor(0, 0, 120), 232}}) {
        const QImage icon = BuildMarkerIcon(TMarkerShape::msRectangle, 15, 8, c.pen, 'A');
        // In the bare glyph, the black pixels are the strokes.
        const QImage glyph = MarkerSymbolBitmap('A');
        int strokes = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                strokes += QColor::fromRgba(icon.pixel(x, y)) == QColor(c.grey, c.grey, c.grey);
        int glyphStrokes = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                glyphStrokes += (glyph.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_GT(glyphStrokes, 0);
        // Each stroke appears once in the icon in that grey, so the counts match.
        EXPECT_EQ(strokes, glyphStrokes);
    }
}

TEST_F(MarkerToolTest, IconSettersKeepTheShapeSensible)
{
    marker->SetIconSymbol('7');
    marker->SetIconSymbol('G');
    EXPECT_EQ(marker->IconSymbol(), QChar('7'));
    marker->SetIconSymbol('a');
    // '7' is a digit and stays set; 'G' and 'a' are refused, so the symbol stays '7'.
    EXPECT_EQ(marker->IconSymbol(), QChar('7'));

    // Standing icons turned to a flat shape swap their sides.
    marker->SetIconShape(TMarkerShape::msRectangle);
    marker->SetIconWidth(6);
    marker->SetIconHeight(12);
    // The standing 6 x 12 rectangle, turned to a flat triangle, becomes 12 x 6.
    marker->SetIconShape(TMarkerShape::msTriangleTop);
    EXPECT_EQ(marker->IconWidth(), 12);
    EXPECT_EQ(marker->IconHeight(), 6);

    // Auto points into the plot from whichever edge holds the icon.
    struct Case {
        const char* axisName;
        TMarkerLayoutAxis layout;
        TMarkerShape shape;
    };
    const Case cases[] = {
        {"Bottom Axis", TMarkerLayoutAxis::mlaOtherSide, TMarkerShape::msTriangleBottom},
        {"Bottom Axis", TMarkerLayoutAxis::mlaOnAxis, TMarkerShape::msTriangleTop},
        {"Left Axis", TMarkerLayoutAxis::mlaOtherSide, TMarkerShape::msTriangleLeft},
        {"Left Axis", TMarkerLayoutAxis::mlaOnAxis, TMarkerShape::msTriangleRight},
    };
    marker->SetIconShape(TMarkerShape::msTriangleAuto);
    for (const Case& c : cases) {
        marker->SetAxisName(QString::fromLatin1(c.axisName));
        marker->SetIconLayoutAxis(c.layout);
        paint();
        EXPECT_EQ(marker->EffectiveShape(), c.shape) << c.axisName;
        const QRect plot = chart->plotRect();
        const QRect icon = marker->IconRect();
        // Outside the plot, at the edge the layout names, longer side along that edge.
        int gap = -1;
        switch (c.shape) {
        case TMarkerShape::msTriangleBottom:
            gap = plot.top() - icon.bottom();
            break;
        case TMarkerShape::msTriangleTop:
            gap = icon.top() - plot.bottom();
            break;
        case TMarkerShape::msTriangleLeft:
            gap = icon.left() - plot.right();
            break;
        default:
            gap = plot.left() - icon.right();
            break;
        }
        // QRect edges are inclusive, so a gap of 1 means the icon's last row or column touches the
        // plot's first one without overlapping it.
        EXPECT_EQ(gap, 1);
        const bool flat =
            c.shape == TMarkerShape::msTriangleTop || c.shape == TMarkerShape::msTriangleBottom;
        EXPECT_EQ(icon.width() > icon.height(), flat);
    }
}

TEST_F(MarkerToolTest, RemarkSitsBesideTheLineFacingThePlotCentre)
{
    marker->SetRemark(QStringLiteral("M2"));
    marker->SetRemarkVisible(true);
    struct Case {
        double value;
        TRemarkLayout layout;
        TRemarkPosition position;
    };
    // On 0 .. 10, 2 lies left of the plot's centre and 8 right of it.
    const Case cases[] = {
        {2, TRemarkLayout::rlInline, TRemarkPosition::rpOtherSide},
        {8, TRemarkLayout::rlInline, TRemarkPosition::rpNearMarker},
        {2, TRemarkLayout::rlAcross, TRemarkPosition::rpNearMarker},
        {8, TRemarkLayout::rlAcross, TRemarkPosition::rpOtherSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value * 10 + static_cast<int>(c.layout) * 2 + static_cast<int>(c.position));
        marker->SetValue(c.value);
        marker->SetRemarkLayout(c.layout);
        marker->SetRemarkPosition(c.position);
        paint();
        const QRect plot = chart->plotRect();
        const QRect r = marker->RemarkRect();
        const int x = marker->MarkerPixel();
        ASSERT_FALSE(r.isEmpty());
        // The label sits on the side of the line that faces the plot's centre.
        if (x > plot.center().x())
            EXPECT_LT(r.right(), x);
        else
            EXPECT_GT(r.left(), x);
        // The icon is above the plot: "near" is the top end, the other side the bottom.
        const bool nearTop = c.position == TRemarkPosition::rpNearMarker;
        if (c.layout == TRemarkLayout::rlInline) {
            EXPECT_GT(r.height(), r.width()); // turned along the vertical line
            EXPECT_TRUE(plot.contains(r));
            // Inline labels run along the line inside the plot, within 3 px of the chosen end.
            EXPECT_LT(nearTop ? r.top() - plot.top() : plot.bottom() - r.bottom(), 3);
        } else {
            EXPECT_GT(r.width(), r.height());
            // A band outside the plot, as the icon is.
            if (nearTop)
                EXPECT_EQ(r.bottom(), plot.top() - 1);
            else
                EXPECT_EQ(r.top(), plot.bottom() + 1);
        }
    }
}

TEST_F(MarkerToolTest, TranslucentRemarkMixesWithTheChart)
{
    marker->SetRemark(QStringLiteral("M2"));
    marker->SetRemarkVisible(true);
    marker->SetRemarkBrushColor(rgbColor(0, 0, 255));
    marker->SetValue(2);
    // 0 draws the brush opaque; 50 mixes it with what lies beneath.
    for (int transparency : {0, 50}) {
        marker->SetRemarkTransparency(transparency);
        const QImage frame = paint();
        const QRect r = marker->RemarkRect();
        // A corner inside the outline, clear of the text.
        const QColor c = frame.pixelColor(r.left() + 1, r.top() + 1);
        if (transparency == 0) {
            // Opaque: exactly the brush's blue.
            EXPECT_EQ(c, QColor(0, 0, 255));
        } else {
            EXPECT_GT(c.red(), 64); // the white chart shows through
            EXPECT_LT(c.red(), 192);
            EXPECT_GT(c.blue(), 192);
        }
    }
}

TEST(MarkerCursors, RegisteredByNumberAndName)
{
    // Constructing a marker registers the marker cursors.
    TMarkerToolEx marker; // registers the pictures
    for (int id : {crMarkerV, crMarkerH})
        EXPECT_TRUE(chartCursorRegistered(id));
    // Looking up by name yields the same picture as looking up by number.
    EXPECT_EQ(chartCursorNamed(QStringLiteral("MARKERH")).pixmap().toImage(),
              chartCursorFor(crMarkerH).pixmap().toImage());
    EXPECT_NE(chartCursorFor(crMarkerV).pixmap().toImage(),
              chartCursorFor(crMarkerH).pixmap().toImage());
    // "NONE" gives a blank cursor.
    EXPECT_EQ(chartCursorNamed(QStringLiteral("NONE")).shape(), Qt::BlankCursor);
}

} // namespace
} // namespace rizud
