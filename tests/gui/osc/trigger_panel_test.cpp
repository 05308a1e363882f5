/*
 * Drives the oscilloscope panel against the simulator through its trigger controls. Keys start and
 * stop runs, and the model's setters choose source, level, edge and mode. The tests then read back
 * the chart series, the session's counters and the panel's named widgets. They cover where a
 * triggered recording puts its edge, the late-trigger mark and the restart a level change causes,
 * how the source list follows the switched-on channels and the wheel, and how sensor units become
 * volts for the instrument.
 */
#include "osc_test_support.h"

#include "chart/chart_series.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "osc/time_base_panel.h"
#include "osc/trigger_panel.h"
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace rizud {
namespace {

using test::EventCounter;

class TriggerPanelTest : public test::SimulatorTest {
protected:
    static const char* modeName(TMetMode mode)
    {
        // Used only to label failure messages.
        return mode == mmOsc ? "oscilloscope" : mode == mmFrame ? "frames" : "recorder";
    }

    // One triggered recording in the panel's mode, shown from its start.
    static bool recordOnce(TfmOsc& panel)
    {
        OscSession* run = &panel.session();
        // Cleared first, so that the only new data announced is the recording's.
        panel.fileNew();
        // The counter is created after fileNew, so only this recording's events are counted, and
        // it listens only while this function runs.
        EventCounter events;
        if (panel.model().mode() == mmOsc) {
            // In oscilloscope mode F10 alone takes the recording; the other modes start with F9,
            // wait for the first new data, let 100 ms more arrive, then stop with F11.
            key(panel, Qt::Key_F10);
        } else {
            key(panel, Qt::Key_F9);
            if (!QTest::qWaitFor([&] { return events.counts[WindowEvent::NewData] > 0; }, 5000))
                return false;
            QTest::qWait(100);
            key(panel, Qt::Key_F11);
        }
        const WindowEvent stops = WindowEvent::AcquisitionStopped;
        // Finished only when the stop was announced and the engine is idle; a 5 s timeout on
        // either wait returns false.
        if (!QTest::qWaitFor([&] { return events.counts[stops] > 0 && !run->engineBusy(); }, 5000))
            return false;
        TChartScrollControlBar* bar = test::chartViewOf(panel)->navBar();
        // Moves the view to the recording's start, keeping the current window width.
        bar->SetViewWindow(0, bar->ViewWidth());
        // A second stop event during one recording makes this fail.
        return events.counts[stops] == 1;
    }
};

TEST_F(TriggerPanelTest, AnAbsoluteTriggerPutsTheCrossingOfItsEdgeAtTimeZeroInEveryMode)
{
    // 730 Hz at 100 kHz: a period of about 137 samples, so an untriggered recording would put
    // its edges anywhere.
    sim->setSource(0, std::make_shared<sim::SquareSource>(0.0, 1.0, 730.0));
    test::RecordedPrompts prompts; // the unsaved recordings are dropped between runs
    auto panel = test::makePanel("trig_square");
    test::useChannels(*panel, {0});
    OscModel& model = panel->model();
    // Channel 0 was just switched on by useChannels; a channel that is off is refused as a source.
    ASSERT_TRUE(model.setTriggerSource(0));
    model.setTriggerLevel(0.5);
    // Six runs, one for each mode with each edge.
    for (const TMetMode mode : {mmOsc, mmFrame, mmRec})
        for (const bool rising : {true, false}) {
            const std::string what =
                std::string(modeName(mode)) + (rising ? " rising" : " falling");
            model.setMode(mode);
            model.setRate(100000);
            model.setTriggerRising(rising);
            ASSERT_TRUE(recordOnce(*panel)) << what;

            const ChartSeries* s = test::chartViewOf(*panel)->series(0);
            ASSERT_GT(s->count(), 200u) << what;
            ASSERT_LT(s->xValue(0), 0) << what << ": the view starts before the trigger";
            // At the 100 kHz rate, 1e-5 s is one sample, so the crossing nearest zero may lie at
            // most one sample from it; the extra 0.001 leaves room for rounding.
            const double period = 1e-5;
            // The edge's crossing nearest to time zero.
            double best = 1e9;
            for (size_t i = 1; i < s->count(); ++i) {
                // A crossing is counted at the first sample past the 0.5 level; with samples of 0
                // and 1 each edge is a single such step.
                const bool up = s->yValue(i - 1) < 0.5 && s->yValue(i) >= 0.5;
                const bool down = s->yValue(i - 1) > 0.5 && s->yValue(i) <= 0.5;
                if (rising ? up : down)
                    best = std::fabs(s->xValue(i)) < std::fabs(best) ? s->xValue(i) : best;
            }
            EXPECT_LE(std::fabs(best), period * 1.001) << what;
        }
    // Checked once, after the last run, on the setup the session displays: a level trigger on
    // channel 0.
    EXPECT_EQ(panel->session().displayedSetup().TriggerType, uint8_t(AdcTrigger::Level));
    EXPECT_EQ(panel->session().displayedSetup().TriggerChannel, 0);
}

TEST_F(TriggerPanelTest, AMissingTriggerTurnsTheButtonRedAndALevelChangeRestartsInEveryMode)
{
    // A constant 0 V input never crosses the 0.5 V level set below, so no run in any mode can
    // trigger.
    sim->setSource(0, std::make_shared<sim::DcSource>(0.0));
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("trig_dc");
    test::useChannels(*panel, {0});
    OscModel& model = panel->model();
    ASSERT_TRUE(model.setTriggerSource(0));
    TriggerPanel* trigger = test::findByName<TriggerPanel>(*panel, "gbTrigger");
    OscSession* run = &panel->session();
    for (const TMetMode mode : {mmOsc, mmFrame, mmRec}) {
        const char* what = modeName(mode);
        model.setMode(mode);
        model.setRate(100000);
        // 1000 samples at 100 kHz make a 10 ms recording; the late mark is expected after that
        // plus a second, hence the 1010 ms bound below.
        model.typeLength(QStringLiteral("1000"));
        model.setTriggerLevel(0.5);
        const int startedBefore = run->acquisitionsStarted();

        QElapsedTimer clock;
        clock.start();
        key(*panel, Qt::Key_F9);
        ASSERT_TRUE(run->runDown()) << what;
        // Expected duration 10 ms, plus a second.
        QTest::qWait(700);
        // At 700 ms the late mark must not yet be up.
        EXPECT_FALSE(trigger->triggerLate()) << what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return trigger->triggerLate(); }, 5000)) << what;
        EXPECT_GE(clock.elapsed(), 1010) << what;
        // The button shows lateness through a red colour in its style sheet.
        EXPECT_TRUE(test::findByName<QToolButton>(*panel, "btTrigger")
                        ->styleSheet()
                        .contains(QStringLiteral("#ff0000")));
        // Exactly one acquisition has started so far in this mode.
        EXPECT_EQ(run->acquisitionsStarted(), startedBefore + 1) << what;

        // Changing the level while waiting starts one more acquisition instead of failing, and the
        // run stays down.
        model.setTriggerLevel(0.6);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return run->acquisitionsStarted() == startedBefore + 2; }, 1500))
            << what;
        EXPECT_TRUE(run->runDown()) << what << ": a restart keeps the run going";

        key(*panel, Qt::Key_F11);
        // Stopped means the session is inactive and the engine idle; the late mark must be cleared
        // then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run->active() && !run->engineBusy(); }, 3000))
            << what;
        EXPECT_FALSE(trigger->triggerLate()) << what;
    }
    // Restarts in all three modes must not have raised any error prompt.
    EXPECT_TRUE(prompts.texts.isEmpty())
        << "a restart is no failure: " << prompts.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(TriggerPanelTest, TheTriggerFollowsTheChannelsSwitchedOnAndNamesTheScheme)
{
    auto panel = test::makePanel("trig_source");
    test::useChannels(*panel, {0, 1});
    OscModel& model = panel->model();
    const QLineEdit* pre = test::findByName<QLineEdit>(*panel, "sePreTriggerSmpl");
    // Index 2 is off, so it is refused and its menu entry is hidden; with no source the button
    // shows its no-trigger caption and the pre-trigger field is hidden.
    EXPECT_FALSE(model.setTriggerSource(2)) << "channel 3 is off";
    EXPECT_FALSE(test::findByName<QAction>(*panel, "miTriggerSource2")->isVisible());
    EXPECT_EQ(test::findByName<QToolButton>(*panel, "btTrigger")->text(),
              QStringLiteral("Выключена"));
    EXPECT_FALSE(pre->isVisibleTo(panel.get()));

    const struct {
        TMetMode mode;
        int source;
        bool dif;
        bool rising;
        const char* scheme;
    } cases[] = {
        {mmOsc, 1, false, true, "TIME_OSC_TRIGGER_ANALOG_ABS_RISING"},
        {mmRec, 0, true, false, "TIME_REC_TRIGGER_ANALOG_DIF_FALLING"},
        {mmRec, kLogicInput, false, true, "TIME_REC_TRIGGER_LOGIC_RISING"},
    };
    // Each case switches its source on before choosing it. The scheme name then follows mode,
    // source kind, differential flag and edge: recorder, channel 0, differential, falling gives
    // TIME_REC_TRIGGER_ANALOG_DIF_FALLING.
    for (const auto& c : cases) {
        model.setMode(c.mode);
        model.setChannelOn(c.source, true);
        ASSERT_TRUE(model.setTriggerSource(c.source)) << c.scheme;
        model.setTriggerDifferential(c.dif);
        model.setTriggerRising(c.rising);
        EXPECT_EQ(test::findByName<TimeBasePanel>(*panel, "gbTimeBase")->schemeName(),
                  QString::fromLatin1(c.scheme));
        EXPECT_TRUE(pre->isVisibleTo(panel.get())) << c.scheme;
        // A chosen source puts that channel's caption on the button.
        EXPECT_EQ(test::findByName<QToolButton>(*panel, "btTrigger")->text(),
                  model.channel(c.source).caption);
        EXPECT_EQ(model.acquisitionParams().triggerChannel, c.source) << c.scheme;
    }

    // The logic input goes off in the oscilloscope mode, and the trigger with it.
    model.setMode(mmOsc);
    // The last case left the logic input as source.
    EXPECT_EQ(model.triggerSource(), kNoTriggerChannel);
    ASSERT_TRUE(model.setTriggerSource(1));
    // Switching off the chosen channel also clears the source, turns the trigger off and sends no
    // trigger to the acquisition.
    model.setChannelOn(1, false);
    EXPECT_EQ(model.triggerSource(), kNoTriggerChannel);
    EXPECT_FALSE(model.triggerOn());
    EXPECT_EQ(model.acquisitionParams().trigger, AdcTrigger::None);
    EXPECT_FALSE(test::findByName<QAction>(*panel, "miTriggerSource1")->isVisible());
    EXPECT_EQ(test::findByName<QToolButton>(*panel, "btTrigger")->text(),
              QStringLiteral("Выключена"));
    EXPECT_EQ(test::findByName<TimeBasePanel>(*panel, "gbTimeBase")->schemeName(),
              QStringLiteral("TIME_OSC_NO_TRIGGER"));
    EXPECT_FALSE(pre->isVisibleTo(panel.get()));

    // The wheel over the focused button steps through the sources that are on.
    test::useChannels(*panel, {0, 2, 5});
    ASSERT_TRUE(model.setTriggerSource(0));
    QToolButton* button = test::findByName<QToolButton>(*panel, "btTrigger");
    panel->show();
    panel->activateWindow();
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }, 2000));
    // Sends one vertical wheel step straight to the button and returns the source left chosen.
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(button, &e);
        return int(model.triggerSource());
    };
    // A negative delta moves to the next source that is on, skipping 1, 3 and 4; at 5 it stays,
    // and a positive delta moves back to 2.
    EXPECT_EQ(wheel(-120), 2);
    EXPECT_EQ(wheel(-120), 5);
    EXPECT_EQ(wheel(-120), 5) << "the last source stays";
    EXPECT_EQ(wheel(120), 2);
}

