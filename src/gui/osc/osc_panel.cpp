/*
 * Builds the oscilloscope panel and wires its parts together. It fills in missing services with
 * the program's own, creates the model, catalogs and session it owns, and lays out the control
 * column in a scroll area beside the chart. It then connects the session's signals to the chart,
 * and the model's switch and caption signals to window-wide notifications. File commands and
 * shortcuts run only while their file button is enabled, so the buttons' state gates what may run.
 * Teardown is ordered: the chart drops its view, the session goes, then the catalogs are saved.
 */
#include "osc/osc_panel.h"

#include "acquisition/device_acquisition_link.h"
#include "acquisition/swap_file.h"
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "charttools/selected_tool.h"
#include "navbar/scroll_control_bar.h"
#include "osc/axis_align_buttons.h"
#include "osc/channel_tabs.h"
#include "osc/chart_markers.h"
#include "osc/chart_view.h"
#include "osc/file_buttons.h"
#include "osc/marker_readouts.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_document.h"
#include "osc/osc_model.h"
#include "osc/osc_ruler.h"
#include "osc/osc_session.h"
#include "osc/recorder_view.h"
#include "osc/run_control.h"
#include "osc/save_export.h"
#include "osc/time_base_panel.h"
#include "osc/trigger_panel.h"
#include "shell/prompt_service.h"
#include "shell/qt_dispatcher.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <algorithm>

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rizud {

TfmOsc::TfmOsc(QWidget* parent, OscServices services) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmOsc"));
    setMinimumSize(320, 240);
    // Each empty service gets the program's own: the acquisition link, the Qt dispatcher, the
    // program folder for catalogs, and a swap file inside that folder.
    if (!services.link)
        services.link = &deviceAcquisitionLink();
    if (!services.ui)
        services.ui = qtUiDispatcher();
    if (services.catalogFolder.empty())
        services.catalogFolder = programFolder();
    if (services.swapFile.empty())
        services.swapFile = programFolder() + kSwapFileName;

    m_model = std::make_unique<OscModel>();
    m_catalogs = std::make_unique<OscCatalogs>();
    // Connected before load, so any bindingChanged that loading emits already reaches
    // catalogChanged; m_model exists by now, so that method's guard lets it through.
    connect(m_catalogs.get(), &OscCatalogs::bindingChanged, this, &TfmOsc::catalogChanged);
    m_catalogs->load(services.catalogFolder);
    // A ringBytes of 0 leaves the recorder's ring at its default size; the session keeps
    // references to the model and the link, so both must outlive it.
    m_session =
        std::make_unique<OscSession>(*m_model, *services.link, std::move(services.ui),
                                     std::move(services.swapFile), nullptr, services.ringBytes);

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("pnControl"));
    m_controls->setFixedWidth(230);
    m_tabs = new ChannelTabs(*m_model, *m_catalogs, m_controls);
    m_timeBase = new TimeBasePanel(*m_model, m_controls);
    m_trigger = new TriggerPanel(*m_model, m_controls);
    m_readouts = new MarkerReadouts(m_controls);
    m_run = new RunControl(*m_session, *m_model, m_controls);
    m_fileButtons = new OscFileButtons(m_controls);
    auto* left = new QVBoxLayout(m_controls);
    left->setContentsMargins(2, 2, 2, 2);
    left->addWidget(m_fileButtons);
    left->addWidget(m_tabs);
    left->addWidget(m_timeBase);
    left->addWidget(m_trigger);
    left->addWidget(m_readouts);
    left->addWidget(m_run);
    left->addStretch(1);
    // A window shorter than the controls scrolls them instead of crushing the knobs.
    m_controlScroll = new QScrollArea(this);
    m_controlScroll->setObjectName(QStringLiteral("pnControlScroll"));
    m_controlScroll->setFrameShape(QFrame::NoFrame);
    m_controlScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_controlScroll->setWidgetResizable(true);
    m_controlScroll->setWidget(m_controls);
    // Horizontal scrolling is off, so the area is made wider than the 230-pixel column by the
    // scroll bar's width; a vertical bar appearing then never squeezes the controls.
    m_controlScroll->setFixedWidth(m_controls->width() +
                                   m_controlScroll->verticalScrollBar()->sizeHint().width());

    m_chart = new OscChartView(*m_model, this);
    m_axisAlign = new AxisAlignButtons(*m_chart, m_controls);
    // The axis buttons take the chart, so they come after it and are inserted just below the run
    // controls, ahead of the stretch.
    left->insertWidget(left->indexOf(m_run) + 1, m_axisAlign);
    m_markers = new OscChartMarkers(*m_model, *m_chart);
    // The markers were created on the line above, so m_markers is set whenever the read-outs call
    // this formatter.
    m_readouts->setTimeFormatter([this](double t) { return m_markers->timeText(t); });
    connect(m_markers, &OscChartMarkers::markersMoved, m_readouts, &MarkerReadouts::showMarkers);
    m_ruler = new OscRuler(*m_model, *m_chart, *m_markers, m_axisAlign);
    // The ruler's button is parented to the axis buttons and joins their row.
    m_axisAlign->layout()->addWidget(m_ruler->button());
    connect(m_ruler, &OscRuler::scaleChanged, m_readouts,
            &MarkerReadouts::setRulerDegreesPerSecond);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_controlScroll);
    layout->addWidget(m_chart, 1);

    OscSession* session = m_session.get();
    m_document = new OscDocument({*m_model, *m_catalogs, *m_tabs, *m_chart, *session, *this}, this);
    // The document reaches the ruler only through these two hooks, to read and apply its state in
    // files.
    m_document->setRulerHooks({[this] { return m_ruler->fileRecord(); },
                               [this](const TFileRulerRecord& r) { m_ruler->applyFileRecord(r); }});
    // Made at start-up, after the settings were read: the store is there to take them from.
    m_document->readFolders(WindowEvents::instance().settingsStore());
    // The frame is read back from the session when the signal arrives; the signal itself carries
    // no data.
    connect(session, &OscSession::frameShown, m_chart, [this] {
        m_chart->ShowFrame(m_session->displayedSetup(), m_session->displayedSamples());
    });
    connect(session, &OscSession::cleared, m_chart, &OscChartView::clear);
    connect(session, &OscSession::framesChanged, m_chart, &OscChartView::setFrames);
    connect(m_chart->navBar(), &TChartScrollControlBar::frameChanged, this,
            [this] { m_session->showFrameNumber(m_chart->navBar()->CurrentFrame()); });
    connect(session, &OscSession::recorderStarted, m_chart,
            [this] { m_chart->showLiveRecording(m_session->recorder()); });
    connect(session, &OscSession::recorderDrawn, m_chart, &OscChartView::liveRecordingChanged);
    connect(session, &OscSession::recorderFinished, m_chart, &OscChartView::finishLiveRecording);
    connect(session, &OscSession::triggerLate, m_trigger, &TriggerPanel::setTriggerLate);
    connect(session, &OscSession::failed, this,
            [this](const QString& caption, const QString& text) {
                prompts().showError(window(), caption, text);
            });
    // The slot number is dropped: every window is told that channels or captions changed, not
    // which one.
    connect(m_model.get(), &OscModel::channelSwitched, this,
            [] { NotifyAllWindows(WindowEvent::ChannelsSwitched); });
    connect(m_model.get(), &OscModel::captionChanged, this,
            [] { NotifyAllWindows(WindowEvent::ChannelCaptionChanged); });
    // The routing needs the session, the file buttons and the document, so it follows their
    // creation.
    linkSelection();
    connect(m_fileButtons, &OscFileButtons::newClicked, this, &TfmOsc::fileNew);
    connect(m_fileButtons, &OscFileButtons::openClicked, this, &TfmOsc::fileOpen);
    connect(m_fileButtons, &OscFileButtons::saveClicked, this, &TfmOsc::fileSave);
    connect(m_fileButtons, &OscFileButtons::saveSelectClicked, this, &TfmOsc::fileSaveSelection);
    // Each slot is pushed once, so the model's knobs, sensors and logic threshold start from the
    // loaded catalogs.
    for (int slot = 0; slot < kOscSlots; ++slot)
        catalogChanged(slot);
}

