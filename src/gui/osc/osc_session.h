#pragma once
// The oscilloscope panel's recording and the one place that owns it: the frame engine, the
// recorder and the frame history, the data source, the swap file, the open file's name, the
// unsaved mark, the frame on display and the run (Run, Single, stop, a mode change during a
// run). Windows show it and press its buttons; another window (the analysis) starts and stops
// a recorder run through it.

#include "acquisition/frame_engine.h"
#include "acquisition/frame_store.h"
#include "acquisition/recorder.h"
#include "base/ui_dispatcher.h"
#include "files/data_file_model.h"
#include "files/data_file_writer.h"
#include "osc/acquisition_pacer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace rizud {

class AcquisitionLink;
class OscModel;

class OscSession : public QObject {
    Q_OBJECT
public:
    enum class RunState { Stopped, WaitingTrigger, Running, Stopping };
    // The run button held down: Run repeats, Single takes one frame (oscilloscope mode).
    enum class RunButton { None, Run, Single };

    // ringBytes: the recorder's ring, 0 for its default size.
    OscSession(OscModel& model, AcquisitionLink& link, UiDispatcher ui, std::string swapPath,
               QObject* parent = nullptr, size_t ringBytes = 0);
    ~OscSession() override;

    RunState runState() const { return m_state; }
    RunButton buttonDown() const { return m_button; }
    bool runDown() const { return m_button != RunButton::None; }
    // Pressing a run button: false when refused (a stop still unconfirmed, the other button
    // down, Single outside the oscilloscope mode) or when the run could not start.
    bool start(RunButton button);
    // F9, F10 and F11: Run, Single, and releasing whichever is down.
    bool pressRun();
    bool pressSingle();
    void releaseRun();

    // Asked before a run replaces an unsaved recorder recording: false keeps it and the run
    // does not start. Oscilloscope frames and frame histories are replaced unasked.
    void setReplaceGuard(std::function<bool()> guard) { m_replaceGuard = std::move(guard); }

    // For another window: a recorder run, switching the panel to the recorder mode first.
    // False when a run is already down or the recorder did not start.
    bool startRecorderRun();
    void stopRecorderRun() { releaseRun(); }

    // Another window reads the recording in the background (the offline analysis): no run
    // may start and no file flow may replace the recording meanwhile.
    bool held() const { return m_held; }
    void setHeld(bool held) { m_held = held; }

    // A run is active from its first acquisition until it has finished.
    bool active() const { return m_active; }
    // An engine still has to report back; no new acquisition may start meanwhile.
    bool engineBusy() const { return m_engineBusy || m_recorder.active(); }

    TDataSource dataSource() const { return m_recording.source; }
    void setDataSource(TDataSource source);
    // The recording's files (swap file, open data file) as the writer switches them.
    RecordingState& recording() { return m_recording; }
    const std::string& swapPath() const { return m_recording.swapFileName; }
    // An opened file is now the recording shown; damaged: only the readable part of a file
    // cut short.
    void fileOpened(TDataSource source, const QString& fileName, bool damaged = false);
    // Last opened or saved file; empty for a new recording.
    const QString& fileName() const { return m_fileName; }
    // A saved file is whole again.
    void setFileName(const QString& fileName);
    // The recording shown is the readable part of the damaged file fileName().
    bool damaged() const { return m_damaged; }
    // A recording made since the last save or open.
    bool unsaved() const { return m_unsaved; }
    void setUnsaved(bool unsaved) { m_unsaved = unsaved; }

    // The frame on display (oscilloscope and frames), which saving writes.
    const TAdcFrameSetup& displayedSetup() { return m_engine.displayedSetup(); }
    const std::vector<uint8_t>& displayedSamples() { return m_engine.displayedSamples(); }
    void setDisplayedFrame(const TAdcFrameSetup& setup, std::vector<uint8_t> samples);
    // Frames shown and acquisitions started since the session began (rate statistics).
    int framesShown() const { return m_framesShown; }
    int acquisitionsStarted() const { return m_acquisitionsStarted; }

    // Frame mode: the frames recorded, and showing one of them (1-based).
    const FrameNavigation& frames() const { return m_nav; }
    void showFrameNumber(uint32_t frame);
    FrameStore& frameStore() { return m_frameStore; }
    // Recorder mode: the engine and the stream it records.
    Recorder& recorder() { return m_recorder; }

    // A recording's total time, also that of an opened frame or recorder file.
    double runTime() const { return m_runTime; }
    void setRunTime(double seconds);

    // New, and before every start and open: forgets the recording and its files.
    void clearRecording();

signals:
    void runStateChanged(OscSession::RunState state);
    void sourceChanged(TDataSource source);
    void frameShown();
    // Frame mode: the frame shown and the number of frames.
    void framesChanged(uint32_t current, uint32_t count);
    void cleared();
    void runTimeChanged(double seconds);
    // True when a triggered acquisition waits longer than its duration and a second.
    void triggerLate(bool late);
    // Recorder mode: started (also again after a settings change), new samples drawn, and
    // ended with samples.
    void recorderStarted();
    void recorderDrawn();
    void recorderFinished();
    void fileNameChanged(const QString& fileName);
    // A start refused while an engine still reports back.
    void startRefused();
    void failed(const QString& caption, const QString& text);

private:
    void setState(RunState state);
    void publish();
    void stopRecording();
    void finishRecording();
    void nextAcquisition();
    void frameCompleted(bool failed);
    void storeFrame();
    void showAcquired();
    void noTriggerTick();
    void restartTick();
    void triggerSettingsChanged();
    void modeChanged();
    void restartInNewMode();
    RecorderStartError startRecorder();
    void recorderDraw(uint32_t samples);
    void recorderCompleted(RecorderStartError result);
    void fail(const char* caption, const QString& text);
    void setRecordingShown(bool shown);

    OscModel& m_model;
    AcquisitionLink& m_link;
    FrameEngine m_engine;
    Recorder m_recorder;
    FrameStore m_frameStore;
    FrameNavigation m_nav;
    AcquisitionPacer m_pacer;
    RecordingState m_recording;
    TDataSource m_announcedSource = dsNone;
    QString m_fileName;
    bool m_unsaved = false;
    bool m_damaged = false;
    std::function<bool()> m_replaceGuard;
    double m_runTime = 0;

    RunState m_state = RunState::Stopped;
    RunButton m_button = RunButton::None;
    bool m_active = false;
    bool m_held = false;
    bool m_restart = false;     // stopped only to start again with new settings
    bool m_engineBusy = false;  // a frame acquisition has not reported back
    bool m_userStopped = false; // the engine's report is then no device failure
    bool m_modeRestart = false; // a mode change stopped the run; it starts again in the new mode
    bool m_waitingTrigger = false;
    int m_framesShown = 0;
    int m_runFrames = 0;
    int m_acquisitionsStarted = 0;
};

} // namespace rizud
