// The panel's session without any widget: runs of each mode on the simulated instrument, a
// recorder run driven by another caller, the unsaved mark, opening and New.

#include "osc_test_support.h"

#include "acquisition/device_acquisition_link.h"
#include "app/gui_test_env.h"
#include "events/window_events.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "shell/qt_dispatcher.h"
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace rizud {
namespace {

using RunState = OscSession::RunState;
using test::EventCounter;

// Every session test samples noise on channel 0 at rate 100000 with a typed length of 1000, which
// the Run test checks against displayedSetup().Length.
class OscSessionTest : public test::SimulatorTest {
protected:
    void SetUp() override
    {
        test::SimulatorTest::SetUp();
        sim->setSource(0, std::make_shared<sim::NoiseSource>(0.0, 2.0, 3));
        model.setRate(100000);
        model.typeLength(QStringLiteral("1000"));
    }
    // A session whose swap file lives in a fresh folder of this name.
    std::unique_ptr<OscSession> makeSession(const char* folder, UiDispatcher ui = {})
    {
        const std::string swap = test::freshProgramFolder(folder).toStdString() + "Swap.swp";
        auto session = std::make_unique<OscSession>(model, deviceAcquisitionLink(),
                                                    ui ? std::move(ui) : qtUiDispatcher(), swap);
        QObject::connect(session.get(), &OscSession::failed,
                         [this](const QString& caption, const QString&) { failures << caption; });
        return session;
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 10000)
    {
        return QTest::qWaitFor(done, ms);
    }
    // The run state alone is not enough: the engine may still be busy or the session active after
    // the state reads Stopped.
    static bool stopped(const OscSession& s)
    {
        return s.runState() == RunState::Stopped && !s.engineBusy() && !s.active();
    }

    OscModel model;
    QStringList failures;
};

// In oscilloscope mode Run repeats frames in memory, keeps the modes free and refuses Single;
// after release the last frame remains as an unsaved recording.
TEST_F(OscSessionTest, RunRepeatsFramesUntilStoppedAndKeepsTheLastOneAsAnUnsavedRecording)
{
    auto s = makeSession("session_run");
    EventCounter events;
    QSignalSpy states(s.get(), &OscSession::runStateChanged);

    ASSERT_TRUE(s->pressRun());
    EXPECT_EQ(s->buttonDown(), OscSession::RunButton::Run);
    EXPECT_EQ(s->runState(), RunState::Running);
    EXPECT_EQ(s->dataSource(), dsOscMemory);
    EXPECT_FALSE(model.modesLocked()) << "an oscilloscope run leaves the modes free";
    EXPECT_FALSE(s->pressSingle()) << "Single rests while Run is down";
    ASSERT_TRUE(waitFor([&] { return s->framesShown() >= 3; }));
    EXPECT_TRUE(model.recordingShown());
    EXPECT_EQ(events.counts[WindowEvent::AcquisitionStarted], 1);

    s->releaseRun();
    ASSERT_TRUE(waitFor([&] { return stopped(*s); }));
    EXPECT_EQ(events.counts[WindowEvent::AcquisitionStopped], 1);
    EXPECT_EQ(s->dataSource(), dsOscMemory);
    EXPECT_TRUE(s->unsaved());
    EXPECT_EQ(s->displayedSetup().Length, 1000u);
    EXPECT_FALSE(states.isEmpty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('|').toStdString();
}

// Single stops by itself after exactly one frame in oscilloscope mode; in frame mode pressSingle
// is refused and nothing runs.
TEST_F(OscSessionTest, SingleTakesOneFrameAndStopsByItselfOnlyInTheOscilloscopeMode)
{
    auto s = makeSession("session_single");
    ASSERT_TRUE(s->pressSingle());
    EXPECT_EQ(s->buttonDown(), OscSession::RunButton::Single);
    EXPECT_FALSE(s->pressRun()) << "Run rests while Single is down";
    ASSERT_TRUE(waitFor([&] { return stopped(*s); }));
    EXPECT_EQ(s->framesShown(), 1);
    EXPECT_EQ(s->buttonDown(), OscSession::RunButton::None);
    EXPECT_EQ(s->dataSource(), dsOscMemory);

    model.setMode(mmFrame);
    EXPECT_FALSE(s->pressSingle());
    EXPECT_FALSE(s->runDown());
}

// With the engine's reports held back, a released Run stays Stopping, and both Run and Single are
// refused, each emitting startRefused.
TEST_F(OscSessionTest, AStopNotYetConfirmedByTheEngineRefusesANewRun)
{
    // The engine's report waits until the test lets it through.
    test::HeldDispatcher held;
    auto s = makeSession("session_stopping", held.dispatcher());
    QSignalSpy refused(s.get(), &OscSession::startRefused);

    ASSERT_TRUE(s->pressRun());
    ASSERT_TRUE(waitFor([&] { return s->engineBusy(); }));
    s->releaseRun();
    ASSERT_EQ(s->runState(), RunState::Stopping);
    EXPECT_FALSE(s->runDown());

    EXPECT_FALSE(s->pressRun());
    EXPECT_FALSE(s->start(OscSession::RunButton::Single));
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(s->runState(), RunState::Stopping);
    EXPECT_FALSE(s->runDown());

    // The held reports are released on every poll, repeatedly, until the session reaches stopped.
    ASSERT_TRUE(waitFor([&] {
        held.release();
        return stopped(*s);
    }));
    EXPECT_TRUE(failures.isEmpty()) << "a stop is no device failure";
    // The second run is also stopped the same way so the test ends with no run left.
    ASSERT_TRUE(s->pressRun()) << "once the engine has reported, Run starts again";
    s->releaseRun();
    ASSERT_TRUE(waitFor([&] {
        held.release();
        return stopped(*s);
    }));
}

// Switching to frame mode mid-run keeps Run down, moves the data to the frame swap file and locks
// the modes; switching back ends the run.
TEST_F(OscSessionTest, AModeChangeDuringAnOscilloscopeRunCarriesOnInTheNewMode)
{
    auto s = makeSession("session_mode");
    ASSERT_TRUE(s->pressRun());
    ASSERT_TRUE(waitFor([&] { return s->framesShown() >= 2; }));

    model.setMode(mmFrame);
    ASSERT_TRUE(waitFor([&] { return s->runDown() && s->frames().count >= 2; }));
    EXPECT_EQ(s->dataSource(), dsFrameSwap);
    EXPECT_EQ(s->buttonDown(), OscSession::RunButton::Run);
    EXPECT_TRUE(model.modesLocked()) << "a frame run holds the modes";
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(s->swapPath())));

    // Back to the oscilloscope: the frame run ends and does not start again.
    model.setMode(mmOsc);
    ASSERT_TRUE(waitFor([&] { return stopped(*s); }));
    // A short wait shows the run does not restart on its own after stopping.
    QTest::qWait(100);
    EXPECT_FALSE(s->runDown());
    EXPECT_FALSE(model.modesLocked());
    EXPECT_EQ(s->dataSource(), dsFrameSwap) << "the frames recorded stay";
    EXPECT_TRUE(failures.isEmpty()) << failures.join('|').toStdString();
}

// startRecorderRun forces recorder mode, allows only one run at a time, and the recording counts
// as unsaved only once the stream has ended.
TEST_F(OscSessionTest, AnotherCallerStartsAndStopsARecorderRunAndLeavesAnUnsavedStream)
{
    auto s = makeSession("session_recorder");
    EventCounter events;
    QSignalSpy finished(s.get(), &OscSession::recorderFinished);
    model.setRate(50000);

    ASSERT_TRUE(s->startRecorderRun());
    EXPECT_EQ(model.mode(), mmRec);
    EXPECT_TRUE(s->recorder().active());
    EXPECT_EQ(s->dataSource(), dsRecSwap);
    EXPECT_TRUE(model.modesLocked());
    EXPECT_FALSE(s->startRecorderRun()) << "one run at a time";
    ASSERT_TRUE(waitFor([&] { return s->runTime() > 0.2; }));
    EXPECT_FALSE(s->unsaved()) << "nothing to save before the stream has ended";

    s->stopRecorderRun();
    ASSERT_TRUE(waitFor([&] { return stopped(*s); }));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(events.counts[WindowEvent::AcquisitionStopped], 1);
    EXPECT_EQ(s->dataSource(), dsRecSwap);
    EXPECT_TRUE(s->unsaved());
    const TAdcStreamSetup& setup = s->recorder().workingSetup();
    ASSERT_GT(setup.SampleCount, 0u);
    // Run time is the sample count over the rate; e.g. 25000 samples at 50000 give 0.5 s.
    EXPECT_DOUBLE_EQ(s->runTime(), setup.SampleCount / setup.Rate);
    EXPECT_FALSE(model.modesLocked());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('|').toStdString();
}

// With a swap path in a folder that doesn't exist, a frame run must fail before starting and leave
// no data source and no mode lock.
TEST_F(OscSessionTest, AFrameRunWithoutItsSwapFileDoesNotStart)
{
    auto s = std::make_unique<OscSession>(model, deviceAcquisitionLink(), qtUiDispatcher(),
                                          "/nonexistent-folder/Swap.swp");
    QStringList captions;
    QObject::connect(s.get(), &OscSession::failed,
                     [&](const QString& caption, const QString&) { captions << caption; });
    model.setMode(mmFrame);
    EXPECT_FALSE(s->pressRun());
    EXPECT_FALSE(s->runDown());
    EXPECT_EQ(s->runState(), RunState::Stopped);
    EXPECT_EQ(s->dataSource(), dsNone);
    EXPECT_FALSE(model.modesLocked());
    EXPECT_EQ(captions, QStringList{QStringLiteral("Не удалось запустить процесс регистрации")});
}

// The frame run first leaves a swap file so the test can check that clearing the recording deletes
// it.
TEST_F(OscSessionTest, OpeningNamesTheRecordingAndNewForgetsItWithItsSwapFile)
{
    auto s = makeSession("session_open_new");
    QSignalSpy names(s.get(), &OscSession::fileNameChanged);

    model.setMode(mmFrame);
    ASSERT_TRUE(s->pressRun());
    ASSERT_TRUE(waitFor([&] { return s->frames().count >= 2; }));
    s->releaseRun();
    ASSERT_TRUE(waitFor([&] { return stopped(*s); }));
    ASSERT_TRUE(s->unsaved());
    const QString swap = QString::fromStdString(s->swapPath());
    ASSERT_TRUE(QFileInfo::exists(swap));

    // An opened file replaces what was shown: named, saved, on the chart.
    s->clearRecording();
    s->fileOpened(dsFrameFile, QStringLiteral("/data/run.qx"));
    EXPECT_FALSE(QFileInfo::exists(swap));
    EXPECT_EQ(s->dataSource(), dsFrameFile);
    EXPECT_EQ(s->fileName(), QStringLiteral("/data/run.qx"));
    EXPECT_FALSE(s->unsaved());
    EXPECT_TRUE(model.recordingShown());
    ASSERT_EQ(names.count(), 1);

    // A nonzero run time makes the reset to 0 by the next clear observable.
    s->setRunTime(2.5);
    s->clearRecording();
    EXPECT_EQ(s->dataSource(), dsNone);
    EXPECT_TRUE(s->fileName().isEmpty());
    ASSERT_EQ(names.count(), 2);
    EXPECT_TRUE(names.last().at(0).toString().isEmpty());
    EXPECT_FALSE(model.recordingShown());
    EXPECT_EQ(s->runTime(), 0.0);
    EXPECT_EQ(s->frames().count, 0u);
}

} // namespace
} // namespace rizud
