// The panel's markers: the time markers with their read-outs, and the trigger level marker
// that follows the trigger source and sets the level when dragged.
#include "osc_test_support.h"

#include "axislabels/marker_readout.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/axis_control_tool.h"
#include "charttools/marker_box.h"
#include "charttools/marker_tool.h"
#include "navbar/scroll_control_bar.h"
#include "numbers/eng_format.h"
#include "osc/chart_markers.h"
#include "osc/chart_view.h"
#include "osc/marker_readouts.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "osc/run_control.h"
#include "osc/trigger_panel.h"
#include "sim/signal_sources.h"
#include "view/time_view_state.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace rizud {
namespace {

// Each test uses the simulator fixture; its sim member feeds the panel's channels.
class ChartMarkersTest : public test::SimulatorTest {
protected:
    // The panel on screen with its chart painted, so that the markers have their grips.
    static void showPainted(TfmOsc& panel)
    {
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        ChartPanel* chart = test::chartViewOf(panel)->chart();
        chart->repaint();
        QTest::qWait(20);
    }

    static void drag(ChartPanel* chart, QPoint from, QPoint to)
    {
        // One move halfway and one at the target give the tool a drag in progress before the
        // release.
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, (from + to) / 2);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    }

    static QString text(const std::string& s) { return QString::fromStdString(s); }
};

TEST_F(ChartMarkersTest, ReadoutsFollowTheTimeMarkersWhenDraggedAndWhenTheViewScrolls)
{
    auto panel = test::makePanel("markers_readout");
    showPainted(*panel);
    OscChartMarkers* markers = panel->findChild<OscChartMarkers*>();
    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    ChartPanel* chart = test::chartViewOf(*panel)->chart();
    TMarkerToolEx* m1 = markers->marker1();
    TMarkerToolEx* m2 = markers->marker2();

    // With the range 0..1 and the view 0..0.5, the markers sit at a quarter and three quarters of
    // the view. The value of 1 / width is one pixel for a span of 1, so against this 0.5-wide view
    // it allows two pixels.
    bar->SetRange(WindowMode::Start, 0, 1);
    bar->SetViewWindow(0, 0.5);
    chart->repaint();
    const double pixel = 1.0 / chart->plotRect().width();
    EXPECT_NEAR(m1->Value(), 0.125, pixel);
    EXPECT_NEAR(m2->Value(), 0.375, pixel);

    // Scrolling on moves the time under the screen-held markers; the read-outs follow at
    // once, painted or not.
    bar->SetViewWindow(0.5, 0.5);
    EXPECT_NEAR(m1->Value(), 0.625, pixel);
    EXPECT_NEAR(m2->Value(), 0.875, pixel);
    // Each label must match the formatter's text for the current marker values; the interval is M2
    // minus M1.
    const auto expectShown = [&] {
        const double interval = m2->Value() - m1->Value();
        EXPECT_EQ(test::findByName<QLabel>(*panel, "lbM1Time")->text(),
                  markers->timeText(m1->Value()));
        EXPECT_EQ(test::findByName<QLabel>(*panel, "lbM2Time")->text(),
                  markers->timeText(m2->Value()));
        EXPECT_EQ(test::findByName<QLabel>(*panel, "lbM21Time")->text(),
                  text(markerIntervalText(interval)));
        EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrec")->text(),
                  text(equivalentFrequencyText(interval)));
    };
    expectShown();
    EXPECT_TRUE(test::findByName<QLabel>(*panel, "lbM1Time")->text().endsWith(QStringLiteral("мс")))
        << test::findByName<QLabel>(*panel, "lbM1Time")->text().toStdString();
    EXPECT_TRUE(test::findByName<QLabel>(*panel, "lbFrec")->text().endsWith(QStringLiteral(" Гц")));
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrecCaption")->text(), QStringLiteral("F="));

    // Dragging M2 to the left of M1 gives a negative interval and the same kind of frequency.
    const QPoint grip = m2->IconRect().center();
    // A tenth into the plot of the 0.5..1 view reads 0.5 + 0.05 = 0.55, which lies before M1 at
    // 0.625.
    const int target = chart->plotRect().left() + chart->plotRect().width() / 10;
    drag(chart, grip, QPoint(target, grip.y()));
    EXPECT_LT(m2->Value(), m1->Value());
    EXPECT_NEAR(m2->Value(), 0.55, 3 * pixel);
    expectShown();
    EXPECT_TRUE(
        test::findByName<QLabel>(*panel, "lbM21Time")->text().startsWith(QStringLiteral("-")));
    EXPECT_FALSE(
        test::findByName<QLabel>(*panel, "lbFrec")->text().startsWith(QStringLiteral("-")));
}