TfmOsc::~TfmOsc()
{
    // The run controls stop their engine before the catalogs and the model go; the chart's
    // view of the recorder goes before the recorder it reads.
    m_chart->clear();
    m_session.reset();
    // The unique_ptr members are destroyed only after this body, so the catalogs still exist to be
    // saved.
    m_catalogs->save();
}

int TfmOsc::tallestControlsHeight() const
{
    // Outside the oscilloscope mode the run time shows on a line of its own.
    return m_controls->sizeHint().height() + m_run->hiddenRunTimeHeight();
}

// The logic input takes its range and threshold from the logic catalog; every other slot takes its
// sensor record, which sets the knob and the axis through applySensor.
void TfmOsc::catalogChanged(int slot)
{
    // The model is created before the catalog connection, so this return only matters if a signal
    // arrives without it.
    if (!m_model)
        return;
    if (slot == kLogicInput) {
        const TSlogicData& item = m_catalogs->slogic().record();
        m_model->setKnob(kLogicInput, item.Range);
        m_model->setLogicThreshold(item.Threshold);
        return;
    }
    m_model->applySensor(slot, m_catalogs->sensor(slot).record());
}

// On failure the reason is left in m_errorText, which errorText() returns.
bool TfmOsc::openDataFile(const QString& fileName)
{
    return m_document->openDataFile(fileName, m_errorText);
}

