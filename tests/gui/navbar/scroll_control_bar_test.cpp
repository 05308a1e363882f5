// The navigation bar on a chart: zoom buttons and keys, the wheel, the scroll bar, the
// controls' sets, and zooming and panning with the mouse on the chart.

#include "chart/chart_panel.h"
#include "charttools/chart_tools.h"
#include "navbar/scroll_control_bar.h"
#include "qt_test_app.h"

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace rizud {
namespace {

struct BarFixture : ::testing::Test {
    QWidget window;
    ChartPanel* chart = new ChartPanel(&window);
    TChartScrollControlBar* bar = new TChartScrollControlBar(&window);

    void SetUp() override
    {
        window.resize(500, 340);
        chart->setGeometry(0, 0, 500, 320);
        bar->setGeometry(0, 320, 500, 18);
        bar->SetChart(chart);
        bar->SetRange(WindowMode::Centre, 0, 0.02);
        window.show();
        chart->updateLayout();
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(QPointF(100, 9), QPointF(100, 9), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    }
    void expectWindow(double pos, double width)
    {
        EXPECT_NEAR(bar->ViewPos(), pos, 1e-9);
        EXPECT_NEAR(bar->ViewWidth(), width, 1e-9);
    }
};

TEST_F(BarFixture, ZoomInFromOneToOneHalvesTheWindowAroundItsCentre)
{
    expectWindow(0, 1);
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne);
    QSignalSpy spy(bar, &TChartScrollControlBar::viewChanged);
    bar->ZoomIn();
    expectWindow(0.25, 0.5);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 0.75);
    // The chart's time axis shows the window in axis units.
    EXPECT_NEAR(chart->bottomAxis()->minimum(), 0.005, 1e-12);
    EXPECT_NEAR(chart->bottomAxis()->maximum(), 0.015, 1e-12);

    // The same range again leaves the window alone.
    bar->SetRange(WindowMode::Centre, 0, 0.02);
    expectWindow(0.25, 0.5);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(BarFixture, OscilloscopeAxisStopsAtOneToOne)
{
    auto* zoomOut = bar->findChildren<QToolButton*>().at(0);
    EXPECT_FALSE(zoomOut->isEnabled());
    bar->ZoomOut();
    QTest::keyClick(bar, Qt::Key_Minus, Qt::ControlModifier);
    expectWindow(0, 1);
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne);
    bar->ZoomIn();
    EXPECT_TRUE(zoomOut->isEnabled());
}

TEST_F(BarFixture, KeysZoomAndScroll)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        double pos, width;
    };
    const std::vector<Case> cases = {
        {"Ctrl+= zooms in", Qt::Key_Equal, Qt::ControlModifier, 0.25, 0.5},
        {"Ctrl+Num + zooms in", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 0.4, 0.2},
        {"Right scrolls a line", Qt::Key_Right, Qt::NoModifier, 0.42, 0.2},
        {"PgDn scrolls a page", Qt::Key_PageDown, Qt::NoModifier, 0.62, 0.2},
        {"PgDn stops at the end", Qt::Key_PageDown, Qt::NoModifier, 0.8, 0.2},
        {"Left scrolls back a line", Qt::Key_Left, Qt::NoModifier, 0.78, 0.2},
        {"Ctrl+PgUp goes to the start", Qt::Key_PageUp, Qt::ControlModifier, 0, 0.2},
        {"Ctrl+PgDn goes to the end", Qt::Key_PageDown, Qt::ControlModifier, 0.8, 0.2},
        {"Ctrl+- zooms out inside the range", Qt::Key_Minus, Qt::ControlModifier, 0.5, 0.5},
        {"Ctrl+\\ goes to 1:1", Qt::Key_Backslash, Qt::ControlModifier, 0, 1},
    };
    for (const auto& c : cases) {
        QTest::keyClick(bar, static_cast<Qt::Key>(c.key), c.modifiers);
        SCOPED_TRACE(c.name);
        expectWindow(c.pos, c.width);
    }
}