TEST_F(ChartMarkersTest, MarkerBoxesReadTheSignalUnderM1AndM2)
{
    auto panel = test::makePanel("markers_box");
    showPainted(*panel);
    OscChartView* view = test::chartViewOf(*panel);
    OscChartMarkers* markers = panel->findChild<OscChartMarkers*>();
    TAxisMarkerBox* box = view->axisTool(0)->MarkerBox();
    EXPECT_EQ(box->Marker1(), markers->marker1());
    EXPECT_EQ(box->Marker2(), markers->marker2());

    // A ramp of 4 V a second under markers at a quarter and three quarters of 0..1 s.
    view->navBar()->SetRange(WindowMode::Start, 0, 1);
    view->navBar()->SetViewWindow(0, 1);
    view->series(0)->setData({0.0, 1.0}, {0.0, 4.0});
    view->chart()->repaint();
    const auto lines = box->Lines();
    ASSERT_EQ(lines.size(), 3u);
    const double m1 = markers->marker1()->Value(), m2 = markers->marker2()->Value();
    const QString volt = box->Dimension();
    EXPECT_EQ(lines[0].sorted, SortValueText(4 * m1, box->BaseExp(), volt));
    EXPECT_EQ(lines[1].sorted, SortValueText(4 * m2, box->BaseExp(), volt));
    EXPECT_EQ(lines[2].sorted, SortValueText(4 * m2 - 4 * m1, box->BaseExp(), volt));
    EXPECT_NE(lines[0].sorted.number, QStringLiteral("-"));
    EXPECT_EQ(lines[2].sorted.unit, QStringLiteral("В"));
}

TEST_F(ChartMarkersTest, NewStartsTheTimeAxisAndTheReadoutsAgain)
{
    auto panel = test::makePanel("markers_new");
    showPainted(*panel);
    OscChartView* view = test::chartViewOf(*panel);
    TChartScrollControlBar* bar = view->navBar();
    QLabel* m1 = test::findByName<QLabel>(*panel, "lbM1Time");
    TMarkerToolEx* marker1 = panel->findChild<OscChartMarkers*>()->marker1();
    const TimeViewState fresh = view->timeView();
    const QString freshM1 = m1->text();
    const double freshTime = marker1->Value();

    // A long recording looked at from 35 to 50 s, closely zoomed.
    panel->session().setDataSource(dsRecFile);
    TimeViewState stored;
    stored.rangeMin = 0;
    stored.rangeMax = 100;
    stored.rangeSpan = 1;
    // The stored view spans 0.35 to 0.5 of a 0..100 range, which is 35..50 s.
    stored.zoomStep = 19;
    stored.viewPos = 0.35;
    stored.viewWidth = 0.15;
    view->showStoredView(true, stored);
    ASSERT_NE(view->timeView(), fresh);
    ASSERT_NE(m1->text(), freshM1);

    // A new file drops the data source and data, and returns the time view to the state the panel
    // started with.
    panel->fileNew();
    EXPECT_EQ(panel->session().dataSource(), dsNone);
    EXPECT_FALSE(bar->DataPresent());
    EXPECT_EQ(view->timeView(), fresh);
    // The marker kept its pixel: its time is the fresh one within a pixel, and read out.
    const double pixel = (fresh.rangeMax - fresh.rangeMin) / view->chart()->plotRect().width();
    EXPECT_NEAR(marker1->Value(), freshTime, pixel);
    EXPECT_EQ(m1->text(), panel->findChild<OscChartMarkers*>()->timeText(marker1->Value()));

    // Without data the axis shows what the time base would record.
    panel->model().setRate(10000);
    const double period = 1.0 / 10000;
    EXPECT_DOUBLE_EQ(bar->RangeMin(), 0);
    // The last of length samples lies length - 1 periods after zero.
    EXPECT_NEAR(bar->RangeMax(), double(panel->model().length() - 1) * period, 1e-12);
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne);
}

