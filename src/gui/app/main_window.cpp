/*
 * Main window that hosts the oscilloscope and secondary-voltage panels as tabbed docks, with a
 * menu and a status bar holding a hint pane. Construction only builds widgets. On the first show
 * it loads the settings store, creates the oscilloscope panel, restores the saved dock layout and
 * opens the files named on the command line; a 100 ms single-shot timer then opens the device.
 * Closing asks about unsaved data, writes the settings and the layout, then resets and closes the
 * device. An application-wide event filter feeds hints to the pane, limits tooltips and lets the
 * active panel preview keys.
 */
#include "app/main_window.h"

#include "app/app_fonts.h"
#include "app/command_line.h"
#include "app/dock_layout.h"
#include "app/dock_title_bar.h"
#include "app/hint_pane.h"
#include "app/main_texts.h"
#include "app/menu_ex.h"
#include "app/tool_ui_binding.h"
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "chart/key_codes.h"
#include "desktop/file_type_registration.h"
#include "osc/osc_document.h"
#include "osc/osc_panel.h"
#include "sec/sec_settings_keeper.h"
#include "sec/sec_window.h"
#include "shell/key_router.h"
#include "shell/prompt_service.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace rizud {
namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

void registerFileType()
{
    std::string error;
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    // A failed registration is only reported on stderr; start-up goes on.
    if (!RegisterDataFileType({userDataHome(), exe, true}, error))
        std::fprintf(stderr, "rizud: .qx file type not registered: %s\n", error.c_str());
}

} // namespace

TfmMain::TfmMain(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), m_arguments(std::move(arguments)),
      m_secSettings(std::make_unique<SecSettingsKeeper>())
{
    setObjectName(QStringLiteral("fmMain"));
    registerFileType();
    m_programFolder = programFolder();

    setWindowTitle(u(texts::AppTitle));
    setFont(interfaceFont());
    setMinimumSize(640, 480);
    // Docks animate and can be tabbed together; nesting is not enabled.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    m_menu = buildMainMenu(menuBar());
    createDocks();
    m_menuEx = new TMenuEx(this);
    QFont menuFont = interfaceFont();
    m_menuEx->setFont(menuFont);
    m_menuEx->setEnabled(true);
    bindToolUi(m_menuEx);

    QStatusBar* bar = statusBar();
    // Fixed at 18 px. The constructor's resize below counts on this height.
    bar->setFixedHeight(18);
    bar->setSizeGripEnabled(true);
    m_glyphPane = new QLabel(bar);
    m_glyphPane->hide();
    m_hintPane = new HintPane(bar);
    bar->addWidget(m_glyphPane);
    // Stretch 1 gives the hint pane all the spare width, and HintPane elides its text to fit. The
    // glyph pane stays hidden.
    bar->addWidget(m_hintPane, 1);

    connectMenu();
    // Client area 800 x 600 below the menu bar and above the status bar.
    resize(800, 600 + menuBar()->sizeHint().height() + bar->height());

    // Started at the end of firstShow, so the device opens 100 ms after the window first shows.
    m_tmInitDevice.setSingleShot(true);
    m_tmInitDevice.setInterval(100);
    connect(&m_tmInitDevice, &QTimer::timeout, this, &TfmMain::initDevice);
    // Installed on the application, so the filter sees events for every object, not only this
    // window's.
    qApp->installEventFilter(this);
    new KeyRouter(this); // installed last, so it sees keys before the panel preview
    // Remembers the dock that holds the newly focused widget. When focus moves outside both docks,
    // the previous dock is kept. Then only that dock's title bar is marked active.
    // m_lastActiveDock starts out matching neither dock.
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            for (QDockWidget* dock : {m_oscDock, m_secDock}) {
                if (now && dock->isAncestorOf(now))
                    m_lastActiveDock = dock;
            }
            for (QDockWidget* dock : {m_oscDock, m_secDock}) {
                if (auto* title = qobject_cast<DockTitleBar*>(dock->titleBarWidget()))
                    title->setActive(dock == m_lastActiveDock);
            }
        });
}

