/*
 * GUI tests for the oscilloscope panel, run against the simulated instrument that the fixture
 * exposes as `sim`. Each test builds a panel with test::makePanel and sets channels, rate and
 * length through its model. It then drives the panel as a user would: F10 takes a single frame, F9
 * starts a run, F11 stops it, and F8 hides and shows the control column. Tests wait on
 * EventCounter tallies of WindowEvent values and then check widgets, model state, session state or
 * recorded prompts.
 */
#include "osc_test_support.h"

#include "app/gui_test_env.h"
#include "app/main_menu.h"
#include "app/main_window.h"

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/marker_box.h"
#include "charttools/signal_box.h"
#include "controls/knob.h"
#include "controls/sensor_button.h"
#include "device/calibration.h"
#include "device/command_encoding.h"
#include "files/channel_colors.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_tabs.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "osc/time_base_panel.h"
#include "osc/time_scheme.h"
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace rizud {
namespace {

using test::EventCounter;

// Adds only a waiting helper to the simulator fixture; every test reaches the simulated inputs and
// faults through the inherited `sim`.
class OscPanelTest : public test::SimulatorTest {
protected:
    // Spins the Qt event loop until done returns true or ms milliseconds pass, so the
    // acquisition's queued signals are delivered while waiting; a false result means a timeout,
    // which ASSERT_TRUE turns into a failure.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        return QTest::qWaitFor(done, ms);
    }
};

TEST_F(OscPanelTest, SingleShowsOneFrameAtItsRateWithTimeZeroAtThePreTrigger)
{
    sim->setSource(0, std::make_shared<sim::DcSource>(1.25));
    sim->setSource(1, std::make_shared<sim::SineSource>(10.0, 1000.0));
    auto panel = test::makePanel("osc_single");
    test::useChannels(*panel, {0, 1});
    // At 100000 samples per second, 1000 samples span 10 ms; typeLength takes the same text path
    // as typing into the length field.
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    EventCounter events;

    key(*panel, Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] > 0; }));

    // The rate is read from the setup of the frame being shown, so the spacing check below uses
    // the rate the frame was actually taken at.
    const TAdcFrameSetup& setup = panel->session().displayedSetup();
    const double rate = setup.Rate;
    ASSERT_GT(rate, 0);
    const ChartSeries* dc = test::chartViewOf(*panel)->series(0);
    ASSERT_EQ(dc->count(), 1000u);
    // Sample number PreTrigger sits at time zero, and samples before it fall at negative times.
    EXPECT_NEAR(dc->xValue(setup.PreTrigger), 0.0, 1e-12);
    for (size_t i = 1; i < dc->count(); ++i)
        ASSERT_NEAR(dc->xValue(i) - dc->xValue(i - 1), 1 / rate, 1e-12) << i;
    // One count of the channel's converter at its range.
    const int range = setup.Range[0];
    // The tolerance is one converter step: the absolute calibration gain of channel 0 at the range
    // the frame used.
    const double count = std::fabs(workingCalibration().GainA[range][0]);
    for (size_t i = 0; i < dc->count(); ++i)
        ASSERT_NEAR(dc->yValue(i), 1.25, count) << i;
    const ChartSeries* sine = test::chartViewOf(*panel)->series(1);
    ASSERT_EQ(sine->count(), 1000u);
    double lo = 0, hi = 0;
    sine->extremes(0, sine->count(), lo, hi);
    EXPECT_GT(hi - lo, 15.0) << "a 10 V sine over ten of its periods";

    // A single run yields exactly one start, one frame of data and one stop.
    EXPECT_EQ(events.counts[WindowEvent::AcquisitionStarted], 1);
    EXPECT_EQ(events.counts[WindowEvent::NewData], 1);
    EXPECT_EQ(events.counts[WindowEvent::AcquisitionStopped], 1);
    // Once the frame is in, the single-run button is released and shows its idle caption again.
    EXPECT_EQ(test::findByName<QToolButton>(*panel, "btRunSingle")->text(),
              QStringLiteral("Однокр."));
    EXPECT_FALSE(test::findByName<QToolButton>(*panel, "btRunSingle")->isChecked());
}