TEST_F(ChartMarkersTest, TheBandLineSwitchesBetweenFrequencyAndCrankSpeed)
{
    auto panel = test::makePanel("markers_band");
    MarkerReadouts* readouts = test::findByName<MarkerReadouts>(*panel, "gbMarkers");
    QSignalSpy options(readouts, &MarkerReadouts::optionsRequested);
    readouts->showMarkers(0.01, 0.05); // 40 ms: 25 Hz, or 3000 об/мин over 720°
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrec")->text(),
              text(equivalentFrequencyText(0.04)));

    // A left click on the value switches it to crank speed over the default 720°.
    QTest::mouseClick(test::findByName<QLabel>(*panel, "lbFrec"), Qt::LeftButton);
    EXPECT_EQ(readouts->equivalentBand(), EquivalentBand::Rpm);
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrecCaption")->text(), QStringLiteral("RPM="));
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrec")->text(),
              text(equivalentRpmText(0.04, 720)));
    EXPECT_TRUE(
        test::findByName<QLabel>(*panel, "lbFrec")->toolTip().contains(QStringLiteral("720°")));
    readouts->setEquivRpmAngle(360);
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrec")->text(),
              text(equivalentRpmText(0.04, 360)));
    readouts->setEquivRpmAngle(0);
    // A zero angle is refused and the angle stays 360.
    EXPECT_EQ(readouts->equivRpmAngle(), 360) << "a zero angle is refused";

    // The right button asks for the options instead of switching.
    QTest::mouseClick(test::findByName<QLabel>(*panel, "lbFrecCaption"), Qt::RightButton);
    EXPECT_EQ(options.count(), 1);
    EXPECT_EQ(readouts->equivalentBand(), EquivalentBand::Rpm);
    // A left click on the caption switches back to frequency.
    QTest::mouseClick(test::findByName<QLabel>(*panel, "lbFrecCaption"), Qt::LeftButton);
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrecCaption")->text(), QStringLiteral("F="));
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbFrec")->toolTip(),
              QStringLiteral("Эквивалентное значение частоты между маркерами"));
}

TEST_F(ChartMarkersTest, TriggerMarkerShowsTheAbsoluteLevelOnTheSourceAxis)
{
    auto panel = test::makePanel("markers_trigger");
    test::useChannels(*panel, {0, 1});
    OscModel& model = panel->model();
    OscChartView* view = test::chartViewOf(*panel);
    TMarkerToolEx* marker = panel->findChild<OscChartMarkers*>()->triggerMarker();
    // Without a trigger source the level marker stays hidden.
    EXPECT_FALSE(marker->Visible()) << "no source";

    ASSERT_TRUE(model.setTriggerSource(1));
    model.setTriggerLevel(2.5);
    EXPECT_TRUE(marker->Visible());
    EXPECT_EQ(marker->Axis(), view->axisTool(1)->Axis());
    EXPECT_EQ(marker->Pen().color(), toQColor(view->axisTool(1)->Color()));
    // The value is read only after UpdatePosition.
    marker->UpdatePosition();
    EXPECT_DOUBLE_EQ(marker->Value(), 2.5);

    // Moving to another source keeps the level where that axis holds it.
    ASSERT_TRUE(model.setTriggerSource(0));
    EXPECT_EQ(marker->Axis(), view->axisTool(0)->Axis());
    marker->UpdatePosition();
    EXPECT_DOUBLE_EQ(marker->Value(), 2.5);
    EXPECT_DOUBLE_EQ(model.triggerLevel(), 2.5);

    // Only the absolute type of an analog source has a level to show.
    model.setTriggerDifferential(true);
    EXPECT_FALSE(marker->Visible());
    model.setTriggerDifferential(false);
    EXPECT_TRUE(marker->Visible());
    model.setTriggerOn(false);
    EXPECT_FALSE(marker->Visible());
    model.setTriggerOn(true);
    model.setChannelOn(0, false);
    EXPECT_FALSE(marker->Visible()) << "a source switched off takes the trigger with it";
}

