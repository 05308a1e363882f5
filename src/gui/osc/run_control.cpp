#include "osc/run_control.h"

#include "acquisition/acquisition_link.h"
#include "acquisition/recorder_errors.h"
#include "acquisition/ring_pressure.h"
#include "device/calibration.h"
#include "events/window_events.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"
#include "shell/prompt_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace rizud {

namespace {

using osc_text::qt;

void setButtonLook(QToolButton* button, bool down, const char* caption, const char* hint)
{
    button->setChecked(down);
    button->setText(qt(down ? osc_text::Stop : caption));
    button->setToolTip(qt(down ? osc_text::StopHint : hint));
    button->setStatusTip(button->toolTip());
    button->setStyleSheet(down
                              ? QStringLiteral("QToolButton { color: red; font-weight: bold; }")
                              : QStringLiteral("QToolButton { color: green; font-weight: bold; }"));
}

QString recorderText(RecorderStartError error, int readerStatus, const std::string& swapPath)
{
    return QString::fromStdString(recorderErrorText(error, readerStatus, swapPath));
}

} // namespace

QString runTimeText(double seconds)
{
    const int64_t ms = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1000) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "[ %02lld:%02lld:%02lld:%03lld ]", (long long)(ms / 3600000),
                  (long long)(ms / 60000 % 60), (long long)(ms / 1000 % 60),
                  (long long)(ms % 1000));
    return QString::fromLatin1(text);
}

RunControl::RunControl(OscModel& model, AcquisitionLink& link, UiDispatcher ui,
                       std::string swapPath, QWidget* parent)
    : QGroupBox(qt(osc_text::ControlGroup), parent), m_model(model), m_link(link),
      m_engine(link, ui), m_recorder(link, ui), m_swapPath(std::move(swapPath))
{
    setObjectName(QStringLiteral("gbControl"));
    m_btRun = new QToolButton(this);
    m_btRun->setObjectName(QStringLiteral("btRun"));
    m_btRunSingle = new QToolButton(this);
    m_btRunSingle->setObjectName(QStringLiteral("btRunSingle"));
    for (QToolButton* b : {m_btRun, m_btRunSingle}) {
        b->setCheckable(true);
        b->setMinimumSize(64, 26);
        connect(b, &QToolButton::clicked, this, [this, b](bool down) { buttonClicked(b, down); });
    }
    m_lbRunTime = new QLabel(qt(osc_text::RunTimeZero), this);
    m_lbRunTime->setObjectName(QStringLiteral("lbRunTime"));
    m_lbRunTime->setToolTip(qt(osc_text::RunTimeHint));
    auto* row = new QHBoxLayout;
    row->addWidget(m_btRun);
    row->addWidget(m_btRunSingle);
    auto* box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addWidget(m_lbRunTime);

    for (QTimer* t : {&m_tmRun, &m_tmReRun, &m_tmNoTrigger, &m_tmAutoStop})
        t->setSingleShot(true);
    m_tmRun.setInterval(50);
    m_tmAutoStop.setInterval(1000);
    connect(&m_tmRun, &QTimer::timeout, this, &RunControl::runTick);
    connect(&m_tmAutoStop, &QTimer::timeout, this, &RunControl::FinishRecording);
    connect(&m_tmNoTrigger, &QTimer::timeout, this, &RunControl::noTriggerTick);
    connect(&m_tmReRun, &QTimer::timeout, this, &RunControl::reRunTick);
    updateRunControls();
}

RunControl::~RunControl()
{
    // The engine's thread must not outlive the window; its report is dropped. The recorder
    // stops its own threads.
    if (!m_engine.reader().finished())
        m_engine.StopFrameAcquisition();
    m_frameStore.close();
}

bool RunControl::runDown() const
{
    return m_btRun->isChecked() || m_btRunSingle->isChecked();
}

void RunControl::pressRun()
{
    if (!m_btRun->isChecked() && m_btRun->isEnabled())
        m_btRun->click();
}

void RunControl::pressSingle()
{
    // Single belongs to the oscilloscope mode (the button is hidden in the others).
    if (!m_btRunSingle->isChecked() && m_btRunSingle->isEnabled() && m_model.mode() == mmOsc)
        m_btRunSingle->click();
}

