#include "osc/run_control.h"

#include "acquisition/acquisition_link.h"
#include "device/calibration.h"
#include "events/window_events.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"
#include "osc/prompt_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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

} // namespace

RunControl::RunControl(OscModel& model, AcquisitionLink& link, UiDispatcher ui, QWidget* parent)
    : QGroupBox(qt(osc_text::ControlGroup), parent), m_model(model), m_link(link),
      m_engine(link, std::move(ui))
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
    // The engine's thread must not outlive the window; its report is dropped.
    if (!m_engine.reader().finished())
        m_engine.StopFrameAcquisition();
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
    // A stop not yet confirmed by the engine: starting now would run two acquisitions.
    if (m_engineBusy || m_model.mode() != mmOsc) {
        button->setChecked(false);
        QApplication::beep();
        return;
    }
    m_link.resetInstrument(10);
    ClearRecording();
    m_source = dsOscMemory;
    m_stopping = false;
    m_runFrames = 0;
    updateRunControls();
    m_tmRun.start();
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
    if (!m_engineBusy || m_stopping || !runDown())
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
        m_engine.showAcquired();
        ++m_framesShown;
        ++m_runFrames;
        emit frameShown();
        NotifyAllWindows(WindowEvent::NewData);
        if (m_btRun->isChecked())
            m_tmRun.start();
        else
            FinishRecording();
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
}

void RunControl::StopRecording()
{
    m_tmAutoStop.start();
    m_btRun->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_btRunSingle->setAttribute(Qt::WA_TransparentForMouseEvents, true);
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
    if (m_source == dsOscMemory && m_runFrames == 0)
        m_source = dsNone;
    if (m_active) {
        m_active = false;
        NotifyAllWindows(WindowEvent::AcquisitionStopped);
    }
}

void RunControl::ClearRecording()
{
    const bool hadData = m_source != dsNone;
    m_source = dsNone;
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
    if (runDown())
        releaseRun();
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
    // While one button is down the other rests; the frame and recorder runs come with their
    // own flows, so Run waits for them outside the oscilloscope mode.
    m_btRun->setEnabled(osc && !m_btRunSingle->isChecked());
    m_btRunSingle->setEnabled(!m_btRun->isChecked());
}

void RunControl::error(const char* caption, const QString& message)
{
    prompts().showError(window(), qt(caption), message);
}

} // namespace rizud