TEST_F(BarFixture, WheelStepScrolls)
{
    bar->ZoomIn();
    wheel(120);
    expectWindow(0.3, 0.5);
    wheel(-240);
    expectWindow(0.2, 0.5);
    wheel(120, Qt::ControlModifier);
    expectWindow(0.5, 0.5);
    // The scroll bar follows: its page is the window.
    auto* scroll = bar->findChild<QScrollBar*>();
    EXPECT_EQ(scroll->pageStep(), 500000000);
    EXPECT_EQ(scroll->value(), 500000000);
    scroll->setValue(100000000);
    expectWindow(0.1, 0.5);
}

TEST_F(BarFixture, WheelOverThePlotScrollsAndShiftZoomsAboutThePointer)
{
    const QRect plot = chart->plotRect();
    const auto wheelAt = [&](QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &event);
    };
    const QPoint quarter(plot.left() + plot.width() / 4, plot.center().y());
    // Shift and away from the user: one step in, the point under the pointer stays there.
    const double before = bar->ViewPos() + 0.25 * bar->ViewWidth();
    wheelAt(quarter, 120, Qt::ShiftModifier);
    EXPECT_NEAR(bar->ViewWidth(), 0.5, 1e-9);
    EXPECT_NEAR(bar->ViewPos() + 0.25 * bar->ViewWidth(), before, 1e-2);
    // As over the bar: a line, and with Ctrl a page.
    bar->SetViewWindow(0.25, 0.5);
    wheelAt(quarter, 120, Qt::NoModifier);
    expectWindow(0.3, 0.5);
    wheelAt(quarter, -120, Qt::ControlModifier);
    expectWindow(0, 0.5);
    // Two half notches make one line.
    wheelAt(quarter, 60, Qt::NoModifier);
    expectWindow(0, 0.5);
    wheelAt(quarter, 60, Qt::NoModifier);
    expectWindow(0.05, 0.5);
    // Towards the user with Shift: out again, at most to the whole frame.
    wheelAt(quarter, -240, Qt::ShiftModifier);
    expectWindow(0, 1);
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne);
    // Some platforms turn a Shift wheel sideways.
    QWheelEvent sideways(quarter, chart->mapToGlobal(quarter), QPoint(), QPoint(120, 0),
                         Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &sideways);
    EXPECT_NEAR(bar->ViewWidth(), 0.5, 1e-9);
}

TEST_F(BarFixture, ControlSetsHideAndDisable)
{
    auto* scroll = bar->findChild<QScrollBar*>();
    EXPECT_EQ(scroll->x(), 80);
    bar->SetVisibleControls(controlBit(vcZoomButtonIn));
    EXPECT_EQ(scroll->x(), 20);
    EXPECT_EQ(scroll->width(), 480);
    // A hidden control's key does nothing, and neither does a disabled action.
    QTest::keyClick(bar, Qt::Key_Backslash, Qt::ControlModifier);
    bar->ZoomIn();
    expectWindow(0.25, 0.5);
    QTest::keyClick(bar, Qt::Key_Backslash, Qt::ControlModifier);
    expectWindow(0.25, 0.5);
    bar->SetEnabledControls(kDefaultEnabledControls & ~controlBit(ecScrollBar));
    wheel(120);
    QTest::keyClick(bar, Qt::Key_Right);
    expectWindow(0.25, 0.5);
    bar->setEnabled(false);
    bar->setEnabled(true);
    EXPECT_EQ(bar->EnabledControls(), kDefaultEnabledControls & ~controlBit(ecScrollBar));
}