TfmMain::~TfmMain()
{
    // The panels are destroyed after this body; focus changes on the way must not reach
    // a half-destroyed dock.
    disconnect(m_focusConnection);
    // Stops updateSecondaryCheck from running while the secondary dock is hidden and destroyed.
    disconnect(m_secDock->toggleViewAction(), nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    // Clears the shared store pointer, because m_store is freed with this window.
    WindowEvents::instance().setSettingsStore(nullptr);
}

QString TfmMain::settingsFileName() const
{
    // The folder name is joined as it is, so it must already end in a path separator.
    return QString::fromStdString(m_programFolder) + QStringLiteral("RiZud.ini");
}

QString TfmMain::layoutFileName() const
{
    return QString::fromStdString(m_programFolder) + QStringLiteral("Desktop.cfg");
}

void TfmMain::setMessageSink(std::function<void(const QString&, const QString&)> sink)
{
    // When set, reportError passes every message to this sink instead of showing a message box.
    m_messageSink = std::move(sink);
}

void TfmMain::setSecondaryPanelFactory(std::function<QWidget*(QWidget*)> factory)
{
    // When set, showSecondary builds the secondary panel with it instead of TfmSec, passing the
    // dock as the parent.
    m_secFactory = std::move(factory);
}

void TfmMain::createDocks()
{
    m_oscDock = new QDockWidget(u(texts::OscPanel), this);
    m_oscDock->setObjectName(QStringLiteral("dcOsc"));
    // The oscilloscope panel is always there: it can float but not be closed.
    m_oscDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_oscDock->setTitleBarWidget(new DockTitleBar(m_oscDock, this));
    addDockWidget(Qt::LeftDockWidgetArea, m_oscDock);

    m_secDock = new QDockWidget(u(texts::SecPanel), this);
    m_secDock->setObjectName(QStringLiteral("dcSec"));
    m_secDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable);
    m_secDock->setTitleBarWidget(new DockTitleBar(m_secDock, this));
    addDockWidget(Qt::LeftDockWidgetArea, m_secDock);
    // The secondary dock becomes a tab beside the oscilloscope. It starts hidden, and the
    // oscilloscope tab is brought to the front.
    tabifyDockWidget(m_oscDock, m_secDock);
    m_secDock->hide();
    m_oscDock->raise();
    // Keeps the menu check in step when the dock's own commands show or hide it.
    connect(m_secDock->toggleViewAction(), &QAction::toggled, this, &TfmMain::updateSecondaryCheck);
}

void TfmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // m_started is set only at the end of firstShow, so later shows, for example after a minimize,
    // skip it.
    if (!m_started)
        firstShow();
}

void TfmMain::firstShow()
{
    // The store must exist and be published before ReadSettings is sent, because the windows read
    // through it. A failed load is only logged, and the store is used as loaded.
    m_store = std::make_unique<IniFile>(settingsFileName().toStdString());
    if (!m_store->load())
        std::fprintf(stderr, "rizud: %s\n", m_store->errorText().c_str());
    WindowEvents::instance().setSettingsStore(m_store.get());
    NotifyAllWindows(WindowEvent::ReadSettings);

    // Created once. documentChanged drives the window caption.
    if (!m_osc) {
        m_osc = new TfmOsc(m_oscDock);
        m_oscDock->setWidget(m_osc);
        connect(m_osc->document(), &OscDocument::documentChanged, this, &TfmMain::showDocumentName);
    }
    m_osc->show();
    // A failure keeps the default layout; on a first start the window then grows, where the
    // screen allows, so that the panel's controls show whole instead of in a scrolled column.
    if (!loadDockLayout(*this, layoutFileName()))
        fitControlsOnFirstStart();
    m_oscDock->setVisible(true);
    // A restored layout may leave the secondary dock visible; showSecondary then creates the panel
    // inside it.
    if (!m_secDock->isHidden())
        showSecondary(true);
    updateSecondaryCheck();

    // If ReadSettings has already read the main section through windowEvent, only the hint setting
    // is applied here.
    if (m_mainRead)
        applyShowHint();
    else
        readMainSection(*m_store);
    applyInterfaceTexts();
    m_osc->document()->setReadDataFileMode(m_readDataFileMode);
    // Runs after the panel exists, since every file is opened by it.
    processCommandLine();
    m_started = true;
    m_tmInitDevice.start();
}