TEST_F(OscPanelTest, RateAndLengthLimitsFollowTheChannelsSwitchedOn)
{
    auto panel = test::makePanel("osc_limits");
    struct Row {
        int on;
        double rate;
        int length;
    };
    // Each row gives, for a given number of channels switched on, the knob's rate ceiling and the
    // longest length accepted. For example, two channels allow 1 MHz and 131072 samples, and five
    // to eight channels allow 125 kHz and 32768 samples.
    const Row rows[] = {{1, 2000000, 262144}, {2, 1000000, 131072}, {3, 250000, 65536},
                        {4, 250000, 65536},   {5, 125000, 32768},   {6, 125000, 32768},
                        {7, 125000, 32768},   {8, 125000, 32768}};
    auto* length = test::findByName<QLineEdit>(*panel, "edRecordSmpl");
    auto* rate = test::findByName<TKnob>(*panel, "knFrec");
    for (const Row& r : rows) {
        // Channels are switched on before the rest are switched off, so channel 0 stays on the
        // whole time and the last-channel lock is never hit.
        for (int ch = 0; ch < r.on; ++ch)
            panel->model().setChannelOn(ch, true);
        for (int ch = r.on; ch < kAnalogChannels; ++ch)
            panel->model().setChannelOn(ch, false);
        SCOPED_TRACE(r.on);
        EXPECT_DOUBLE_EQ(rate->SeriesEnableMax(), r.rate);
        length->setText(QString::number(r.length));
        // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to
        // apply the text as a confirmed entry.
        emit length->editingFinished();
        EXPECT_FALSE(panel->model().lengthRefused());
        // One sample over the limit is refused, and the field is reset to the limit.
        length->setText(QString::number(r.length + 1));
        emit length->editingFinished();
        EXPECT_TRUE(panel->model().lengthRefused());
        EXPECT_EQ(length->text(), QString::number(r.length));
    }
}

TEST_F(OscPanelTest, TypedValuesOutOfRangeAreClampedWithARedFrame)
{
    auto panel = test::makePanel("osc_typed");
    test::useChannels(*panel, {0, 1, 2});
    auto* length = test::findByName<QLineEdit>(*panel, "edRecordSmpl");
    auto* pre = test::findByName<QLineEdit>(*panel, "sePreTriggerSmpl");
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
        bool red;
    };
    // Cases run in order, and each starts from the state the previous one left. With three
    // channels on, the length ceiling is 65536. The entry "12x" keeps the previous 2000, and "-1"
    // is clamped up to 100. With length 1000, the pre-trigger is held between 10 and 990, so 5
    // becomes 10 and 995 becomes 990.
    const Case cases[] = {
        {length, "70000", "65536", true}, {length, "2000", "2000", false},
        {length, "12x", "2000", true},    {length, "-1", "100", true},
        {length, "1000", "1000", false},  {pre, "5", "10", true},
        {pre, "995", "990", true},        {pre, "200", "200", false},
    };
    for (const Case& c : cases) {
        c.edit->setText(QString::fromUtf8(c.typed));
        emit c.edit->editingFinished();
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        const OscModel& model = panel->model();
        EXPECT_EQ(c.edit == length ? model.lengthRefused() : model.preTriggerRefused(), c.red)
            << c.typed;
    }
    // The model keeps the last accepted values, not the last text typed.
    EXPECT_EQ(panel->model().length(), 1000);
    EXPECT_EQ(panel->model().preTrigger(), 200);
}

