// The selection tool on a chart with its navigation bar: the pure rules, the edge cases of
// dragging, keys and painting, and the three clipboard copies.

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/chart_tools.h"
#include "charttools/selected_tool.h"
#include "charttools/selection_rules.h"
#include "navbar/scroll_control_bar.h"
#include "qt_test_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QXmlStreamReader>

#include <cstring>
#include <vector>

namespace rizud {
namespace {

using namespace selection;

TEST(SelectionRules, HandlesHangBelowThePlotAndOnlyForEndsInView)
{
    // Read against the cases below, the four edges are left 50, top 10, right 450 and bottom 300:
    // x 40 and 455 fall outside the sides, and y 300 is the plot's bottom.
    const PlotEdges plot{50, 10, 450, 300};
    struct Case {
        int left, right, x, y;
        Handle expected;
    };
    // Each case is left end, right end, pointer x and y, and the handle expected. Handles answer
    // only for y from the bottom (300) to 309. For the left end at 100 they answer for x from 99
    // to 107, and for the right end at 200 from 193 to 201. When the ends are only 4 px apart, the
    // shared point 102 goes to the right handle.
    const std::vector<Case> cases = {
        {100, 200, 100, 305, Handle::Left},
        {100, 200, 99, 300, Handle::Left},
        {100, 200, 107, 309, Handle::Left},
        {100, 200, 108, 305, Handle::None},
        {100, 200, 100, 299, Handle::None},
        {100, 200, 100, 310, Handle::None},
        {100, 200, 200, 305, Handle::Right},
        {100, 200, 193, 305, Handle::Right},
        {100, 200, 201, 305, Handle::Right},
        {100, 104, 102, 305, Handle::Right},
        // An end outside the plot has no handle.
        {40, 200, 40, 305, Handle::None},
        {100, 460, 455, 305, Handle::None},
    };
    // The streamed text names the failing case, since one loop runs them all.
    for (const Case& c : cases)
        EXPECT_EQ(hitTest(c.left, c.right, plot, c.x, c.y), c.expected)
            << c.left << ".." << c.right << " at " << c.x << "," << c.y;
}

TEST(SelectionRules, ADraggedEndSwapsWithTheOtherAndStaysInTheLimits)
{
    // Dragging the moving right end of 100..200 to 60 carries it past the left end. The ends come
    // back ordered as 60..100, and the moving end becomes the left one. The last two arguments are
    // the limits 50 and 450.
    Ends e = dragTo({100, 200, Moving::Right}, 60, 50, 450);
    EXPECT_EQ(e.left, 60);
    EXPECT_EQ(e.right, 100);
    EXPECT_EQ(e.moving, Moving::Left);
    // Dragged to 500, the moving end is held at the upper limit 450 and passes the other end
    // again. The result is 100..450 with the right end moving.
    e = dragTo(e, 500, 50, 450);
    EXPECT_EQ(e.left, 100);
    EXPECT_EQ(e.right, 450);
    EXPECT_EQ(e.moving, Moving::Right);
}

TEST(SelectionRules, KeysStepByAHundredthOfTheViewAndNeverCrossTheEnds)
{
    // The step is a hundredth of the axis span: (10 - 0) / 100 = 0.1. Shift moves the left end and
    // Ctrl the right one. Select all takes the limits 0..20, and select screen takes the axis
    // 0..10.
    KeyInput in;
    in.selection = {2, 5};
    in.axis = {0, 10};
    in.limits = {0, 20};
    in.hasSelection = true;
    struct Case {
        TShortCut key;
        Range selection;
        bool acts;
        Range expected;
    };
    // In the last two cases the step would cross the ends: 4.95 + 0.1 = 5.05 lies past the right
    // end 5, and 2.05 - 0.1 = 1.95 lies before the left end 2. keyRange then reports that it did
    // not act.
    const std::vector<Case> cases = {
        {kShiftLeft, {2, 5}, true, {1.9, 5}},
        {kShiftRight, {2, 5}, true, {2.1, 5}},
        {kCtrlRight, {2, 5}, true, {2, 5.1}},
        {kCtrlLeft, {2, 5}, true, {2, 4.9}},
        {kSelectAll, {2, 5}, true, {0, 20}},
        {kSelectScreen, {2, 5}, true, {0, 10}},
        // The left end at the limit stays there (and so nothing changes).
        {kShiftLeft, {0, 5}, true, {0, 5}},
        // The left end pushed onto the right one does nothing.
        {kShiftRight, {4.95, 5}, false, {}},
        {kCtrlLeft, {2, 2.05}, false, {}},
    };
    // One KeyInput serves every case, with only the selection replaced each time. The output range
    // is checked only when the key acts.
    for (const Case& c : cases) {
        in.selection = c.selection;
        Range out;
        ASSERT_EQ(keyRange(c.key, in, out), c.acts) << c.key;
        if (c.acts) {
            EXPECT_NEAR(out.start, c.expected.start, 1e-12) << c.key;
            EXPECT_NEAR(out.end, c.expected.end, 1e-12) << c.key;
        }
    }
    // Without a selection only the two select keys act; a zero view span stops every key.
    in.hasSelection = false;
    Range out;
    EXPECT_FALSE(keyRange(kCtrlRight, in, out));
    EXPECT_TRUE(keyRange(kSelectAll, in, out));
    // An axis from 3 to 3 has a zero span, so even select all is refused.
    in.axis = {3, 3};
    EXPECT_FALSE(keyRange(kSelectAll, in, out));
}

TEST(SelectionRules, PictureWidthKeepsTheSelectionsScaleUnlessAllowed)
{
    // chart 500, plot 400: a selection of 200 px keeps its scale in a 300 px picture.
    EXPECT_EQ(exportWidth(100, 300, 400, 500, false, true), 300);
    // The width follows chart minus plot plus selection pixels, 500 - 400 + 200 = 300, unless the
    // fifth argument is true; then the picture takes the chart's full 500.
    EXPECT_EQ(exportWidth(100, 300, 400, 500, true, true), 500);
    // A 402 px selection would give 502, which comes back as 500. With the last flag false in the
    // next row, 600 px gives 700 unchanged.
    EXPECT_EQ(exportWidth(100, 502, 400, 500, false, true), 500);
    EXPECT_EQ(exportWidth(0, 600, 400, 500, false, false), 700);
    EXPECT_EQ(exportWidth(100, 498, 400, 500, false, false), 500); // within 2 px
    int a = 0, b = 0;
    // Columns 10..40 lie wholly left of the plot's left edge 50, so there is no strip. Columns
    // 10..60 are cut to 50..60.
    EXPECT_FALSE(stripColumns(10, 40, {50, 10, 450, 300}, a, b));
    ASSERT_TRUE(stripColumns(10, 60, {50, 10, 450, 300}, a, b));
    EXPECT_EQ(a, 50);
    EXPECT_EQ(b, 60);
}

// The series has 101 points, x from 0 to 10 in steps of 0.1, with y rising 0..9 and falling back
// every ten points. The range is 0..10, so the view starts as the whole series. events keeps the
// order in which the two callbacks fire.
struct SelectionFixture : ::testing::Test {
    QWidget window;
    ChartPanel* chart = new ChartPanel(&window);
    TChartScrollControlBar* bar = new TChartScrollControlBar(&window);
    TSelectedToolEx* stx = new TSelectedToolEx(&window);
    std::vector<std::string> events;
    QRect plot;