// For example, a tallest height of 700 with a 500 px panel gives extra = 200, so a 640 px window
// aims for 840. If the available height is 800 and the frame is 30 px, the window is capped at
// 770.
void TfmMain::fitControlsOnFirstStart()
{
    const QScreen* screen = this->screen();
    if (!screen || !m_osc)
        return;
    // The frame and recorder modes show more than the oscilloscope mode: size for the tallest.
    const int extra = m_osc->tallestControlsHeight() - m_osc->height();
    if (extra <= 0)
        return;
    const QRect room = screen->availableGeometry();
    const int frame = frameGeometry().height() - geometry().height();
    const int height = std::min(this->height() + extra, room.height() - frame);
    // The window only ever grows here, never shrinks.
    if (height > this->height())
        resize(width(), height);
}

void TfmMain::processCommandLine()
{
    // A file that fails shows the box File > Open shows (started from the file manager there
    // is no terminal to read); the next one is still opened.
    for (const QString& file : filesToOpen(m_arguments))
        m_osc->openFile(file);
}

void TfmMain::showDocumentName(const QString& fileName, bool damaged)
{
    // Only the base name is shown. For example, "/data/run.qx" with damaged set gives AppTitle, "
    // - run.qx" and then the mark.
    const QString name = fileName.isEmpty() ? u(texts::Untitled) : QFileInfo(fileName).fileName();
    setWindowTitle(u(texts::AppTitle) + QStringLiteral(" - ") + name +
                   (damaged ? u(texts::DamagedMark) : QString()));
}

void TfmMain::initDevice()
{
    // Also stops the timer when this is called directly.
    m_tmInitDevice.stop();
    std::string error;
    // Each device hook may be unset. No open hook counts as a failure, and no calibration hook
    // counts as using the defaults.
    m_deviceOpen = m_device.open ? m_device.open(error) : false;
    if (!m_deviceOpen && m_messageNoInit)
        reportError(u(texts::InitCaption), u(texts::InitFailed));
    // Runs with or without an instrument: without one the defaults are used.
    m_calibrationDefaults =
        m_device.usesDefaultCalibration ? m_device.usesDefaultCalibration() : true;
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // A recording never saved is offered for saving first; Cancel keeps the window.
    if (!m_closed && m_osc && !m_osc->document()->confirmDiscard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    m_tmInitDevice.stop();
    // The settings are written only if firstShow created the store. WriteSettings goes out first
    // so that every window writes its part into the store before it is saved.
    if (m_store) {
        NotifyAllWindows(WindowEvent::WriteSettings);
        if (!m_store->save())
            std::fprintf(stderr, "rizud: %s\n", m_store->errorText().c_str());
        WindowEvents::instance().setSettingsStore(nullptr);
        m_store.reset();
    }
    QString error;
    // The layout is saved whether or not a store exists.
    if (!saveDockLayout(*this, layoutFileName(), &error))
        std::fprintf(stderr, "rizud: Desktop.cfg: %s\n", error.toLocal8Bit().constData());
    if (m_device.reset)
        m_device.reset(); // pauses 10 ms after the reset
    if (m_device.close)
        m_device.close();
}

void TfmMain::windowEvent(WindowEvent code)
{
    switch (code) {
    case WindowEvent::AcquisitionStarted:
        setToolsEnabled(false);
        break;
    case WindowEvent::AcquisitionStopped:
        setToolsEnabled(true);
        break;
    case WindowEvent::ReadSettings:
        // The main section is read on the first ReadSettings only; later ones just apply the hint
        // setting again.
        if (!m_mainRead) {
            if (m_store)
                readMainSection(*m_store);
        } else {
            applyShowHint();
        }
        break;
    case WindowEvent::ViewOptionsChanged:
        applyShowHint();
        break;
    case WindowEvent::WriteSettings:
        if (m_store)
            writeMainSection(*m_store);
        break;
    case WindowEvent::ApplyTexts:
        applyInterfaceTexts();
        break;
    default:
        break;
    }
}

void TfmMain::setToolsEnabled(bool enabled)
{
    // Only the three items returned by toolsItems change; the hidden loads stay as they are.
    for (QAction* a : m_menu.toolsItems())
        a->setEnabled(enabled);
}

void TfmMain::applyShowHint()
{
    // Tooltips are filtered in eventFilter; nothing else changes.
}

void TfmMain::applyInterfaceTexts()
{
    if (m_language == u(texts::Language))
        return;
    m_language = u(texts::Language);
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        if (auto* title = qobject_cast<DockTitleBar*>(dock->titleBarWidget()))
            title->applyTexts();
    }
}

