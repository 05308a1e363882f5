/*
 * Hosts the analysis window. The toolbar sits on top, above a vertical splitter that holds a
 * chart/statistics splitter over a stacked bottom area showing either the control panel or the
 * result panel. connectParts wires the control panel, toolbar and runner together, and makes the
 * oscilloscope session's source, run-state and file-name changes refresh the calculation button.
 * That button is a one-shot command while an offline recording is available, and otherwise a
 * checkable start/stop toggle for an online run. Stored state is read at construction and on the
 * settings window events. Keys go first to the toolbar's table, then to the unmodified function
 * keys.
 */
#include "sec/sec_window.h"

#include "base/ini_file.h"
#include "chart/key_codes.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "sec/sec_control_panel.h"
#include "sec/sec_recording.h"
#include "sec/sec_result_panel.h"
#include "sec/sec_runner.h"
#include "sec/sec_settings_keeper.h"
#include "sec/sec_texts.h"
#include "sec/sec_toolbar.h"

#include <QAction>
#include <QKeyEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rizud {

using sec_ui::qt;

namespace {

constexpr const char* kSection = "Sec";

} // namespace

// The order of steps matters. The runner needs the recording, buildLayout needs the runner's
// results for the result panel, and the stored state is read before the result-panel choice is
// applied, so the restored switch decides which bottom page shows.
TfmSec::TfmSec(TfmOsc& osc, SecSettingsKeeper& settings, QWidget* parent)
    : QWidget(parent), m_osc(osc), m_settings(settings),
      m_recording(std::make_unique<SecRecording>(osc))
{
    setObjectName(QStringLiteral("fmSec"));
    setFocusPolicy(Qt::StrongFocus);
    m_runner = new SecRunner(*m_recording, m_settings, this);
    buildLayout();
    connectParts();
    m_control->setDefaultTrigger(m_recording->recorderMode());
    refreshChannels();
    // Without a settings store, the toolbar and panels keep their defaults.
    if (IniFile* store = WindowEvents::instance().settingsStore())
        readState(*store);
    updateCalcButton();
    setResultPanelShown(m_toolbar->btResultPanel->isChecked());
}

TfmSec::~TfmSec() = default;

void TfmSec::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new SecToolbar(this);
    layout->addWidget(m_toolbar->bar());

    m_spControl = new QSplitter(Qt::Vertical, this);
    m_spControl->setObjectName(QStringLiteral("spControlSplit"));
    m_spControl->setChildrenCollapsible(true);
    layout->addWidget(m_spControl, 1);

    m_spMain = new QSplitter(Qt::Horizontal, m_spControl);
    m_spMain->setObjectName(QStringLiteral("spMain"));
    m_chartSide = new QWidget(m_spMain);
    m_chartSide->setObjectName(QStringLiteral("pnChart"));
    auto* chartLayout = new QVBoxLayout(m_chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    m_statistics = new QWidget(m_spMain);
    m_statistics->setObjectName(QStringLiteral("pnStatistics"));
    auto* statLayout = new QVBoxLayout(m_statistics);
    statLayout->setContentsMargins(0, 0, 0, 0);
    statLayout->setSpacing(0);
    // Stretch factors share extra width 68 to 32 between the chart side and the statistics side.
    m_spMain->setStretchFactor(0, 68);
    m_spMain->setStretchFactor(1, 32);

    // Page 0 of the stack is the control panel and page 1 the result panel, and
    // setResultPanelShown chooses between them.
    m_bottom = new QStackedWidget(m_spControl);
    m_bottom->setObjectName(QStringLiteral("spControl"));
    m_control = new SecControlPanel(m_bottom);
    m_result = new SecResultPanel(m_runner->results(), m_bottom);
    m_bottom->addWidget(m_control);
    m_bottom->addWidget(m_result);
    // The upper splitter pane takes all extra height while the bottom page keeps its size.
    m_spControl->setStretchFactor(0, 1);
    m_spControl->setStretchFactor(1, 0);
}

