/*
 * Runs the panel's acquisitions and keeps the recording they make. start() picks a data source by
 * mode: memory for the oscilloscope, the frame store's swap file for frames, or the recorder's
 * stream. The pacer's timers then drive nextAcquisition, restartTick, noTriggerTick and
 * finishRecording, and the engines report back through frameCompleted or recorderCompleted. The
 * flags m_restart and m_userStopped decide whether a report means a settings restart, a user stop
 * or a device failure. Stopping has two steps: stopRecording enters Stopping, and finishRecording
 * returns to Stopped once the engine reports or the pacer's fallback fires.
 */
#include "osc/osc_session.h"

#include "acquisition/acquisition_link.h"
#include "acquisition/recorder_errors.h"
#include "acquisition/ring_pressure.h"
#include "device/calibration.h"
#include "events/window_events.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"

#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace rizud {

namespace {

using osc_text::qt;

// The recorder's error text, with the reader status and swap path it mentions, turned into a
// QString for the failed signal.
QString recorderText(RecorderStartError error, int readerStatus, const std::string& swapPath)
{
    return QString::fromStdString(recorderErrorText(error, readerStatus, swapPath));
}

} // namespace

// The swap path lives in m_recording, where swapPath() and the writer read it. The pacer's four
// timeouts and the model's mode and trigger changes are wired here, so no run step needs a caller
// of its own.
OscSession::OscSession(OscModel& model, AcquisitionLink& link, UiDispatcher ui,
                       std::string swapPath, QObject* parent, size_t ringBytes)
    : QObject(parent), m_model(model), m_link(link), m_engine(link, ui),
      m_recorder(link, ui, defaultRingName(), ringBytes)
{
    m_recording.swapFileName = std::move(swapPath);
    connect(&m_pacer, &AcquisitionPacer::nextDue, this, &OscSession::nextAcquisition);
    connect(&m_pacer, &AcquisitionPacer::restartDue, this, &OscSession::restartTick);
    connect(&m_pacer, &AcquisitionPacer::triggerOverdue, this, &OscSession::noTriggerTick);
    connect(&m_pacer, &AcquisitionPacer::stopFallbackDue, this, &OscSession::finishRecording);
    connect(&m_model, &OscModel::modeChanged, this, &OscSession::modeChanged);
    connect(&m_model, &OscModel::triggerChanged, this, &OscSession::triggerSettingsChanged);
}

OscSession::~OscSession()
{
    // The engine's thread must not outlive the panel; its report is dropped. The recorder
    // stops its own threads.
    if (!m_engine.reader().finished())
        m_engine.StopFrameAcquisition();
    // Closed after the engine is told to stop, so a frame history's swap file is not left open.
    m_frameStore.close();
}

void OscSession::setState(RunState state)
{
    m_state = state;
    publish();
}

// Modes are locked only outside the oscilloscope mode. With an oscilloscope run down, a mode
// change stays allowed; modeChanged then stops the run and may restart it in the new mode.
void OscSession::publish()
{
    // While a frame or recorder run is down only its own mode may be chosen.
    m_model.setModesLocked(m_model.mode() != mmOsc && runDown());
    emit runStateChanged(m_state);
}

void OscSession::fail(const char* caption, const QString& text)
{
    emit failed(qt(caption), text);
}

void OscSession::setRecordingShown(bool shown)
{
    m_model.setRecordingShown(shown);
}

bool OscSession::pressRun()
{
    // Refused while either button is down, so Run and Single never overlap.
    return m_button == RunButton::None && start(RunButton::Run);
}

bool OscSession::pressSingle()
{
    // Single belongs to the oscilloscope mode.
    return m_button == RunButton::None && m_model.mode() == mmOsc && start(RunButton::Single);
}

void OscSession::releaseRun()
{
    // Releasing with nothing down does nothing. The button is cleared before the stop, so no pacer
    // tick starts another acquisition.
    if (m_button == RunButton::None)
        return;
    m_button = RunButton::None;
    stopRecording();
}

bool OscSession::startRecorderRun()
{
    // The mode is switched only when no run is down. Otherwise modeChanged would release a running
    // run. True needs the recorder to be actually active after the press.
    if (runDown() || engineBusy())
        return false;
    m_model.setMode(mmRec);
    return pressRun() && m_recorder.active();
}