void TfmMain::showSecondary(bool show)
{
    // The panel is created only the first time it is shown, and only once the oscilloscope panel
    // exists. If construction throws, the dock is still shown, empty, and creation is tried again
    // on the next show.
    if (show && !m_sec && m_osc) {
        try {
            m_sec = m_secFactory ? m_secFactory(m_secDock)
                                 : new TfmSec(*m_osc, *m_secSettings, m_secDock);
        } catch (...) {
            m_sec = nullptr;
        }
        if (m_sec)
            m_secDock->setWidget(m_sec);
    }
    m_secDock->setVisible(show);
    if (show)
        m_secDock->raise();
    updateSecondaryCheck();
}

void TfmMain::updateSecondaryCheck()
{
    m_menu.miSecondary->setChecked(!m_secDock->isHidden());
}

QWidget* TfmMain::activePanelWidget() const
{
    // The secondary panel counts as active only when it exists, its dock is visible and its dock
    // last held focus; otherwise the oscilloscope panel is used.
    if (m_sec && !m_secDock->isHidden() && m_lastActiveDock == m_secDock)
        return m_sec;
    return m_osc;
}

ShellPanel* TfmMain::activePanel() const
{
    QWidget* w = activePanelWidget();
    if (w == m_osc)
        return m_osc;
    // Null when the secondary widget is not a ShellPanel, for example one built by the factory.
    return dynamic_cast<ShellPanel*>(w);
}

void TfmMain::reportError(const QString& caption, const QString& text)
{
    if (m_messageSink) {
        m_messageSink(caption, text);
        return;
    }
    prompts().showError(this, caption, text);
}

bool TfmMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Joins lines for the one-line pane: "A\r\nB" becomes "A. B". Returning true keeps the
        // base class from showing the tip as a status bar message.
        tip.replace(QStringLiteral("\r\n"), QStringLiteral(". "));
        m_hintPane->setHint(tip);
        return true;
    }
    return QMainWindow::event(event);
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: leave the others at once.
    const QEvent::Type type = event->type();
    // Only these four event types are handled, and only for widgets inside this window.
    if (type != QEvent::KeyPress && type != QEvent::ToolTip && type != QEvent::Enter &&
        type != QEvent::Leave)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    const bool ours = w == this || isAncestorOf(w);
    if (!ours)
        return false;
    // A control's hint shows in the hint pane while the pointer is over it.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) &&
        w->statusTip().isEmpty() && !w->toolTip().isEmpty()) {
        QStatusTipEvent tip(event->type() == QEvent::Enter ? w->toolTip() : QString());
        this->event(&tip);
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        // With hints turned off, tooltips inside this window are swallowed.
        if (!m_showHint)
            return true;
        // Only widgets left at the default duration of -1 are set to 5000 ms; a duration set
        // elsewhere is kept.
        if (w->toolTipDuration() < 0)
            w->setToolTipDuration(5000); // hints hide after 5 s
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        // Keys are previewed once, at the widget that receives them first.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // A key that passes on to a parent comes through the filter again; this check makes the
        // panel see it only once.
        if (w != first)
            return false;
        QWidget* panelWidget = activePanelWidget();
        ShellPanel* panel = activePanel();
        // A missing or disabled panel gets no preview, and the key is delivered as usual.
        if (!panel || !panelWidget || !panelWidget->isEnabled())
            return false;
        try {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool taken = panel->panelKeyDown(key);
            if (taken)
                traceKey(shortCutOf(*key), QStringLiteral("panel ") + panelWidget->objectName(),
                         key);
            // Returning true consumes the key. An exception thrown by the panel is swallowed, so
            // the key goes on as if the panel had not taken it.
            return taken;
        } catch (...) {
            return false;
        }
    }
    return false;
}

} // namespace rizud