// A short window scrolls the control column; its knobs keep the size they are drawn at.
TEST_F(OscPanelTest, AShortWindowKeepsTheKnobsWhole)
{
    auto panel = test::makePanel("osc_short");
    // A 300-pixel height is checked by comparing the knob's drawn height with its size hint.
    panel->resize(800, 300);
    panel->show();
    QApplication::processEvents();
    auto* knob = panel->findChild<TKnob*>(QStringLiteral("knFrec"));
    ASSERT_NE(knob, nullptr);
    EXPECT_GE(knob->height(), knob->sizeHint().height());
    // F8 toggles the visibility of the control column.
    key(*panel, Qt::Key_F8);
    EXPECT_FALSE(test::findByName<QWidget>(*panel, "pnControl")->isVisible());
    key(*panel, Qt::Key_F8);
    EXPECT_TRUE(test::findByName<QWidget>(*panel, "pnControl")->isVisible());
}

TEST_F(OscPanelTest, TheModeButtonsStayInPlaceWhenTheTriggerComesAndGoes)
{
    auto panel = test::makePanel("osc_mode_buttons");
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Pending layout events are processed first, so the positions reflect the current layout; each
    // button's origin is mapped into panel coordinates.
    const auto places = [&] {
        QApplication::processEvents();
        QList<QPoint> out;
        for (const char* name : {"btOsc", "btFrame", "btRec"})
            out << test::findByName<QWidget>(*panel, name)->mapTo(panel.get(), QPoint());
        return out;
    };
    const QList<QPoint> without = places();
    // A trigger source makes the pre-trigger field appear; the mode buttons must not move when
    // that row appears or when the trigger is switched off again.
    ASSERT_TRUE(panel->model().setTriggerSource(0));
    EXPECT_TRUE(test::findByName<QWidget>(*panel, "sePreTriggerSmpl")->isVisible());
    EXPECT_EQ(places(), without);
    panel->model().setTriggerOn(false);
    EXPECT_EQ(places(), without);
}

TEST_F(OscPanelTest, TheLastAnalogChannelCannotBeSwitchedOff)
{
    auto panel = test::makePanel("osc_last");
    // Only analog channels 2 and 5 are on.
    test::useChannels(*panel, {2, 5});
    const auto onOff = [&](int slot) {
        return test::findByName<QToolButton>(*panel, ("btOnOffCh" + std::to_string(slot)).c_str());
    };
    EventCounter events;
    // After channel 2 goes off, channel 5 is the only analog channel left, so its on/off button is
    // disabled.
    onOff(2)->click();
    EXPECT_FALSE(panel->model().channel(2).on);
    EXPECT_EQ(events.counts[WindowEvent::ChannelsSwitched], 1);
    EXPECT_FALSE(onOff(5)->isEnabled());
    key(*panel, Qt::Key_6, Qt::AltModifier); // Alt+6 is channel 5's own key
    // Neither the keyboard toggle nor a click on the disabled button switches the last channel
    // off.
    onOff(5)->click();
    EXPECT_TRUE(panel->model().channel(5).on);
    EXPECT_TRUE(onOff(5)->isChecked());
    EXPECT_EQ(panel->model().analogOn(), 1);
    // Alt+1 switches channel 0 on, so channel 5 is no longer the last one and its button is
    // enabled again.
    key(*panel, Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(panel->model().channel(0).on);
    EXPECT_TRUE(onOff(5)->isEnabled());
}

TEST_F(OscPanelTest, StalledInstrumentStopsThroughTheAutoStopAndRefusesANewRunUntilReported)
{
    sim->setFault(sim::SimFault::Stall);
    // The held dispatcher keeps the engine's completion reports until release(), so the test
    // decides when the engine reports back.
    test::HeldDispatcher held;
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_stall", held.dispatcher());
    OscSession* run = &panel->session();
    EventCounter events;

    key(*panel, Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return run->engineBusy(); }));
    QElapsedTimer clock;
    clock.start();
    // The stalled instrument never completes the stop, so the stop comes from the auto-stop about
    // one second later, which is what the 900 to 1100 ms bounds check.
    key(*panel, Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    EXPECT_LE(clock.elapsed(), 1100);
    EXPECT_GE(clock.elapsed(), 900) << "finished by the auto-stop, not by the engine";
    EXPECT_FALSE(run->runDown());

    // The engine has not reported yet: a second acquisition must not start.
    key(*panel, Qt::Key_F9);
    // While the engine is still busy, F9 is refused and the run button stays up.
    EXPECT_FALSE(test::findByName<QToolButton>(*panel, "btRun")->isChecked());
    EXPECT_TRUE(run->engineBusy());
    // Releasing delivers the one held report, after which the engine is idle and no failure prompt
    // has been shown.
    EXPECT_EQ(held.release(), 1);
    EXPECT_FALSE(run->engineBusy());
    EXPECT_TRUE(prompts.texts.isEmpty()) << "a user stop is no device failure";

    // A new run is now accepted. It is stopped and its report released so that nothing is left
    // pending when the test ends.
    key(*panel, Qt::Key_F9);
    EXPECT_TRUE(test::findByName<QToolButton>(*panel, "btRun")->isChecked());
    key(*panel, Qt::Key_F11);
    waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 2; });
    held.release();
}