bool OscSession::start(RunButton button)
{
    // The cheap refusals come first and emit nothing. Only a refusal caused by an unconfirmed stop
    // emits startRefused.
    if (button == RunButton::None || runDown() || m_held)
        return false;
    if (button == RunButton::Single && m_model.mode() != mmOsc)
        return false;
    // A stop not yet confirmed by an engine: starting now would run two acquisitions.
    if (m_state == RunState::Stopping || engineBusy()) {
        emit startRefused();
        return false;
    }
    // A long road test must not vanish with one key.
    if (dataSource() == dsRecSwap && m_unsaved && m_replaceGuard && !m_replaceGuard())
        return false;
    // The button is marked down before the source is chosen. startRecorder and its callbacks test
    // runDown().
    m_button = button;
    m_link.resetInstrument(10);
    // Each start drops the previous recording, its swap file and the open file's name.
    clearRecording();
    m_userStopped = false;
    m_runFrames = 0;
    m_waitingTrigger = false;
    const TMetMode mode = m_model.mode();
    RecorderStartError failure = RecorderStartError::None;
    if (mode == mmOsc) {
        setDataSource(dsOscMemory);
    } else if (mode == mmFrame) {
        // A frame store that cannot create its swap file ends the start with SwapNotCreated.
        if (m_frameStore.create(swapPath()))
            setDataSource(dsFrameSwap);
        else
            failure = RecorderStartError::SwapNotCreated;
    } else {
        m_restart = false;
        setDataSource(dsRecSwap);
        failure = startRecorder();
    }
    // On failure, the source, button and state go back to where they were before the press, and
    // then the error is shown.
    if (failure != RecorderStartError::None) {
        setDataSource(dsNone);
        m_button = RunButton::None;
        setState(RunState::Stopped);
        fail(osc_text::StartFailedCaption, recorderText(failure, 0, swapPath()));
        return false;
    }
    if (mode == mmRec)
        return true; // the recorder set the state as it started
    setState(RunState::Running);
    // The first oscilloscope or frame acquisition comes from the pacer's nextDue tick, not from
    // here.
    m_pacer.scheduleNext();
    return true;
}

RecorderStartError OscSession::startRecorder()
{
    const AcquisitionParams params = m_model.acquisitionParams();
    // The stream setup is filled from the model's settings and the working calibration before the
    // recorder reads it.
    FillStreamSetup(params, workingCalibration(), m_recorder.workingSetup());
    // The callbacks hold a QPointer, so a report arriving after the session is gone is dropped.
    QPointer<OscSession> self(this);
    const RecorderStartError result = m_recorder.StartRecorder(
        swapPath(), false,
        [self](RecorderStartError error) {
            if (self)
                self->recorderCompleted(error);
        },
        [self](uint64_t, uint32_t samples) {
            if (self)
                self->recorderDraw(samples);
        });
    if (result != RecorderStartError::None)
        return result;
    // AcquisitionStarted is sent only for a run's first start. A restart after a settings change
    // keeps m_active set and sends nothing.
    if (!m_active)
        NotifyAllWindows(WindowEvent::AcquisitionStarted);
    m_active = true;
    ++m_acquisitionsStarted;
    const TAdcStreamSetup& s = m_recorder.workingSetup();
    m_waitingTrigger = params.trigger != AdcTrigger::None;
    // The window's duration in milliseconds goes to the pacer; for example, 5000 samples at 10000
    // per second give 500 ms. A rate of 0 counts as 1, so there is no division by zero.
    const double rate = s.Rate > 0 ? s.Rate : 1;
    m_pacer.acquisitionStarted(int(double(s.WindowLength) * 1000 / rate), m_waitingTrigger);
    setState(m_waitingTrigger ? RunState::WaitingTrigger : RunState::Running);
    emit recorderStarted();
    return result;
}