void TfmSec::connectParts()
{
    connect(m_control->btCalc(), &QToolButton::clicked, this, &TfmSec::calcClicked);
    connect(m_control, &SecControlPanel::changed, this, &TfmSec::controlsChanged);
    // The toolbar switch, the result panel's hide request and the runner's request all go through
    // btResultPanel, so the switch state and the shown page stay in step.
    connect(m_toolbar->btResultPanel, &QAction::toggled, this, &TfmSec::setResultPanelShown);
    connect(m_result, &SecResultPanel::hideRequested, this,
            [this] { m_toolbar->btResultPanel->setChecked(false); });
    connect(m_toolbar->btNullingIgnitionFailure, &QAction::triggered, m_runner,
            &SecRunner::resetMisfires);
    connect(m_runner, &SecRunner::linesChanged, m_result, &SecResultPanel::refresh);
    connect(m_runner, &SecRunner::resultPanelWanted, this,
            [this] { m_toolbar->btResultPanel->setChecked(true); });
    connect(m_runner, &SecRunner::resultsChanged, this, &TfmSec::showResults);
    connect(m_runner, &SecRunner::busyChanged, this, [this](bool busy) {
        m_control->setRunning(busy);
        updateCalcButton();
    });
    // The slot is a position in the snapshot's order and is mapped through it to a cylinder
    // number. Negative or too large slots are ignored.
    connect(m_runner, &SecRunner::currentSlotChanged, this, [this](int slot) {
        const SecSnapshot snap = m_control->snapshot();
        if (slot >= 0 && slot < snap.cylinders)
            m_control->setCurrentCylinder(snap.order[size_t(slot)]);
    });
    OscSession& session = m_osc.session();
    connect(&session, &OscSession::sourceChanged, this, &TfmSec::updateCalcButton);
    connect(&session, &OscSession::runStateChanged, this, &TfmSec::updateCalcButton);
    connect(&session, &OscSession::fileNameChanged, this, &TfmSec::updateCalcButton);
    connect(&m_osc.model(), &OscModel::modeChanged, this, &TfmSec::updateCalcButton);
}

bool TfmSec::offlineAvailable() const
{
    // Offline calculation is offered only while no online run is active, so during a run the
    // button stays a stop toggle.
    return m_recording->offlineAvailable() && !m_runner->onlineActive();
}

void TfmSec::updateCalcButton()
{
    QToolButton* b = m_control->btCalc();
    const bool offline = offlineAvailable();
    const bool down = m_runner->onlineActive();
    // Example: with no offline recording and a run active, the button is checkable and checked,
    // shows CalcStop and is red. With an offline recording it is a plain green push button.
    b->setCheckable(!offline);
    b->setChecked(!offline && down);
    const char* text = offline ? sec_ui::CalcOffline : down ? sec_ui::CalcStop : sec_ui::CalcStart;
    const char* hint = offline ? sec_ui::CalcOfflineHint
                       : down  ? sec_ui::CalcStopHint
                               : sec_ui::CalcStartHint;
    b->setText(qt(text));
    b->setToolTip(qt(hint));
    b->setStatusTip(qt(hint));
    b->setStyleSheet(down && !offline ? QStringLiteral("QToolButton { color: red; }")
                                      : QStringLiteral("QToolButton { color: green; }"));
    // Also hands the recording's file name to the result panel on every refresh.
    m_result->setRecordingName(m_recording->fileName());
}

void TfmSec::calcClicked()
{
    QToolButton* b = m_control->btCalc();
    bool valid = false;
    const SecControls controls = m_control->controls();
    const SecSnapshot snapshot = buildSnapshot(controls, m_control->lastValidOrder(), valid);
    // The branch follows the button set up by updateCalcButton. A non-checkable button runs
    // offline; a checked one was just pressed and starts an online run; an unchecked one was just
    // released and stops it.
    if (!b->isCheckable()) {
        m_runner->runOffline(this, controls, snapshot, m_control->orderValid());
    } else if (b->isChecked()) {
        // A failed start puts the button back up.
        if (!m_runner->startOnline(controls, snapshot, m_control->orderValid()))
            b->setChecked(false);
    } else {
        m_runner->stopOnline();
    }
    // Re-derives the button's form and text from the runner's new state.
    updateCalcButton();
}

bool TfmSec::resultPanelShown() const
{
    return m_bottom->currentWidget() == m_result;
}