    void SetUp() override
    {
        window.resize(500, 340);
        chart->setGeometry(0, 0, 500, 320);
        bar->setGeometry(0, 320, 500, 18);
        ChartSeries* s = chart->addSeries();
        std::vector<double> x, y;
        for (int i = 0; i <= 100; ++i) {
            x.push_back(i * 0.1);
            y.push_back(i % 10);
        }
        s->setData(x, y);
        bar->SetChart(chart);
        bar->SetRange(WindowMode::Centre, 0, 10);
        stx->SetParentChart(chart);
        bar->SetSelected(stx);
        bar->SetDataPresent(true);
        stx->OnChange = [this] { events.push_back("change"); };
        stx->OnChangeSelected = [this] { events.push_back("selected"); };
        window.show();
        chart->updateLayout();
        plot = chart->plotRect();
    }
    // px and value convert between axis values and chart pixels through the bottom axis, so
    // expected ends can be written in either unit.
    int px(double value) const { return chart->bottomAxis()->calcPosValue(value); }
    double value(int pixel) const { return chart->bottomAxis()->calcPosPoint(pixel); }
    // The move is split into five steps so the tool sees intermediate moves as well as the
    // release.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(chart, Qt::LeftButton, mods, from);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(chart, from + (to - from) * i / steps);
        QTest::mouseRelease(chart, Qt::LeftButton, mods, to);
    }
    // The pixel of the finished chart image with its tools.
    QRgb pixel(int x, int y) { return chart->composeFrame().pixel(x, y); }
    // The point lies 2 px inside the chosen end and 4 px below the plot, within the hit zone that
    // hitTest accepts for that handle.
    QPoint handle(bool left) const
    {
        return {left ? px(stx->SelStart()) + 2 : px(stx->SelEnd()) - 2, plot.bottom() + 4};
    }
};

TEST_F(SelectionFixture, AClickOrAShortMoveMakesNoSelectionAndADragDoes)
{
    const int y = plot.center().y();
    // A plain click and a 4 px drag both leave no selection and fire neither callback.
    QTest::mouseClick(chart, Qt::LeftButton, {}, {150, y});
    drag({150, y}, {154, y});
    EXPECT_FALSE(stx->HasSelection());
    EXPECT_TRUE(events.empty());

    drag({150, y}, {250, y});
    ASSERT_TRUE(stx->HasSelection());
    EXPECT_NEAR(stx->SelStart(), value(150), 1e-9);
    EXPECT_NEAR(stx->SelEnd(), value(250), 1e-9);
    // A real drag reports the selected change first and the general change after it.
    EXPECT_EQ(events, (std::vector<std::string>{"selected", "change"}));
    // The band tints the plot between the ends, not beside them.
    EXPECT_NE(pixel(200, y), pixel(100, y));
    EXPECT_EQ(pixel(120, y), pixel(100, y));

    // Dragged back over the start, the ends swap and stay ordered.
    drag({260, y}, {200, y});
    // The leftward drag from 200 to 120 alone gives the final ends, stored with start below end.
    drag({200, y}, {120, y});
    EXPECT_NEAR(stx->SelStart(), value(120), 1e-9);
    EXPECT_NEAR(stx->SelEnd(), value(200), 1e-9);
}

TEST_F(SelectionFixture, HandlesMoveTheEndsSwapPastEachOtherAndANarrowResultClears)
{
    stx->SetSelection(true, 3, 6);
    const double left = stx->SelStart();
    // The right handle dragged past the left end becomes the left end.
    const QPoint grip = handle(false);
    // Pressing 2 px inside the right end and ending 2 px left of 1.5 puts that end at 1.5, past
    // the left end 3. The ends swap, so the old left end becomes the right one. The 0.03 tolerance
    // allows for pixel rounding.
    drag(grip, {px(1.5) - 2, grip.y()});
    EXPECT_TRUE(stx->HasSelection());
    EXPECT_NEAR(stx->SelStart(), 1.5, 0.03);
    EXPECT_NEAR(stx->SelEnd(), left, 0.03);
    EXPECT_LE(stx->SelStart(), stx->SelEnd());
    // A zero drag state after the release means no end is still held.
    EXPECT_EQ(stx->DragState(), 0);

    // Ending less than 5 pixels from the other end clears the selection.
    events.clear();
    const QPoint right = handle(false);
    // The end moves by the mouse delta from the grip, so it lands at px(start) + 3. That is less
    // than 5 px from the other end, which clears the selection.
    drag(right, {px(stx->SelStart()) + 3 - 2, right.y()});
    EXPECT_FALSE(stx->HasSelection());
    EXPECT_EQ(events, (std::vector<std::string>{"selected", "selected", "change", "change"}));
}

TEST_F(SelectionFixture, SelectAllFiresSelectedThenChangeAndAgainOnlyChange)
{
    bar->setFocus();
    // Select all takes the whole range 0..10. A second press changes nothing in the ends, so only
    // the general change fires.
    QTest::keyClick(bar, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(events, (std::vector<std::string>{"selected", "change"}));
    EXPECT_DOUBLE_EQ(stx->SelStart(), 0);
    EXPECT_DOUBLE_EQ(stx->SelEnd(), 10);
    events.clear();
    QTest::keyClick(bar, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));

    // At the limit Shift+Left keeps the left end; Shift+Ctrl+D clears.
    events.clear();
    QTest::keyClick(bar, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(stx->SelStart(), 0);
    QTest::keyClick(bar, Qt::Key_Right, Qt::ShiftModifier);
    // Shift+Right moves the left end by a hundredth of the 0..10 view, giving 0.1. Ctrl+Left takes
    // the right end from 10 down to 9.9.
    EXPECT_NEAR(stx->SelStart(), 0.1, 1e-12);
    QTest::keyClick(bar, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(stx->SelEnd(), 9.9, 1e-12);
    QTest::keyClick(bar, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(stx->HasSelection());
    // Shift+Ctrl+A selects the screen.
    bar->ZoomIn();
    QTest::keyClick(bar, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(stx->SelStart(), chart->bottomAxis()->minimum());
    EXPECT_DOUBLE_EQ(stx->SelEnd(), chart->bottomAxis()->maximum());
}

TEST_F(SelectionFixture, AnEndOutOfViewHasNoHandleAndABandOutOfViewDrawsNothing)
{
    stx->SetSelection(true, 2, 8);
    bar->ZoomIn(); // 2.5 .. 7.5: both ends out of view
    // This image is the same frame painted with the tool hidden, so any pixel that differs in the
    // shown frame comes from the tool.
    const QImage clean = [&] {
        stx->SetVisible(false);
        QImage image = chart->composeFrame().copy();
        stx->SetVisible(true);
        return image;
    }();
    const QImage shown = chart->composeFrame().copy();
    // No border line and no handle at either hidden end.
    for (const int x : {plot.left(), plot.right()})
        for (int y = plot.top() + 2; y <= plot.bottom() + 6; ++y)
            if (y < plot.bottom() - 1 || y > plot.bottom())
                EXPECT_EQ(qGray(shown.pixel(x, y)) < 100, qGray(clean.pixel(x, y)) < 100)
                    << x << "," << y;
    bool hint = false;
    QString text;
    // The point sits where the right handle would hang if the end at 8 were in view; with that end
    // out of view there is no hint.
    stx->GetHint(plot.right() - 2, plot.bottom() + 4, hint, text);
    EXPECT_FALSE(hint);
    // A press there grabs nothing; it starts no drag of an end.
    QTest::mousePress(chart, Qt::LeftButton, {}, {plot.right() - 2, plot.bottom() + 4});
    EXPECT_EQ(stx->DragState(), 0);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, {plot.right() - 2, plot.bottom() + 4});
    EXPECT_DOUBLE_EQ(stx->SelEnd(), 8);

    // Wholly out of view: nothing is drawn.
    bar->ScrollToEnd();
    stx->SetSelection(false, 0.5, 1.0);
    stx->SetVisible(false);
    const QImage bare = chart->composeFrame().copy();
    stx->SetVisible(true);
    EXPECT_EQ(chart->composeFrame(), bare);
}

TEST_F(SelectionFixture, ADisabledToolStillPaintsAndHintsButIgnoresThePress)
{
    stx->SetSelection(true, 3, 6);
    // Without data the tool is disabled, yet it still tints the band and answers hints for its
    // handle.
    bar->SetDataPresent(false);
    EXPECT_FALSE(stx->Enabled());
    const int y = plot.center().y();
    EXPECT_NE(pixel(px(4.5), y), pixel(px(1), y));
    bool hint = false;
    QString text;
    stx->GetHint(handle(true).x(), handle(true).y(), hint, text);
    EXPECT_TRUE(hint);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Переместить левую границу выделенной области (")))
        << text.toStdString();
    // Neither a handle drag nor a drag in the plot changes the ends of a disabled tool.
    drag(handle(true), {px(1), handle(true).y()});
    EXPECT_DOUBLE_EQ(stx->SelStart(), 3);
    // And a drag in the plot selects nothing new.
    drag({px(7), y}, {px(9), y});
    EXPECT_DOUBLE_EQ(stx->SelEnd(), 6);
}

TEST_F(SelectionFixture, CopiesTakeTheSelectedStretchWithoutRepaintingTheScreen)
{
    // The selection 2..4 is a fifth of the 0..10 view, so its pixel width is px(4) - px(2).
    stx->SetSelection(true, 2, 4); // 2 / 10 of the plot
    const double min = chart->bottomAxis()->minimum();
    const double max = chart->bottomAxis()->maximum();
    // Every paint of the screen during a copy shows the view as it was.
    struct PaintWatch : QObject {
        ChartPanel* chart;
        std::vector<double> minima;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                minima.push_back(chart->bottomAxis()->minimum());
            return false;
        }
    } watch;
    watch.chart = chart;
    chart->installEventFilter(&watch);
    // Pending paints are flushed first and then forgotten, so only paints during the copies are
    // recorded.
    QApplication::processEvents();
    watch.minima.clear();

    const QRect rect = stx->GetExportRect();
    EXPECT_EQ(rect.height(), chart->height());
    // Export width follows the exportWidth rule: chart width minus plot width plus the selection's
    // pixels, at full chart height.
    EXPECT_EQ(rect.width(), chart->width() + (px(4) - px(2)) - plot.width());
    stx->CopyAsBitmap();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), rect.size());
    // The bitmap copy puts only an image on the clipboard, with no EMF data.
    EXPECT_FALSE(mime->hasFormat(QStringLiteral("image/x-emf")));

    stx->CopyAsMetafile();
    mime = QGuiApplication::clipboard()->mimeData();
    const QByteArray emf = mime->data(QStringLiteral("image/x-emf"));
    // An EMF header record takes at least 88 bytes. Its record type is at offset 0, the " EMF"
    // signature at offset 40, and the file's total byte count at offset 48.
    ASSERT_GE(emf.size(), 88);
    uint32_t type = 0, bytes = 0;
    std::memcpy(&type, emf.constData(), 4);
    std::memcpy(&bytes, emf.constData() + 48, 4);
    EXPECT_EQ(type, 1u); // EMR_HEADER
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    EXPECT_EQ(bytes, uint32_t(emf.size())); // the header's total size
    uint32_t lastType = 0;
    // The closing EOF record is 20 bytes long, so its type starts 20 bytes before the end.
    std::memcpy(&lastType, emf.constData() + emf.size() - 20, 4);
    EXPECT_EQ(lastType, 14u); // EMR_EOF
    QXmlStreamReader svg(mime->data(QStringLiteral("image/svg+xml")));
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QStringLiteral("svg"));
    // The SVG is read to its end so that any malformed part later in the text shows up as an
    // error.
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();

    stx->CopyAsText({}, {}, 24, true, true, QStringLiteral("Время"));
    const QStringList rows =
        QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Samples 2.0 to 4.0 at steps of 0.1 give 21 rows, and the header makes 22.
    ASSERT_EQ(rows.size(), 22); // the header and 2.0 .. 4.0
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("2 ")));
    EXPECT_TRUE(rows.back().startsWith(QStringLiteral("4 ")));

    // After the copies, every paint seen showed the old minimum, the axis holds its old bounds,
    // and invalidation is unlocked again.
    QApplication::processEvents();
    for (const double m : watch.minima)
        EXPECT_DOUBLE_EQ(m, min);
    EXPECT_DOUBLE_EQ(chart->bottomAxis()->minimum(), min);
    EXPECT_DOUBLE_EQ(chart->bottomAxis()->maximum(), max);
    EXPECT_FALSE(chart->invalidationLocked());
    chart->removeEventFilter(&watch);
}

} // namespace
} // namespace rizud
