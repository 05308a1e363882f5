/*
 * Builds the run group box: two checkable buttons, a waiting-for-trigger line and a run-time line,
 * all redrawn by updateRunControls from the session's run state and pressed button and from the
 * model's mode. A click goes to buttonClicked, which asks the session to start or release and then
 * redraws at once. Because of that redraw, a refused start leaves the button as the session
 * reports it. Session and model signals call the same redraw, run-time changes rewrite the time
 * label, and a refused start beeps. The waiting text appears only after a single-shot delay timer
 * fires, so waits shorter than that never show it.
 */
#include "osc/run_control.h"

#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "osc/osc_texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rizud {

namespace {

using osc_text::qt;

// Gives a button either its stop look (checked, stop caption and hint, red) or its idle look with
// the given caption and hint in green; the status tip copies the tooltip just set.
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

QString runTimeText(double seconds)
{
    // Zero, negative, NaN or infinite seconds all show as zero; otherwise rounded to whole
    // milliseconds, e.g. 3725.0004 s gives 3725000 ms and "[ 01:02:05:000 ]". Hours are never
    // wrapped, so they can run past two digits.
    const int64_t ms = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1000) : 0;
    // snprintf is bounded by the buffer size, so very large hour counts are cut rather than
    // written past the end.
    char text[48];
    std::snprintf(text, sizeof text, "[ %02lld:%02lld:%02lld:%03lld ]", (long long)(ms / 3600000),
                  (long long)(ms / 60000 % 60), (long long)(ms / 1000 % 60),
                  (long long)(ms % 1000));
    return QString::fromLatin1(text);
}

RunControl::RunControl(OscSession& session, const OscModel& model, QWidget* parent)
    : QGroupBox(qt(osc_text::ControlGroup), parent), m_session(session), m_model(model)
{
    setObjectName(QStringLiteral("gbControl"));
    m_btRun = new QToolButton(this);
    m_btRun->setObjectName(QStringLiteral("btRun"));
    m_btRunSingle = new QToolButton(this);
    m_btRunSingle->setObjectName(QStringLiteral("btRunSingle"));
    for (QToolButton* b : {m_btRun, m_btRunSingle}) {
        b->setCheckable(true);
        b->setMinimumSize(64, 26);
        // The lambda passes which button was clicked along with its new checked state, so one
        // handler serves both buttons.
        connect(b, &QToolButton::clicked, this, [this, b](bool down) { buttonClicked(b, down); });
    }
    // Starts from the session's present run time; later values come through runTimeChanged.
    m_lbRunTime = new QLabel(runTimeText(session.runTime()), this);
    m_lbRunTime->setObjectName(QStringLiteral("lbRunTime"));
    m_lbRunTime->setToolTip(qt(osc_text::RunTimeHint));
    auto* row = new QHBoxLayout;
    row->addWidget(m_btRun);
    row->addWidget(m_btRunSingle);
    // Always in the layout, empty while not waiting, so nothing below it moves.
    m_lbWaiting = new QLabel(this);
    m_lbWaiting->setObjectName(QStringLiteral("lbWaitTrigger"));
    // Reserves one text line of height so the label keeps its place even while its text is empty.
    m_lbWaiting->setMinimumHeight(m_lbWaiting->fontMetrics().height());
    m_lbWaiting->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    m_waitingDelay = new QTimer(this);
    m_waitingDelay->setSingleShot(true);
    m_waitingDelay->setInterval(kWaitingTriggerDelayMs);
    // The timer only reaches this once the wait has outlasted kWaitingTriggerDelayMs; any other
    // run state stops it first in updateRunControls.
    connect(m_waitingDelay, &QTimer::timeout, this, [this] { showWaiting(true); });
    auto* box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addWidget(m_lbWaiting);
    box->addWidget(m_lbRunTime);

    connect(&m_session, &OscSession::runStateChanged, this, &RunControl::updateRunControls);
    connect(&m_model, &OscModel::modeChanged, this, &RunControl::updateRunControls);
    // The label is the context object, so the connection ends when the label is destroyed.
    connect(&m_session, &OscSession::runTimeChanged, m_lbRunTime,
            [this](double seconds) { m_lbRunTime->setText(runTimeText(seconds)); });
    connect(&m_session, &OscSession::startRefused, this, [] { QApplication::beep(); });
    // Draws the present state before any signal has arrived.
    updateRunControls();
}

int RunControl::hiddenRunTimeHeight() const
{
    // Zero while the run time line is visible; otherwise its preferred height plus the layout
    // spacing, with a negative spacing counted as zero.
    if (!m_lbRunTime->isHidden())
        return 0;
    return m_lbRunTime->sizeHint().height() + std::max(0, layout()->spacing());
}

void RunControl::buttonClicked(QToolButton* button, bool down)
{
    // Pressing either button asks the session to start in that button's mode; unpressing asks it
    // to release the run.
    if (down)
        m_session.start(button == m_btRun ? OscSession::RunButton::Run
                                          : OscSession::RunButton::Single);
    else
        m_session.releaseRun();
    // A refused press leaves the button as the session has it.
    updateRunControls();
}

void RunControl::showWaiting(bool waiting)
{
    m_lbWaiting->setText(waiting ? qt(osc_text::WaitingTrigger) : QString());
}

void RunControl::updateRunControls()
{
    if (m_session.runState() == OscSession::RunState::WaitingTrigger) {
        // Starts the delay only when the text is not yet shown and no delay is running, so
        // repeated updates during one wait do not restart the count.
        if (m_lbWaiting->text().isEmpty() && !m_waitingDelay->isActive())
            m_waitingDelay->start();
    } else {
        // Any other state cancels a pending delay and clears the text at once.
        m_waitingDelay->stop();
        showWaiting(false);
    }
    using RunButton = OscSession::RunButton;
    const bool osc = m_model.mode() == mmOsc;
    const RunButton down = m_session.buttonDown();
    setButtonLook(m_btRun, down == RunButton::Run, osc_text::Run, osc_text::RunHint);
    setButtonLook(m_btRunSingle, down == RunButton::Single, osc_text::RunSingle,
                  osc_text::RunSingleHint);
    // The single-run button exists only in mmOsc, and the run time line only outside it.
    m_btRunSingle->setVisible(osc);
    m_lbRunTime->setVisible(!osc);
    // While one button is down the other rests; a stop under way takes no clicks.
    m_btRun->setEnabled(down != RunButton::Single);
    m_btRunSingle->setEnabled(down != RunButton::Run);
    const bool stopping = m_session.runState() == OscSession::RunState::Stopping;
    // While stopping, both buttons ignore the mouse but keep the enabled state set above, so they
    // do not grey out.
    for (QToolButton* b : {m_btRun, m_btRunSingle})
        b->setAttribute(Qt::WA_TransparentForMouseEvents, stopping);
}

} // namespace rizud