TEST_F(OscPanelTest, AnInstrumentThatFailsShowsTheDeviceBoxAndEndsTheRun)
{
    // A failed send ends the single run with exactly one device-failure prompt, whose caption and
    // text are matched verbatim.
    sim->setFault(sim::SimFault::FailSend);
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_failed");
    EventCounter events;
    key(*panel, Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    ASSERT_EQ(prompts.captions.size(), 1);
    EXPECT_EQ(prompts.captions[0], QStringLiteral("Аварийное завершение процесса регистрации"));
    EXPECT_EQ(prompts.texts[0],
              QStringLiteral("Не удалось произвести чтение данных из устройства.\r\nВозможно, "
                             "нарушен канал связи или устройство \"зависло\".\r\nПожалуйста, "
                             "выключите / включите устройство и перегрузите приложение."));
    EXPECT_FALSE(panel->session().runDown());
    // After the failure, the session is no longer running and reports no data source.
    EXPECT_EQ(panel->session().dataSource(), dsNone);
}

TEST_F(OscPanelTest, ASineFrameDrawsItsTraceAcrossThePlot)
{
    sim->setSource(0, std::make_shared<sim::SineSource>(20.0, 500.0));
    auto panel = test::makePanel("osc_grab");
    test::useChannels(*panel, {0});
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    EventCounter events;
    panel->show();
    key(*panel, Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] > 0; }));
    ASSERT_EQ(test::chartViewOf(*panel)->series(0)->count(), 1000u);

    ChartPanel* chart = test::chartViewOf(*panel)->chart();
    const QImage image = chart->renderImage();
    const QRect plot = chart->plotRect();
    ASSERT_GT(plot.width(), 100);
    const TColor trace = channelColor(0);
    const QRgb want = qRgb(redOf(trace), greenOf(trace), blueOf(trace));
    int columns = 0;
    // Only inner columns are counted: QRect::right() is left + width - 1, so the loop covers width
    // - 2 columns. A column counts once if any pixel in it exactly matches channel 0's colour.
    for (int x = plot.left() + 1; x < plot.right(); ++x)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (image.pixel(x, y) == want) {
                ++columns;
                break;
            }
    // At least 90% of the inner columns must hold trace pixels; a plot 602 pixels wide has 600
    // inner columns and needs 540.
    EXPECT_GE(columns, (plot.width() - 2) * 9 / 10);
}