void RunControl::releaseRun()
{
    for (QToolButton* b : {m_btRun, m_btRunSingle})
        if (b->isChecked()) {
            b->setChecked(false);
            buttonClicked(b, false);
        }
}

void RunControl::buttonClicked(QToolButton* button, bool down)
{
    if (down)
        StartRecording(button);
    else
        StopRecording();
}

void RunControl::StartRecording(QToolButton* button)
{
    // A stop not yet confirmed by an engine: starting now would run two acquisitions.
    if (engineBusy()) {
        button->setChecked(false);
        updateRunControls();
        QApplication::beep();
        return;
    }
    m_link.resetInstrument(10);
    ClearRecording();
    m_stopping = false;
    m_runFrames = 0;
    const TMetMode mode = m_model.mode();
    RecorderStartError failure = RecorderStartError::None;
    if (mode == mmOsc) {
        m_source = dsOscMemory;
    } else if (mode == mmFrame) {
        if (m_frameStore.create(m_swapPath))
            m_source = dsFrameSwap;
        else
            failure = RecorderStartError::SwapNotCreated;
    } else {
        m_restart = false;
        m_source = dsRecSwap;
        failure = startRecorder();
    }
    if (failure != RecorderStartError::None) {
        m_source = dsNone;
        button->setChecked(false);
        updateRunControls();
        error(osc_text::StartFailedCaption, recorderText(failure, 0, m_swapPath));
        return;
    }
    updateRunControls();
    if (mode != mmRec)
        m_tmRun.start();
}