void OscSession::recorderDraw(uint32_t samples)
{
    // Data arriving means any restart has completed and the trigger has come, so the late warning
    // is withdrawn.
    m_restart = false;
    m_pacer.dataArrived();
    emit triggerLate(false);
    if (m_state == RunState::WaitingTrigger)
        setState(RunState::Running);
    const double rate = m_recorder.workingSetup().Rate;
    // The run time is samples over rate; for example, 20000 samples at 10000 per second give 2 s.
    setRunTime(rate > 0 ? samples / rate : 0);
    setRecordingShown(true);
    emit recorderDrawn();
    NotifyAllWindows(WindowEvent::NewData);
    // The next redraw is allowed only after this batch has been announced to every window.
    m_recorder.allowNextRedraw();
}

void OscSession::recorderCompleted(RecorderStartError result)
{
    m_pacer.cancelRestart();
    bool restartFailed = false;
    // A restart completes here: the recorder is started again and the recording state is kept. If
    // that start fails, the error is shown once and the abort report below is skipped.
    if (m_restart) {
        // Stopped only to start again with the new settings: the run goes on.
        m_restart = false;
        if (runDown() && !m_userStopped) {
            const RecorderStartError again = startRecorder();
            if (again == RecorderStartError::None)
                return;
            fail(osc_text::StartFailedCaption, recorderText(again, 0, swapPath()));
            restartFailed = true;
        }
    }
    const bool stopped = m_userStopped;
    m_userStopped = false;
    const TAdcStreamSetup& s = m_recorder.workingSetup();
    // A run that produced no samples leaves no recorder source behind.
    const bool recorded = s.SampleCount > 0;
    if (recorded) {
        setRunTime(s.Rate > 0 ? s.SampleCount / s.Rate : 0);
        m_unsaved = true;
        emit recorderFinished();
        NotifyAllWindows(WindowEvent::NewData);
    } else if (dataSource() == dsRecSwap) {
        setDataSource(dsNone);
    }
    finishRecording();
    if (restartFailed)
        return;
    // A user stop before the trigger leaves nothing and is no failure; a run that ended by
    // itself with nothing received is.
    const bool quietStop = stopped && result == RecorderStartError::NothingReceived;
    if (result != RecorderStartError::None && !quietStop)
        fail(osc_text::AbortCaption,
             recorderText(result, m_recorder.readerError(), m_recorder.swapPath()));
    const std::string pressure = ringPressureText(m_recorder.ringPressure());
    // Ring pressure is reported only for a run that recorded something.
    if (recorded && !pressure.empty())
        fail(osc_text::RingPressureCaption, QString::fromStdString(pressure));
}

void OscSession::nextAcquisition()
{
    // Skipped while a frame is still out or after the button was released; a late pacer tick is
    // harmless.
    if (m_engineBusy || !runDown())
        return;
    if (!m_active)
        NotifyAllWindows(WindowEvent::AcquisitionStarted);
    m_active = true;
    m_restart = false;
    const AcquisitionParams params = m_model.acquisitionParams();
    FillFrameSetup(params, workingCalibration(), m_engine.workingSetup());
    QPointer<OscSession> self(this);
    // The engine returns whether it accepted the start. A refusal is treated as a failed device
    // read and ends the run.
    m_engineBusy = m_engine.StartFrameAcquisition(false, [self](bool failed) {
        if (self)
            self->frameCompleted(failed);
    });
    if (!m_engineBusy) {
        fail(osc_text::AbortCaption, qt(osc_text::DeviceReadFailed));
        finishRecording();
        return;
    }
    ++m_acquisitionsStarted;
    // A trigger that has not come within the frame's duration and a second is reported.
    m_waitingTrigger = params.trigger != AdcTrigger::None;
    const double rate = m_engine.workingSetup().Rate > 0 ? m_engine.workingSetup().Rate : 1;
    // The same frame duration in milliseconds is used as in startRecorder, taken here from the
    // requested length.
    m_pacer.acquisitionStarted(int(double(params.length) * 1000 / rate), m_waitingTrigger);
    setState(m_waitingTrigger ? RunState::WaitingTrigger : RunState::Running);
}

void OscSession::noTriggerTick()
{
    // A late-trigger tick after the button was released is ignored.
    if (runDown())
        emit triggerLate(true);
}

void OscSession::triggerSettingsChanged()
{
    // At most one restart is pending. Changes made while no run is active, or after release, only
    // affect the next start.
    if (!m_active || m_pacer.restartPending() || !runDown())
        return;
    m_pacer.scheduleRestart();
}