TEST_F(OscPanelTest, ChannelBoxesWriteValuesInTheSensorsUnit)
{
    auto panel = test::makePanel("osc_box_unit");
    OscChartView& view = *test::chartViewOf(*panel);
    // Two points, at +2.5 and -2.5, give the box values of both signs to show.
    view.series(0)->setData({0, 1}, {2.5, -2.5});
    TAxisSignalBox& box = *view.axisTool(0)->SignalBox();
    // A line as "sign|number|unit".
    const auto line = [&](size_t i) {
        const TSortValue v = box.Lines().at(i).sorted;
        return QStringList{v.sign, v.number, v.unit}.join('|').toStdString();
    };
    EXPECT_EQ(line(0), "|2.500|В"); // untitled: volts
    EXPECT_EQ(view.axisTool(0)->MarkerBox()->Dimension().toStdString(), "В");

    TSensorData amps;
    amps.SensorID = "test-amps";
    amps.Dimension = "А";
    amps.Prefix = -3; // the channel's values are milliamperes
    panel->model().applySensor(0, amps);
    // The sensor's prefix of -3 turns the unit into milliamperes in both the signal box and the
    // marker box's base exponent.
    EXPECT_EQ(line(1), "-|2.500|мА");
    EXPECT_EQ(view.axisTool(0)->MarkerBox()->BaseExp(), -3);
}

TEST_F(OscPanelTest, TheBarUnderTheChartZoomsAndScrollsTheFrameAndKeepsTheWindowForTheSameSpan)
{
    auto panel = test::makePanel("osc_navbar");
    test::useChannels(*panel, {0});
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    EventCounter events;
    // The stop count is taken before the key press, so the wait ends on this run's stop and not on
    // an earlier one.
    auto single = [&] {
        const int before = events.counts[WindowEvent::AcquisitionStopped];
        key(*panel, Qt::Key_F10);
        return waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] > before; });
    };
    ASSERT_TRUE(single());

    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    ChartPanel* chart = test::chartViewOf(*panel)->chart();
    ASSERT_EQ(bar->Chart(), chart);
    // The bar lies under the chart, as wide as it, at its own height.
    panel->resize(900, 600);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), bar->sizeHint().height());
    EXPECT_GE(bar->geometry().top(), chart->geometry().bottom());
    EXPECT_EQ(bar->width(), chart->width());
    const ChartSeries* s = test::chartViewOf(*panel)->series(0);
    ASSERT_EQ(s->count(), 1000u);
    // The bar's range runs from the first to the last sample time of the frame.
    EXPECT_DOUBLE_EQ(bar->RangeMin(), s->xValue(0));
    EXPECT_DOUBLE_EQ(bar->RangeMax(), s->xValue(s->count() - 1));
    // Checks that the bottom axis shows the fraction [pos, pos + width] of the bar's range, with a
    // tolerance relative to the span.
    auto axisShows = [&](double pos, double width) {
        const double span = bar->RangeMax() - bar->RangeMin();
        EXPECT_NEAR(chart->bottomAxis()->minimum(), bar->RangeMin() + span * pos, span * 1e-9);
        EXPECT_NEAR(chart->bottomAxis()->maximum(), bar->RangeMin() + span * (pos + width),
                    span * 1e-9);
    };
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne);
    EXPECT_DOUBLE_EQ(bar->ViewWidth(), 1.0);
    axisShows(0, 1);

    // Zooming in halves the window around its centre: width 1 becomes 0.5 starting at 0.25, so the
    // centre stays at 0.5.
    bar->ZoomIn();
    EXPECT_DOUBLE_EQ(bar->ViewWidth(), 0.5);
    EXPECT_DOUBLE_EQ(bar->ViewPos(), 0.25);
    axisShows(0.25, 0.5);

    // One notch away from the user moves the window right by a tenth of its width.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_NEAR(bar->ViewPos(), 0.30, 1e-12);
    axisShows(bar->ViewPos(), 0.5);

    // A new frame of the same duration leaves the window where the user put it.
    const double keptPos = bar->ViewPos();
    // Same length and same rate give the same duration, so the zoom and position are kept.
    ASSERT_TRUE(single());
    EXPECT_DOUBLE_EQ(bar->ViewPos(), keptPos);
    EXPECT_DOUBLE_EQ(bar->ViewWidth(), 0.5);
    axisShows(keptPos, 0.5);

    // A new duration shows the whole frame again.
    panel->model().typeLength(QStringLiteral("2000"));
    ASSERT_TRUE(single());
    ASSERT_EQ(s->count(), 2000u);
    EXPECT_DOUBLE_EQ(bar->RangeMax(), s->xValue(s->count() - 1));
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne);
    EXPECT_DOUBLE_EQ(bar->ViewPos(), 0.0);
    EXPECT_DOUBLE_EQ(bar->ViewWidth(), 1.0);
    axisShows(0, 1);
}