void TfmSec::setResultPanelShown(bool shown)
{
    // When called from the toggled signal, the switch already agrees and setChecked is skipped.
    // Direct calls, such as from the constructor or readState, bring the switch in line with the
    // page.
    m_bottom->setCurrentWidget(shown ? static_cast<QWidget*>(m_result) : m_control);
    if (m_toolbar->btResultPanel->isChecked() != shown)
        m_toolbar->btResultPanel->setChecked(shown);
}

void TfmSec::refreshChannels()
{
    m_control->setChannels(m_recording->channels());
}

void TfmSec::controlsChanged()
{
    // The chart is laid out for the new snapshot unless a run's results are on display.
}

void TfmSec::showResults()
{
    const TSecondaryCalcPrm& p = m_runner->prm();
    // The speed shown is that of the last cycle; with no results or no cycles, 0 selects the
    // placeholder.
    const bool present = m_runner->resultsPresent() && !p.cycles.empty();
    m_toolbar->showSpeed(present ? p.cycles.back().speed : 0.0);
}

void TfmSec::windowEvent(WindowEvent code)
{
    switch (code) {
    case WindowEvent::AcquisitionStarted:
    case WindowEvent::AcquisitionStopped:
    case WindowEvent::DataFileOpened:
        updateCalcButton();
        break;
    case WindowEvent::ReadSettings:
        if (IniFile* store = WindowEvents::instance().settingsStore())
            readState(*store);
        break;
    case WindowEvent::WriteSettings:
        if (IniFile* store = WindowEvents::instance().settingsStore())
            writeState(*store);
        break;
    case WindowEvent::ChannelCaptionChanged:
    case WindowEvent::ChannelsSwitched:
        refreshChannels();
        break;
    default:
        break;
    }
}

void TfmSec::readState(const IniFile& store)
{
    m_toolbar->readState(store, kSection);
    m_control->readState(store, kSection);
    m_result->readState(store, kSection);
    // "Control" stores whether the bottom area is hidden, as writeState writes it from isHidden().
    // Visibility is changed only when the key exists.
    if (store.valueExists(kSection, "Control"))
        m_bottom->setVisible(!store.readBool(kSection, "Control", false));
    // Re-applies the bottom page after the toolbar state may have changed btResultPanel without
    // emitting toggled to this window.
    setResultPanelShown(m_toolbar->btResultPanel->isChecked());
}

void TfmSec::writeState(IniFile& store) const
{
    m_toolbar->writeState(store, kSection);
    m_control->writeState(store, kSection);
    m_result->writeState(store, kSection);
    store.writeBool(kSection, "Control", m_bottom->isHidden());
}

bool TfmSec::panelKeyDown(QKeyEvent* event)
{
    const TShortCut key = shortCutOf(*event);
    // A zero code is not handled here and goes on to the base class.
    if (key == 0)
        return false;
    if (m_toolbar->handleKey(key))
        return true;
    // The function keys below act only when none of Shift, Ctrl or Alt is held. Other modifier
    // bits are masked out of the test.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
        // F5, F6 and F7 map to modes 0, 1 and 2. The key counts as handled even when the button is
        // missing or disabled.
        if (QToolButton* b = m_control->modeButton(SecMode(event->key() - Qt::Key_F5));
            b && b->isEnabled())
            b->click();
        return true;
    case Qt::Key_F8:
        // F8 toggles the bottom area and F12 the statistics pane, each by flipping its hidden
        // state.
        m_bottom->setVisible(m_bottom->isHidden());
        return true;
    case Qt::Key_F9:
        // F9 runs offline directly, or presses the start toggle only when it is not already down,
        // so it never stops a run. F11 only stops one.
        if (offlineAvailable())
            calcClicked();
        else if (!m_control->btCalc()->isChecked())
            m_control->btCalc()->click();
        return true;
    case Qt::Key_F11:
        if (m_runner->onlineActive())
            m_control->btCalc()->click();
        return true;
    case Qt::Key_F12:
        m_statistics->setVisible(m_statistics->isHidden());
        return true;
    default:
        return false;
    }
}

void TfmSec::keyPressEvent(QKeyEvent* event)
{
    // Keys not handled here go on to the default QWidget handling.
    if (!panelKeyDown(event))
        QWidget::keyPressEvent(event);
}

} // namespace rizud