TEST_F(ChartMarkersTest, DraggingTheTriggerMarkerSetsTheLevelAndRestartsAWaitingRun)
{
    // A steady 0 V source never reaches the 0.5 V level, so a triggered run stays waiting.
    sim->setSource(0, std::make_shared<sim::DcSource>(0.0));
    auto panel = test::makePanel("markers_drag");
    test::useChannels(*panel, {0});
    OscModel& model = panel->model();
    model.setRate(100000);
    model.typeLength(QStringLiteral("1000"));
    ASSERT_TRUE(model.setTriggerSource(0));
    model.setTriggerLevel(0.5);
    showPainted(*panel);
    ChartPanel* chart = test::chartViewOf(*panel)->chart();
    TMarkerToolEx* marker = panel->findChild<OscChartMarkers*>()->triggerMarker();
    ASSERT_FALSE(marker->IconRect().isEmpty());
    // The spin box holds the differential level. It is read now to show that dragging the marker
    // leaves it alone.
    const double difLevel = test::findByName<QDoubleSpinBox>(*panel, "seTriggerLevel")->value();

    OscSession* run = &panel->session();
    const int started = run->acquisitionsStarted();
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    // F9 starts the run. After 100 ms exactly one acquisition has begun, and it is still waiting.
    panel->panelKeyDown(&f9);
    ASSERT_TRUE(run->runDown());
    QTest::qWait(100);
    ASSERT_EQ(run->acquisitionsStarted(), started + 1) << "still waiting for 0.5 V";
    // The run controls say what the run is doing.
    QLabel* waiting = test::findByName<QLabel>(*panel, "lbWaitTrigger");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return waiting->text() == QStringLiteral("Ожидание синхронизации…"); }, 1000));

    // Up by a sixth of the plot: a higher level, as the axis reads it under the grip.
    const QPoint grip = marker->IconRect().center();
    // Moving a sixth of the plot height up on the source axis raises the level above 0.5.
    const QPoint to(grip.x(), grip.y() - chart->plotRect().height() / 6);
    drag(chart, grip, to);
    EXPECT_GT(model.triggerLevel(), 0.5);
    EXPECT_DOUBLE_EQ(model.triggerLevel(), marker->Value());
    // Its label and hint give the level with the channel's unit.
    EXPECT_EQ(marker->Remark(),
              QString::fromStdString(formatNumberPattern(marker->Value(), "#,##0.###")) +
                  QStringLiteral(" В"));
    EXPECT_EQ(test::findByName<QDoubleSpinBox>(*panel, "seTriggerLevel")->value(), difLevel)
        << "the differential level is not the marker's";
    // The drag sets a new level, and the waiting run starts a second acquisition within 1.5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run->acquisitionsStarted() == started + 2; }, 1500));
    EXPECT_TRUE(run->runDown());

    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    // F11 stops the run, and the waiting text clears once it is no longer active.
    panel->panelKeyDown(&f11);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run->active(); }, 3000));
    EXPECT_EQ(waiting->text(), QString());

    // A free run waits for nothing.
    model.setTriggerOn(false);
    panel->panelKeyDown(&f9);
    // With the trigger off, even twice the waiting delay brings no waiting text.
    QTest::qWait(2 * kWaitingTriggerDelayMs);
    EXPECT_EQ(waiting->text(), QString());
    panel->panelKeyDown(&f11);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run->active(); }, 3000));
}

} // namespace
} // namespace rizud