TEST_F(OscPanelTest, TheTimeSchemeShowsThePictureOfTheModeAndNoText)
{
    auto panel = test::makePanel("osc_scheme");
    const auto* label = panel->findChild<QLabel*>(QStringLiteral("imSchemTime"));
    ASSERT_NE(label, nullptr);
    // Frame mode uses the same trigger-less picture as oscilloscope mode.
    const struct {
        TMetMode mode;
        const char* name;
    } cases[] = {
        {mmRec, "TIME_REC_NO_TRIGGER"},
        {mmOsc, "TIME_OSC_NO_TRIGGER"},
        {mmFrame, "TIME_OSC_NO_TRIGGER"},
    };
    for (const auto& c : cases) {
        panel->model().setMode(c.mode);
        EXPECT_EQ(test::findByName<TimeBasePanel>(*panel, "gbTimeBase")->schemeName(),
                  QString::fromLatin1(c.name));
        EXPECT_TRUE(label->text().isEmpty()) << c.name;
        const QImage shown = label->pixmap().toImage();
        ASSERT_FALSE(shown.isNull()) << c.name;
        // The label carries only a pixmap, which is compared pixel for pixel with the named scheme
        // picture.
        EXPECT_EQ(shown, timeSchemePixmap(QString::fromLatin1(c.name)).toImage()) << c.name;
    }
}

TEST_F(OscPanelTest, DamagedCatalogsLeaveTheChannelsUntitledAndThePanelWorking)
{
    test::RecordedPrompts prompts;
    OscServices services;
    services.catalogFolder = test::freshProgramFolder("osc_damaged_files").toStdString();
    // Both catalog files are overwritten with text that is not a catalog, in the fresh folder the
    // panel is given.
    for (const char* name : {"Sensors.sns", "Slogics.slg"}) {
        FILE* f = std::fopen((services.catalogFolder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a catalog at all", f);
        std::fclose(f);
    }
    TfmOsc panel(nullptr, services);
    const auto sensors = panel.findChildren<TSensorButton*>();
    // There is one sensor button per slot, and all of them are left without a caption.
    ASSERT_EQ(sensors.size(), kOscSlots);
    for (const TSensorButton* sensor : sensors)
        EXPECT_TRUE(sensor->Caption().isEmpty()) << sensor->objectName().toStdString();
    EXPECT_TRUE(panel.model().channel(0).span.untitled);
    EventCounter events;
    // The session is started directly instead of by key. A full-length frame and no prompts show
    // that the damaged catalogs neither block acquisition nor raise a message.
    panel.session().pressSingle();
    EXPECT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] > 0; }));
    EXPECT_EQ(test::chartViewOf(panel)->series(0)->count(), size_t(panel.model().length()));
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(OscPanelTest, ToolsMenuRestsWhileTheMainWindowsPanelRuns)
{
    test::freshProgramFolder("osc_main_window");
    test::RecordedPrompts prompts; // closing asks about the frame left unsaved
    TfmMain window;
    // Messages from the main window are discarded so that none can block the test.
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    ASSERT_NE(window.oscPanel(), nullptr);
    EventCounter events;
    key(*window.oscPanel(), Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStarted] == 1; }));
    // Every tools item is disabled while the panel runs, and every one is enabled again after the
    // stop.
    for (QAction* item : window.menu().toolsItems())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    key(*window.oscPanel(), Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    for (QAction* item : window.menu().toolsItems())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    window.close();
}

} // namespace
} // namespace rizud