void OscSession::restartTick()
{
    // A user stop takes precedence over a pending restart.
    if (m_userStopped || !runDown())
        return;
    if (m_recorder.active()) {
        // m_restart is set before the stop, so recorderCompleted or frameCompleted starts again
        // instead of ending the run.
        m_restart = true;
        m_recorder.StopRecorder();
        return;
    }
    if (!m_engineBusy)
        return;
    m_restart = true;
    m_engine.StopFrameAcquisition();
}

void OscSession::frameCompleted(bool failed)
{
    m_engineBusy = false;
    m_pacer.cancelRestart();
    const bool stopped = m_userStopped;
    m_userStopped = false;
    // Three outcomes: a good frame that was not stopped, a stop made only for a settings restart,
    // or the end of the run.
    if (!failed && !stopped) {
        // The pending pacer timers are cleared before the next frame is scheduled.
        m_pacer.cancelNext();
        m_pacer.cancelStopFallback();
        m_pacer.cancelTriggerWatch();
        emit triggerLate(false);
        if (m_state == RunState::WaitingTrigger)
            setState(RunState::Running);
        if (dataSource() == dsFrameSwap) {
            storeFrame();
        } else {
            m_engine.showAcquired();
            ++m_framesShown;
            ++m_runFrames;
            showAcquired();
            NotifyAllWindows(WindowEvent::NewData);
            // Run schedules another frame; Single ends after one.
            if (m_button == RunButton::Run)
                m_pacer.scheduleNext();
            else
                finishRecording();
        }
    } else if (m_restart && !stopped && runDown()) {
        // Stopped only to start again with the new settings: the run goes on.
        m_pacer.cancelTriggerWatch();
        m_pacer.scheduleNext();
    } else {
        // A frame the user stopped is no device failure: nothing to report.
        if (!m_restart && !stopped && runDown())
            fail(osc_text::AbortCaption, qt(osc_text::DeviceReadFailed));
        finishRecording();
    }
    // The engine is idle now, so a pending mode restart can proceed.
    m_restart = false;
    restartInNewMode();
}

void OscSession::showAcquired()
{
    m_unsaved = true;
    setRecordingShown(true);
    emit frameShown();
}

void OscSession::storeFrame()
{
    // StoreFrame updates m_nav's current frame and count, which framesChanged reports.
    const StoreFrameResult stored = m_frameStore.StoreFrame(
        m_engine.workingSetup(), m_engine.acquisitionBuffer().data(), m_nav);
    if (!stored.ok) {
        // A full disk or the swap file's size limit: the frames so far stay.
        fail(osc_text::AbortCaption,
             recorderText(RecorderStartError::SwapWriteFailed, 0, swapPath()));
        finishRecording();
        return;
    }
    ++m_runFrames;
    // An older frame on screen stays there; the newest one is followed.
    if (stored.showNewest) {
        m_engine.showAcquired();
        ++m_framesShown;
        showAcquired();
    }
    emit framesChanged(m_nav.current, m_nav.count);
    setRunTime(m_frameStore.totalDuration() * 86400);
    NotifyAllWindows(WindowEvent::NewData);
    // Run schedules another frame; Single ends after one.
    if (m_button == RunButton::Run)
        m_pacer.scheduleNext();
    else
        finishRecording();
}

void OscSession::showFrameNumber(uint32_t frame)
{
    // Frames are numbered from 1. For example, with 5 stored, frames 1 to 5 are accepted, and 0 or
    // 6 is ignored. Any other data source ignores the call.
    if (dataSource() != dsFrameSwap || frame == 0 || frame > m_nav.count)
        return;
    m_nav.current = frame;
    // A frame that cannot be read back leaves an empty chart rather than a wrong one.
    if (m_frameStore.LoadFrame(frame, m_engine.displayedSetup(), m_engine.displayedSamples())) {
        showAcquired();
    } else {
        setRecordingShown(false);
        emit cleared();
    }
}

