#pragma once
// The run controls of the oscilloscope panel: "Пуск" and "Однокр.", the timers that pace the
// frame acquisitions and finish a stop the engine does not confirm, and the recording each
// mode makes: the frame shown (oscilloscope), the frame history in the swap file (frames) and
// the recorder stream in the swap file (recorder). It fills the acquisitions from the model
// and announces what it shows; the chart view draws.

#include "acquisition/frame_engine.h"
#include "acquisition/frame_store.h"
#include "acquisition/recorder.h"
#include "base/ui_dispatcher.h"
#include "files/data_file_model.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QTimer>

#include <string>

class QLabel;
class QToolButton;

namespace rizud {

class AcquisitionLink;
class OscModel;

class RunControl : public QGroupBox {
    Q_OBJECT
public:
    RunControl(OscModel& model, AcquisitionLink& link, UiDispatcher ui, std::string swapPath,
               QWidget* parent);
    ~RunControl() override;

    QToolButton* runButton() const { return m_btRun; }
    QToolButton* runSingleButton() const { return m_btRunSingle; }
    QLabel* runTimeLabel() const { return m_lbRunTime; }

    // The keys: F9 presses Run, F10 presses Single, F11 releases whichever is down.
    void pressRun();
    void pressSingle();
    void releaseRun();
    bool runDown() const;
    // A run is active from its first acquisition to FinishRecording.
    bool active() const { return m_active; }
    // An engine still has to report back; no new acquisition may start meanwhile.
    bool engineBusy() const { return m_engineBusy || m_recorder.active(); }

    TDataSource dataSource() const { return m_source; }
    const TAdcFrameSetup& displayedSetup() { return m_engine.displayedSetup(); }
    const std::vector<uint8_t>& displayedSamples() { return m_engine.displayedSamples(); }
    // Frames shown since the panel was created (a rate statistic).
    int framesShown() const { return m_framesShown; }

    // Frame mode: the frames recorded, and showing one of them (1-based).
    const FrameNavigation& frames() const { return m_nav; }
    void showFrameNumber(uint32_t frame);
    FrameStore& frameStore() { return m_frameStore; }
    // Recorder mode: the engine, and the setup of the stream shown.
    Recorder& recorder() { return m_recorder; }
    const std::string& swapPath() const { return m_swapPath; }

    // New: forgets the recording shown.
    void ClearRecording();
    // An opened or saved file's recording is the one shown now; its frame (oscilloscope and
    // frames) becomes the displayed frame that saving writes.
    void setDataSource(TDataSource source) { m_source = source; }
    void setDisplayedFrame(const TAdcFrameSetup& setup, std::vector<uint8_t> samples);
    // A mode change stops a run; a run of the oscilloscope goes on in the new mode.
    void modeChanged();
    // The trigger changed: an acquisition waiting for it is restarted with the new settings.
    void triggerSettingsChanged();
    // lbRunTime: a recording's total time, also that of an opened frame or recorder file.
    void setRunTime(double seconds);
    // Acquisitions started since the panel was created (restarts included).
    int acquisitionsStarted() const { return m_acquisitionsStarted; }

signals:
    void frameShown();
    void cleared();
    // True when a triggered acquisition waits longer than its duration and a second.
    void triggerLate(bool late);
    // Frame mode: the frame shown and the number of frames changed.
    void framesChanged(uint32_t current, uint32_t count);
    // Recorder mode: a recording has started (also again after a settings change), new samples
    // arrived, and the recording has ended with samples.
    void recorderStarted();
    void recorderDrawn();
    void recorderFinished();
    // While a frame or recorder run is down only its own mode may be chosen.
    void modesLocked(bool locked);

private:
    void buttonClicked(QToolButton* button, bool down);
    void StartRecording(QToolButton* button);
    void StopRecording();
    void FinishRecording();
    void runTick();
    void frameCompleted(bool failed);
    void storeFrame();
    void noTriggerTick();
    void reRunTick();
    void updateRunControls();
    void error(const char* caption, const QString& text);
    RecorderStartError startRecorder();
    void recorderDraw(uint32_t samples);
    void recorderCompleted(RecorderStartError result);
    void restartInNewMode();

    OscModel& m_model;
    AcquisitionLink& m_link;
    FrameEngine m_engine;
    Recorder m_recorder;
    FrameStore m_frameStore;
    FrameNavigation m_nav;
    std::string m_swapPath;
    QToolButton* m_btRun = nullptr;
    QToolButton* m_btRunSingle = nullptr;
    QLabel* m_lbRunTime = nullptr;
    QTimer m_tmRun;
    QTimer m_tmReRun;
    QTimer m_tmNoTrigger;
    QTimer m_tmAutoStop;

    TDataSource m_source = dsNone;
    bool m_active = false;
    bool m_restart = false;
    bool m_engineBusy = false;
    bool m_stopping = false;    // the user stopped: the engine's report is no device failure
    bool m_modeRestart = false; // a mode change stopped the run; it starts again in the new mode
    int m_framesShown = 0;
    int m_runFrames = 0;
    int m_acquisitionsStarted = 0;
    bool m_waitingTrigger = false;
    QElapsedTimer m_startTick; // when the current acquisition started
};

// "[ 00:00:03:000 ]": hours, minutes, seconds and milliseconds of a recording.
QString runTimeText(double seconds);

} // namespace rizud