TEST_F(BarFixture, MouseZoomsAndPansOnTheChart)
{
    const QRect plot = chart->plotRect();
    ASSERT_GT(plot.width(), 100);
    const int y = plot.center().y();
    // Ctrl+click at the left quarter: one step in, that point stays under the mouse.
    const int x = plot.left() + plot.width() / 4;
    QTest::mouseClick(chart, Qt::LeftButton, Qt::ControlModifier, {x, y});
    EXPECT_NEAR(bar->ViewWidth(), 0.5, 1e-9);
    EXPECT_NEAR(bar->ViewPos() + 0.25 * bar->ViewWidth(), 0.25, 1e-2);
    EXPECT_TRUE(bar->hasFocus() || !window.isActiveWindow());

    // Without Ctrl a click does not zoom.
    QTest::mouseClick(chart, Qt::LeftButton, {}, {x, y});
    EXPECT_NEAR(bar->ViewWidth(), 0.5, 1e-9);

    // Dragging on the label strip moves the content with the mouse.
    bar->SetViewWindow(0.25, 0.5);
    const int stripY = plot.bottom() + 5;
    QTest::mousePress(chart, Qt::LeftButton, {}, {plot.center().x(), stripY});
    QTest::mouseMove(chart, {plot.center().x() - plot.width() / 5, stripY});
    QTest::mouseRelease(chart, Qt::LeftButton, {}, {plot.center().x() - plot.width() / 5, stripY});
    EXPECT_NEAR(bar->ViewPos(), 0.35, 1e-2);

    // A Ctrl rectangle a tenth of the plot wide zooms in by about ten and centres on it.
    bar->SetZoomStep(kZoomOneToOne);
    const int x0 = plot.left() + plot.width() / 2;
    const int x1 = x0 + plot.width() / 10;
    QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier, {x0, y});
    QTest::mouseMove(chart, {x1, y});
    EXPECT_EQ(bar->zoomBand().left(), x0);
    EXPECT_EQ(bar->zoomBand().right(), x1);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, {x1, y});
    EXPECT_TRUE(bar->zoomBand().isEmpty());
    EXPECT_NEAR(bar->ViewWidth(), 0.1, 1e-9);
    EXPECT_NEAR(bar->ViewPos() + 0.05, 0.55, 1e-2);
}

TEST_F(BarFixture, ViewfinderIsDrawnOnTheToolLayer)
{
    bar->SetViewfinder(true);
    const QRect plot = chart->plotRect();
    const QPoint at = plot.center() + QPoint(7, 5);
    QTest::mouseMove(chart, at);
    const QImage frame = chart->composeFrame().copy();
    int black = 0;
    for (int x = plot.left() + 1; x < plot.right(); ++x)
        black += frame.pixel(x, at.y()) == qRgb(0, 0, 0);
    EXPECT_GT(black, plot.width() * 9 / 10);
    EXPECT_EQ(chart->chartCursor(), crNoCursor);
}

TEST_F(BarFixture, ScaleMenuOffersTheUsableStepsAndSetsOne)
{
    auto* scaleButton = bar->findChildren<QToolButton*>().at(1);
    EXPECT_EQ(scaleButton->text(), "1:1");
    struct Case {
        TAxisType type;
        int items;
    };
    // The table's steps, a separator and "Вся запись".
    for (const Case c : {Case{atOsc, 13}, Case{atRec, 23}}) {
        bar->SetAxisType(c.type);
        QTest::mouseClick(scaleButton, Qt::LeftButton);
        const auto actions = bar->scaleMenu()->actions();
        ASSERT_EQ(actions.size(), c.items);
        EXPECT_TRUE(actions.at(kZoomOneToOne)->isChecked());
        EXPECT_EQ(actions.at(kZoomOneToOne)->statusTip(), "Установить масштаб 1:1");
        bar->scaleMenu()->close();
    }
    bar->SetAxisType(atOsc);
    QTest::mouseClick(scaleButton, Qt::LeftButton);
    bar->scaleMenu()->actions().at(7)->trigger(); // 10:1
    EXPECT_EQ(bar->ZoomStep(), 7);
    EXPECT_EQ(scaleButton->text(), "10:1");
    expectWindow(0.45, 0.1);
}