TEST_F(TriggerPanelTest, TriggerLevelsInSensorUnitsReachTheInstrumentInVolts)
{
    auto panel = test::makePanel("trig_sensor");
    OscModel& model = panel->model();
    // linear maps 0..100 units onto 1..5 V, so units = 25 × (volts − 1) and 50 units is 3 V; a
    // differential level is a span scaled without the offset, so 10 units is 0.4 V.
    TSensorData linear;
    linear.Conversion = uint8_t(SensorConversion::Linear);
    linear.MinIn = 0;
    linear.MaxIn = 100;
    linear.MinOut = 1;
    linear.MaxOut = 5; // 25 units per volt, 0 units at 1 V
    TSensorData falling = linear;
    // Swapping the outputs gives units = 125 − 25 × volts: 50 units is still 3 V, but rising units
    // mean falling volts, so the instrument gets the falling edge.
    std::swap(falling.MinOut, falling.MaxOut);
    const struct {
        TSensorData sensor;
        bool dif;
        double level; // in the sensor's unit
        double volts;
        bool rising; // the edge the instrument gets for a rising choice
    } cases[] = {
        {untitledSensor(), false, 0.5, 0.5, true},
        {linear, false, 50, 3.0, true},
        {linear, true, 10, 0.4, true},
        {falling, false, 50, 3.0, false},
    };
    ASSERT_TRUE(model.setTriggerSource(0));
    // The chosen edge stays rising throughout; only the sensor changes what reaches the
    // instrument, and untitledSensor passes 0.5 through as 0.5 V.
    model.setTriggerRising(true);
    for (const auto& c : cases) {
        // The sensor is applied before the level is set, so each level is given in that sensor's
        // unit.
        model.applySensor(0, c.sensor);
        model.setTriggerDifferential(c.dif);
        if (c.dif)
            model.setTriggerDifLevel(c.level);
        else
            model.setTriggerLevel(c.level);
        const auto t = model.TriggerParams();
        EXPECT_EQ(t.type, c.dif ? AdcTrigger::Differential : AdcTrigger::Level);
        EXPECT_NEAR(t.level, c.volts, 1e-9) << c.level;
        EXPECT_EQ(t.rising, c.rising) << c.level;
    }
    // With the trigger off the parameters carry no trigger type, whatever level was set.
    model.setTriggerOn(false);
    EXPECT_EQ(model.TriggerParams().type, AdcTrigger::None);
}

} // namespace
} // namespace rizud