bool TfmOsc::openFile(const QString& fileName)
{
    return m_document->openFile(fileName);
}

void TfmOsc::linkSelection()
{
    TSelectedToolEx* stx = m_chart->selection();
    TChartScrollControlBar* bar = m_chart->navBar();
    // The save dialog's router is created here, so m_saveExport is null until linkSelection has
    // run.
    m_saveExport = new OscSaveExport(*m_document, *m_chart, *stx, *this, this);
    // Keeps the save-selection button in step with whether the chart has a selection.
    stx->OnChangeSelected = [this, stx] { m_fileButtons->setHasSelection(stx->HasSelection()); };
    // A new recording has nothing selected.
    connect(m_session.get(), &OscSession::cleared, this, [stx] { stx->Deselect(); });
    // Copies and exports rest while a run holds the recording.
    const auto idle = [this] { return m_fileButtons->btSave()->isEnabled(); };
    const auto text = [this, idle](double start, double end) {
        return idle() ? m_saveExport->textOf(start, end) : QString();
    };
    // The selection tool and the bar share one text builder, which yields an empty string while a
    // run holds the recording.
    stx->OnBuildText = text;
    bar->OnBuildText = text;
    bar->OnSaveSelect = [this] { fileSaveSelection(); };
    bar->OnExport = [this, idle](TExportRange range, int type) {
        if (idle())
            m_saveExport->SaveOrExport(range == erSelect ? OscSaveExport::Range::Selection
                                                         : OscSaveExport::Range::Screen,
                                       OscSaveExport::fBmp + type);
    };
    bar->OnPrintSelect = [this, idle] {
        if (idle())
            m_saveExport->previewSelection();
    };
}

bool TfmOsc::hasSelection() const
{
    return m_chart->selection()->HasSelection();
}

// The copy goes through the bar's own menu command and only when the save button is enabled, the
// same idle test linkSelection uses.
void TfmOsc::copySelection(CopyFormat format)
{
    if (m_fileButtons->btSave()->isEnabled())
        m_chart->navBar()->MenuCommand(pmCopySelect, int(format));
}

bool TfmOsc::saveSelectionEnabled() const
{
    return m_fileButtons->btSaveSelect()->isEnabled();
}

// Each file command checks its button again, so menu and keyboard calls are held to the same gate
// as a click.
void TfmOsc::fileNew()
{
    if (m_fileButtons->btNew()->isEnabled())
        m_document->fileNew();
}

void TfmOsc::fileOpen()
{
    if (m_fileButtons->btOpen()->isEnabled())
        m_document->fileOpen();
}