RecorderStartError RunControl::startRecorder()
{
    const AcquisitionParams params = m_model.acquisitionParams();
    FillStreamSetup(params, workingCalibration(), m_recorder.workingSetup());
    QPointer<RunControl> self(this);
    const RecorderStartError result = m_recorder.StartRecorder(
        m_swapPath, false,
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
    if (!m_active)
        NotifyAllWindows(WindowEvent::AcquisitionStarted);
    m_active = true;
    m_startTick.start();
    ++m_acquisitionsStarted;
    const TAdcStreamSetup& s = m_recorder.workingSetup();
    m_waitingTrigger = params.trigger != AdcTrigger::None;
    const double rate = s.Rate > 0 ? s.Rate : 1;
    m_tmNoTrigger.setInterval(int(double(s.WindowLength) * 1000 / rate) + 1000);
    if (m_waitingTrigger)
        m_tmNoTrigger.start();
    emit recorderStarted();
    return result;
}

void RunControl::recorderDraw(uint32_t samples)
{
    m_restart = false;
    m_tmReRun.stop();
    m_tmNoTrigger.stop();
    emit triggerLate(false);
    const double rate = m_recorder.workingSetup().Rate;
    setRunTime(rate > 0 ? samples / rate : 0);
    emit recorderDrawn();
    NotifyAllWindows(WindowEvent::NewData);
    m_recorder.allowNextRedraw();
}

void RunControl::recorderCompleted(RecorderStartError result)
{
    m_tmReRun.stop();
    bool restartFailed = false;
    if (m_restart) {
        // Stopped only to start again with the new settings: the run goes on.
        m_restart = false;
        if (runDown() && !m_stopping) {
            const RecorderStartError again = startRecorder();
            if (again == RecorderStartError::None)
                return;
            error(osc_text::StartFailedCaption, recorderText(again, 0, m_swapPath));
            restartFailed = true;
        }
    }
    const bool stopped = m_stopping;
    m_stopping = false;
    const TAdcStreamSetup& s = m_recorder.workingSetup();
    const bool recorded = s.SampleCount > 0;
    if (recorded) {
        setRunTime(s.Rate > 0 ? s.SampleCount / s.Rate : 0);
        emit recorderFinished();
        NotifyAllWindows(WindowEvent::NewData);
    } else if (m_source == dsRecSwap) {
        m_source = dsNone;
    }
    FinishRecording();
    if (restartFailed)
        return;
    // A user stop before the trigger leaves nothing and is no failure; a run that ended by
    // itself with nothing received is.
    const bool quietStop = stopped && result == RecorderStartError::NothingReceived;
    if (result != RecorderStartError::None && !quietStop)
        error(osc_text::AbortCaption,
              recorderText(result, m_recorder.readerError(), m_recorder.swapPath()));
    const std::string pressure = ringPressureText(m_recorder.ringPressure());
    if (recorded && !pressure.empty())
        error(osc_text::RingPressureCaption, QString::fromStdString(pressure));
}

void RunControl::runTick()
{
    if (m_engineBusy || !runDown())
        return;
    if (!m_active)
        NotifyAllWindows(WindowEvent::AcquisitionStarted);
    m_active = true;
    m_restart = false;
    const AcquisitionParams params = m_model.acquisitionParams();
    FillFrameSetup(params, workingCalibration(), m_engine.workingSetup());
    QPointer<RunControl> self(this);
    m_startTick.start();
    m_engineBusy = m_engine.StartFrameAcquisition(false, [self](bool failed) {
        if (self)
            self->frameCompleted(failed);
    });
    if (!m_engineBusy) {
        error(osc_text::AbortCaption, qt(osc_text::DeviceReadFailed));
        FinishRecording();
        return;
    }
    ++m_acquisitionsStarted;
    // A trigger that has not come within the frame's duration and a second is reported.
    m_waitingTrigger = params.trigger != AdcTrigger::None;
    const double rate = m_engine.workingSetup().Rate > 0 ? m_engine.workingSetup().Rate : 1;
    m_tmNoTrigger.setInterval(int(double(params.length) * 1000 / rate) + 1000);
    if (m_waitingTrigger)
        m_tmNoTrigger.start();
}

void RunControl::noTriggerTick()
{
    m_tmNoTrigger.stop();
    if (runDown())
        emit triggerLate(true);
}

void RunControl::triggerSettingsChanged()
{
    if (!m_active || m_tmReRun.isActive() || !runDown())
        return;
    // Restart when the acquisition could have triggered by now, but within 1.5 s at most.
    const qint64 left = m_tmNoTrigger.interval() - m_startTick.elapsed();
    m_tmReRun.setInterval(int(std::clamp<qint64>(left, 10, 1500)));
    m_tmReRun.start();
}

void RunControl::reRunTick()
{
    m_tmReRun.stop();
    if (m_stopping || !runDown())
        return;
    if (m_recorder.active()) {
        m_restart = true;
        m_recorder.StopRecorder();
        return;
    }
    if (!m_engineBusy)
        return;
    m_restart = true;
    m_engine.StopFrameAcquisition();
}

void RunControl::frameCompleted(bool failed)
{
    m_engineBusy = false;
    m_tmReRun.stop();
    const bool stopped = m_stopping;
    m_stopping = false;
    if (!failed && !stopped) {
        m_tmRun.stop();
        m_tmAutoStop.stop();
        m_tmNoTrigger.stop();
        emit triggerLate(false);
        if (m_source == dsFrameSwap) {
            storeFrame();
        } else {
            m_engine.showAcquired();
            ++m_framesShown;
            ++m_runFrames;
            emit frameShown();
            NotifyAllWindows(WindowEvent::NewData);
            if (m_btRun->isChecked())
                m_tmRun.start();
            else
                FinishRecording();
        }
    } else if (m_restart && !stopped && runDown()) {
        // Stopped only to start again with the new settings: the run goes on.
        m_tmNoTrigger.stop();
        m_tmRun.start();
    } else {
        // A frame the user stopped is no device failure: nothing to report.
        if (!m_restart && !stopped && runDown())
            error(osc_text::AbortCaption, qt(osc_text::DeviceReadFailed));
        FinishRecording();
    }
    m_restart = false;
    restartInNewMode();
}

void RunControl::storeFrame()
{
    const StoreFrameResult stored = m_frameStore.StoreFrame(
        m_engine.workingSetup(), m_engine.acquisitionBuffer().data(), m_nav);
    if (!stored.ok) {
        // A full disk or the swap file's size limit: the frames so far stay.
        error(osc_text::AbortCaption,
              recorderText(RecorderStartError::SwapWriteFailed, 0, m_swapPath));
        FinishRecording();
        return;
    }
    ++m_runFrames;
    // An older frame on screen stays there; the newest one is followed.
    if (stored.showNewest) {
        m_engine.showAcquired();
        ++m_framesShown;
        emit frameShown();
    }
    emit framesChanged(m_nav.current, m_nav.count);
    setRunTime(m_frameStore.totalDuration() * 86400);
    NotifyAllWindows(WindowEvent::NewData);
    if (m_btRun->isChecked())
        m_tmRun.start();
    else
        FinishRecording();
}

void RunControl::showFrameNumber(uint32_t frame)
{
    if (m_source != dsFrameSwap || frame == 0 || frame > m_nav.count)
        return;
    m_nav.current = frame;
    // A frame that cannot be read back leaves an empty chart rather than a wrong one.
    if (m_frameStore.LoadFrame(frame, m_engine.displayedSetup(), m_engine.displayedSamples()))
        emit frameShown();
    else
        emit cleared();
}

void RunControl::StopRecording()
{
    m_tmAutoStop.start();
    m_btRun->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_btRunSingle->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (m_recorder.active()) {
        m_stopping = true;
        m_recorder.StopRecorder();
        return;
    }
    if (m_tmRun.isActive() || !m_engineBusy) {
        m_tmRun.stop();
        FinishRecording();
    }
    if (m_engineBusy) {
        m_stopping = true;
        m_engine.StopFrameAcquisition();
    }
}

void RunControl::FinishRecording()
{
    for (QTimer* t : {&m_tmRun, &m_tmReRun, &m_tmNoTrigger, &m_tmAutoStop})
        t->stop();
    emit triggerLate(false);
    m_btRun->setChecked(false);
    m_btRunSingle->setChecked(false);
    m_btRun->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_btRunSingle->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    updateRunControls();
    // A run stopped before its first frame leaves no recording behind.
    if ((m_source == dsOscMemory || m_source == dsFrameSwap) && m_runFrames == 0 &&
        m_nav.count == 0) {
        if (m_source == dsFrameSwap)
            m_frameStore.close();
        m_source = dsNone;
    }
    if (m_active) {
        m_active = false;
        NotifyAllWindows(WindowEvent::AcquisitionStopped);
    }
    restartInNewMode();
}

void RunControl::restartInNewMode()
{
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

void RunControl::ClearRecording()
{
    const bool hadData = m_source != dsNone;
    m_source = dsNone;
    // The swap file of the last frame history or recorder stream goes with it.
    m_frameStore.close();
    if (!m_recorder.active())
        ::unlink(m_swapPath.c_str());
    m_nav = {};
    emit framesChanged(0, 0);
    m_lbRunTime->setText(qt(osc_text::RunTimeZero));
    emit cleared();
    // Clearing an empty panel brings no new data to announce.
    if (hadData)
        NotifyAllWindows(WindowEvent::NewData);
}

void RunControl::setDisplayedFrame(const TAdcFrameSetup& setup, std::vector<uint8_t> samples)
{
    m_engine.displayedSetup() = setup;
    m_engine.displayedSamples() = std::move(samples);
}

void RunControl::modeChanged()
{
    if (runDown()) {
        // An oscilloscope run carries on in the frame or recorder mode once it has stopped.
        m_modeRestart = m_model.mode() != mmOsc && m_source == dsOscMemory;
        releaseRun();
    }
    updateRunControls();
}

void RunControl::updateRunControls()
{
    const bool osc = m_model.mode() == mmOsc;
    setButtonLook(m_btRun, m_btRun->isChecked(), osc_text::Run, osc_text::RunHint);
    setButtonLook(m_btRunSingle, m_btRunSingle->isChecked(), osc_text::RunSingle,
                  osc_text::RunSingleHint);
    m_btRunSingle->setVisible(osc);
    m_lbRunTime->setVisible(!osc);
    // While one button is down the other rests.
    m_btRun->setEnabled(!m_btRunSingle->isChecked());
    m_btRunSingle->setEnabled(!m_btRun->isChecked());
    emit modesLocked(!osc && runDown());
}

void RunControl::setRunTime(double seconds)
{
    m_lbRunTime->setText(runTimeText(seconds));
}

void RunControl::error(const char* caption, const QString& message)
{
    prompts().showError(window(), qt(caption), message);
}

} // namespace rizud