void OscSession::stopRecording()
{
    // Stopping is confirmed later, by the engine's report or by the pacer's fallback, which calls
    // finishRecording.
    setState(RunState::Stopping);
    m_pacer.armStopFallback();
    if (m_recorder.active()) {
        // The recorder run ends in recorderCompleted; the flag marks the report as a user stop.
        m_userStopped = true;
        m_recorder.StopRecorder();
        return;
    }
    // A frame that was only scheduled, or no frame in flight, ends the run at once.
    if (m_pacer.nextPending() || !m_engineBusy) {
        m_pacer.cancelNext();
        finishRecording();
    }
    // A frame in flight is stopped, and frameCompleted sees m_userStopped and reports no failure.
    if (m_engineBusy) {
        m_userStopped = true;
        m_engine.StopFrameAcquisition();
    }
}

void OscSession::finishRecording()
{
    m_pacer.stopAll();
    emit triggerLate(false);
    m_button = RunButton::None;
    setState(RunState::Stopped);
    // A run stopped before its first frame leaves no recording behind.
    const TDataSource source = dataSource();
    if ((source == dsOscMemory || source == dsFrameSwap) && m_runFrames == 0 && m_nav.count == 0) {
        if (source == dsFrameSwap)
            m_frameStore.close();
        setDataSource(dsNone);
    }
    // m_active is cleared first, so AcquisitionStopped is sent once even when both the report and
    // the fallback reach here.
    if (m_active) {
        m_active = false;
        NotifyAllWindows(WindowEvent::AcquisitionStopped);
    }
    restartInNewMode();
}

void OscSession::restartInNewMode()
{
    // Waits until both engines are idle. frameCompleted and finishRecording call it again after
    // the engine reports.
    if (!m_modeRestart || engineBusy())
        return;
    m_modeRestart = false;
    if (m_model.mode() == mmOsc)
        return;
    // After the stop has unwound: the new mode's run starts from a quiet state.
    QTimer::singleShot(0, this, [this] {
        if (!engineBusy() && !runDown() && m_model.mode() != mmOsc)
            pressRun();
    });
}

void OscSession::modeChanged()
{
    if (runDown()) {
        // An oscilloscope run carries on in the frame or recorder mode once it has stopped.
        m_modeRestart = m_model.mode() != mmOsc && dataSource() == dsOscMemory;
        releaseRun();
    }
    publish();
}

void OscSession::clearRecording()
{
    const bool hadData = dataSource() != dsNone;
    setDataSource(dsNone);
    // The swap file of the last frame history or recorder stream goes with it.
    m_frameStore.close();
    // A recorder still running may be writing the swap file, so it is not deleted.
    if (!m_recorder.active())
        ::unlink(swapPath().c_str());
    // The frame navigation is reset, and framesChanged(0, 0) reports the empty history.
    m_nav = {};
    emit framesChanged(0, 0);
    setRunTime(0);
    // The open file is forgotten too: the panel then shows no named file.
    m_recording.openFile.close();
    m_recording.openFileName.clear();
    m_recording.dataOffset = 0;
    m_unsaved = false;
    setRecordingShown(false);
    emit cleared();
    setFileName(QString());
    // Clearing an empty panel brings no new data to announce.
    if (hadData)
        NotifyAllWindows(WindowEvent::NewData);
}

void OscSession::setDataSource(TDataSource source)
{
    // The source is always stored. sourceChanged is emitted only when the source differs from the
    // last one announced.
    m_recording.source = source;
    if (source == m_announcedSource)
        return;
    m_announcedSource = source;
    emit sourceChanged(source);
}

void OscSession::fileOpened(TDataSource source, const QString& fileName, bool damaged)
{
    setDataSource(source);
    setFileName(fileName);
    // Set after setFileName, which clears the damaged mark.
    m_damaged = damaged;
    m_unsaved = false;
    setRecordingShown(true);
}

void OscSession::setFileName(const QString& fileName)
{
    // Cleared even when the name is unchanged, so saving under the same name marks the file whole.
    m_damaged = false;
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged(fileName);
}

void OscSession::setDisplayedFrame(const TAdcFrameSetup& setup, std::vector<uint8_t> samples)
{
    m_engine.displayedSetup() = setup;
    // The samples are moved in; the caller's vector is not copied.
    m_engine.displayedSamples() = std::move(samples);
}

void OscSession::setRunTime(double seconds)
{
    // Emitted on every call, even with the same value, so listeners refresh each batch.
    m_runTime = seconds;
    emit runTimeChanged(seconds);
}

} // namespace rizud