void TfmOsc::fileSave()
{
    if (m_fileButtons->btSave()->isEnabled())
        m_saveExport->SaveOrExport(OscSaveExport::Range::Whole, OscSaveExport::fQx);
}

void TfmOsc::fileSaveSelection()
{
    if (m_fileButtons->btSaveSelect()->isEnabled())
        m_saveExport->SaveOrExport(OscSaveExport::Range::Selection, OscSaveExport::fQx);
}
const StreamViewSource* TfmOsc::shownStream() const
{
    // Null when the chart shows neither a live recording nor an opened file.
    return m_chart->recorderView()->source();
}

void TfmOsc::setDrawingLocked(bool locked)
{
    m_chart->setDrawingLocked(locked);
}

bool TfmOsc::drawingLocked() const
{
    return m_chart->drawingLocked();
}

// The panel's channels, axes and view are not part of a settings file yet: a workspace
// carries the analysis settings only, and the view and axis-position loads are hidden.
void TfmOsc::loadSettings(IniFile&, SettingsKind)
{
}
void TfmOsc::writeWorkspace(IniFile&)
{
}

void TfmOsc::windowEvent(WindowEvent code)
{
    // m_session is null once the destructor has reset it, while m_listener, declared first, is
    // destroyed last; events delivered in that span are ignored.
    if (!m_session)
        return;
    switch (code) {
    case WindowEvent::AcquisitionStarted:
        m_fileButtons->setRunning(true);
        break;
    case WindowEvent::AcquisitionStopped:
        m_fileButtons->setRunning(false);
        break;
    case WindowEvent::WriteSettings:
        // The store may be absent, in which case the folders are not written.
        if (IniFile* store = WindowEvents::instance().settingsStore())
            m_document->writeFolders(*store);
        break;
    case WindowEvent::ApplyTexts:
        // Captions the user left alone follow the texts.
        for (int slot = 0; slot < kOscSlots; ++slot)
            if (m_model->channel(slot).defaultCaption)
                m_model->setCaption(slot, m_model->defaultCaption(slot));
        break;
    default:
        break;
    }
}

bool TfmOsc::panelKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // Only Shift, Ctrl and Alt count; any other modifier bit is masked off before the tests.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((mods == Qt::ControlModifier || mods == Qt::AltModifier) && key >= Qt::Key_0 &&
        key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // Digits 1 to 9 give slots 0 to 8 and 0 gives kEtalonSlot: Ctrl+3 selects slot 2, while
        // Alt+3 switches it on or off.
        const int slot = digit == 0 ? kEtalonSlot : digit - 1;
        if (mods == Qt::ControlModifier)
            m_tabs->selectSlot(slot);
        else
            m_tabs->toggleSlot(slot);
        // Focus goes to the chart so the next key is not taken by a tab's widget.
        m_chart->setFocus();
        return true;
    }
    // Any other combination, including Shift alone, is passed on.
    if (mods != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_F2:
        fileNew();
        return true;
    case Qt::Key_F3:
        fileOpen();
        return true;
    case Qt::Key_F4:
        fileSave();
        return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
        // The keys act as the mode buttons: not while a frame or recorder run holds them.
        if (!m_model->modesLocked())
            m_model->setMode(TMetMode(key - Qt::Key_F5));
        return true;
    case Qt::Key_F8:
        // Hides or shows the whole control column; the chart takes the freed width.
        m_controlScroll->setVisible(!m_controlScroll->isVisible());
        return true;
    case Qt::Key_F9:
        // Unlike the file keys, the run keys go straight to the session without a button check.
        m_session->pressRun();
        return true;
    case Qt::Key_F10:
        m_session->pressSingle();
        return true;
    case Qt::Key_F11:
        m_session->releaseRun();
        return true;
    default:
        return false;
    }
}

void TfmOsc::keyPressEvent(QKeyEvent* event)
{
    // Keys that panelKeyDown does not take get Qt's default handling.
    if (!panelKeyDown(event))
        QWidget::keyPressEvent(event);
}

} // namespace rizud