TEST_F(BarFixture, WholeRecordingShowsAnHourAndTheTableGoesOnFromItsWidestStep)
{
    // One hour at 0.1 s per 1:1 screen: the widest table step (1:2000) shows 200 s.
    bar->SetAxisType(atRec);
    bar->SetRangeSpan(WindowMode::Start, 0.1, 0, 3600);
    bar->SetZoomStep(kZoomStepCount - 1);
    EXPECT_NEAR(chart->bottomAxis()->maximum() - chart->bottomAxis()->minimum(), 200, 1e-6);
    auto* zoomIn = bar->findChildren<QToolButton*>().at(2);
    auto* zoomOut = bar->findChildren<QToolButton*>().at(0);

    bar->SetZoomStep(12);
    QTest::keyClick(bar, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(bar->ShowsWhole());
    EXPECT_DOUBLE_EQ(chart->bottomAxis()->minimum(), 0);
    EXPECT_DOUBLE_EQ(chart->bottomAxis()->maximum(), 3600);
    // A view, not a step: what files store stays the table step.
    EXPECT_EQ(bar->ZoomStep(), 12);
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_TRUE(zoomIn->isEnabled());
    bar->ZoomOut();
    EXPECT_TRUE(bar->ShowsWhole());

    // The menu ticks the whole view, and only it.
    QTest::mouseClick(bar->findChildren<QToolButton*>().at(1), Qt::LeftButton);
    const auto actions = bar->scaleMenu()->actions();
    ASSERT_EQ(actions.size(), kZoomStepCount + 2);
    EXPECT_EQ(actions.back()->text(), "Вся запись");
    EXPECT_TRUE(actions.back()->isChecked());
    for (int step = 0; step < kZoomStepCount; ++step)
        EXPECT_FALSE(actions.at(step)->isChecked());
    bar->scaleMenu()->close();

    // Zooming in goes on from the widest table step, centred.
    bar->ZoomIn();
    EXPECT_FALSE(bar->ShowsWhole());
    EXPECT_EQ(bar->ZoomStep(), kZoomStepCount - 1);
    EXPECT_NEAR(chart->bottomAxis()->minimum(), 1700, 1e-6);
    EXPECT_NEAR(chart->bottomAxis()->maximum(), 1900, 1e-6);
    bar->ZoomIn();
    EXPECT_EQ(bar->ZoomStep(), kZoomStepCount - 2);

    // The menu item does the same as the key.
    QTest::mouseClick(bar->findChildren<QToolButton*>().at(1), Qt::LeftButton);
    bar->scaleMenu()->actions().back()->trigger();
    EXPECT_TRUE(bar->ShowsWhole());
    // A growing recording stays whole in view.
    bar->SetRangeSpan(WindowMode::End, 0.1, 0, 4000);
    EXPECT_DOUBLE_EQ(chart->bottomAxis()->maximum(), 4000);
    // A table step ends it.
    bar->SetZoomStep(kZoomOneToOne);
    EXPECT_FALSE(bar->ShowsWhole());
}

TEST_F(BarFixture, EscapeDropsTheZoomBandAndTheHollowCrossShows)
{
    const QRect plot = chart->plotRect();
    const int y = plot.center().y();
    const int x0 = plot.left() + 20;
    QTest::mousePress(chart, Qt::LeftButton, Qt::ControlModifier, {x0, y});
    QTest::mouseMove(chart, {x0 + 40, y});
    ASSERT_FALSE(bar->zoomBand().isEmpty());
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_TRUE(bar->zoomBand().isEmpty());
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::ControlModifier, {x0 + 40, y});
    expectWindow(0, 1);

    bar->SetHollowCross(true);
    QTest::mouseMove(chart, plot.center());
    EXPECT_EQ(chart->chartCursor(), crHollowCross);
    QTest::mouseMove(chart, {plot.center().x(), plot.bottom() + 5});
    EXPECT_EQ(chart->chartCursor(), crHandAxis);
}

} // namespace
} // namespace rizud
