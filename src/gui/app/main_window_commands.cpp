// The main window's menu commands and its "Main" settings section.

#include "app/form_place.h"
#include "app/main_texts.h"
#include "app/main_window.h"
#include "app/recent_menu.h"
#include "base/common_texts.h"
#include "base/ini_file.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "sec/sec_settings_keeper.h"
#include "sec/sec_window.h"
#include "settings/recent_files.h"
#include "settings/settings_keys.h"
#include "shell/prompt_service.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>

namespace rizud {
namespace {

// Section name for every key that readMainSection and writeMainSection handle, apart from what
// WriteFormPlace writes.
constexpr const char* kMain = "Main";
// The Folder enumerators index kFolderKeys and kFolderDefaults, so the entries must stay in enum
// order: SaveOptionsDir, LoadViewOptDir, LoadWorkSpaceDir, LoadAxisPosDir. Each default is
// relative and is appended to m_programFolder when it is read.
constexpr const char* kFolderKeys[] = {"SaveOptionsDir", "LoadViewOptDir", "LoadWorkSpaceDir",
                                       "LoadAxisPosDir"};
constexpr const char* kFolderDefaults[] = {"Options/", "Options/", "Options/WorkSpace/",
                                           "Options/AxisPos/"};

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Swallows every exception, whatever its type, so a failing panel command returns quietly with no
// report.
template <typename F> void guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        // Commands carried out by a panel never take the window down.
    }
}

} // namespace

void TfmMain::connectMenu()
{
    // Whether Save Selection is enabled is worked out again each time the File menu opens, so it
    // is never stale when the user sees it.
    connect(m_menu.miFile, &QMenu::aboutToShow, this, [this] {
        m_menu.miFileSaveSelect->setEnabled(m_osc && m_osc->saveSelectionEnabled());
    });
    // Each File command does nothing while no oscilloscope panel exists.
    connect(m_menu.miFileNew, &QAction::triggered, this, [this] {
        if (m_osc)
            guarded([this] { m_osc->fileNew(); });
    });
    connect(m_menu.miFileOpen, &QAction::triggered, this, [this] {
        if (m_osc)
            guarded([this] { m_osc->fileOpen(); });
    });
    connect(m_menu.miFileSave, &QAction::triggered, this, [this] {
        if (m_osc)
            guarded([this] { m_osc->fileSave(); });
    });
    connect(m_menu.miFileSaveSelect, &QAction::triggered, this, [this] {
        if (m_osc)
            guarded([this] { m_osc->fileSaveSelection(); });
    });
    // Exit goes through close(), so closeEvent runs just as it does for the title-bar close
    // button.
    connect(m_menu.miExit, &QAction::triggered, this, &QWidget::close);

    // The copy items are enabled only when an active panel and its widget both exist, the widget
    // is enabled and the panel holds a selection. This is checked again each time the Edit menu
    // opens.
    connect(m_menu.miEdit, &QMenu::aboutToShow, this, [this] {
        QWidget* w = activePanelWidget();
        ShellPanel* panel = activePanel();
        const bool enabled = w && panel && w->isEnabled() && panel->hasSelection();
        for (QAction* a : m_menu.miCopy)
            a->setEnabled(enabled);
    });
    // Connects one handler per copy format. The miCopy slot is indexed by the enum value, and
    // format is captured by value so each action keeps its own format.
    for (const CopyFormat format : kCopyFormats) {
        connect(m_menu.miCopy[size_t(format)], &QAction::triggered, this, [this, format] {
            if (ShellPanel* panel = activePanel())
                guarded([&] { panel->copySelection(format); });
        });
    }

    connect(m_menu.miSecondary, &QAction::triggered, this,
            [this](bool checked) { showSecondary(checked); });

    connect(m_menu.miLoadWorkSpace, &QAction::triggered, this,
            [this] { loadSettingsFile(LoadWorkSpaceDir, SettingsKind::Workspace); });
    connect(m_menu.miLoadViewOpt, &QAction::triggered, this,
            [this] { loadSettingsFile(LoadViewOptDir, SettingsKind::ViewOptions); });
    connect(m_menu.miLoadAxisPos, &QAction::triggered, this,
            [this] { loadSettingsFile(LoadAxisPosDir, SettingsKind::AxisPositions); });
    connect(m_menu.miSaveOptions, &QAction::triggered, this, &TfmMain::saveSettingsFile);
    connect(m_menu.miOptions, &QAction::triggered, this, &TfmMain::openOptions);
}

void TfmMain::readMainSection(IniFile& store)
{
    // Each read passes the member's current value as the default, so a missing key leaves what the
    // constructor set.
    m_showHint = store.readBool(kMain, "ShowHint", m_showHint);
    m_messageNoInit = store.readBool(kMain, "MessageNoInit", m_messageNoInit);
    ReadSetKey(store, kMain, "ReadDataFileMode", kReadDataFileModeNames, m_readDataFileMode);
    // A missing folder key falls back to the program folder plus the default. For example,
    // LoadWorkSpaceDir becomes m_programFolder + "Options/WorkSpace/".
    for (size_t i = 0; i < m_folders.size(); ++i) {
        m_folders[i] = QString::fromStdString(
            ReadFolderKey(store, kMain, kFolderKeys[i], m_programFolder + kFolderDefaults[i]));
    }
    BindRecentMenu(m_menu.miFile, m_menu.recentSeparatorIndex,
                   [this](const QString& file) { openRecentFile(file); });
    LoadRecentFiles(store, kMain);
    applyShowHint();
    // Set only after the whole section, recent files included, has been read.
    m_mainRead = true;
}

void TfmMain::writeMainSection(IniFile& store)
{
    store.writeBool(kMain, "ShowHint", m_showHint);
    store.writeBool(kMain, "MessageNoInit", m_messageNoInit);
    WriteSetKey(store, kMain, "ReadDataFileMode", kReadDataFileModeNames, m_readDataFileMode);
    WriteFormPlace(*this, store);
    for (size_t i = 0; i < m_folders.size(); ++i) {
        // An empty folder is not written, so the store keeps whatever that key already held.
        if (!m_folders[i].isEmpty())
            WriteFolderKey(store, kMain, kFolderKeys[i], m_folders[i].toStdString());
    }
    SaveRecentFiles(store, kMain);
}

void TfmMain::openRecentFile(const QString& fileName)
{
    // The panel reports a failure and drops the file from the list.
    if (m_osc)
        m_osc->openFile(fileName);
}

void TfmMain::loadSettingsFile(Folder folder, SettingsKind kind)
{
    // The analysis reads the recording in the background: it must stay as it is.
    if (!m_osc || m_osc->session().held())
        return;
    const QString file = prompts().openFileName(this, m_folders[folder], u(texts::SettingsFilter));
    if (file.isEmpty())
        return;
    // Keeps the chosen file's folder, with a trailing slash, for the next dialog. For example,
    // "/d/ws/a.ini" gives "/d/ws/". This is stored before the load, so it is kept even when the
    // load fails.
    m_folders[folder] = QFileInfo(file).absolutePath() + QLatin1Char('/');
    IniFile store(file.toStdString());
    if (!store.load()) {
        reportError(u(common_text::ReadErrorCaption), QString::fromStdString(store.errorText()));
        return;
    }
    // Because the panel load is guarded, the workspace branch still reads the analysis settings if
    // the panel threw.
    guarded([&] { m_osc->loadSettings(store, kind); });
    if (kind == SettingsKind::Workspace) {
        // The kept analysis settings are read even when no analysis window exists. The window's
        // own state is read only when m_sec really is a TfmSec.
        m_secSettings->read(store);
        if (auto* sec = qobject_cast<TfmSec*>(m_sec))
            sec->readState(store);
    }
}

void TfmMain::saveSettingsFile()
{
    if (!m_osc)
        return;
    const QString file = prompts().saveFileName(this, m_folders[SaveOptionsDir],
                                                u(texts::SettingsFilter), QStringLiteral("ini"));
    if (file.isEmpty())
        return;
    m_folders[SaveOptionsDir] = QFileInfo(file).absolutePath() + QLatin1Char('/');
    IniFile store(file.toStdString());
    // Panel workspace, analysis settings and analysis window state all go into one store, which
    // reaches disk only through the save() call below.
    guarded([&] { m_osc->writeWorkspace(store); });
    m_secSettings->write(store);
    if (auto* sec = qobject_cast<TfmSec*>(m_sec))
        sec->writeState(store);
    // The message is the fixed failure text, a CR LF line break, then the store's own error text.
    if (!store.save())
        reportError(u(common_text::WriteErrorCaption),
                    u(texts::SettingsWriteFailed) + QStringLiteral("\r\n") +
                        QString::fromStdString(store.errorText()));
}

void TfmMain::openOptions()
{
    if (!m_openOptions)
        return;
    // Page 3 is used only when the analysis panel exists, its dock is not hidden and it was the
    // last active dock. Otherwise page 0 is used, for example whenever the oscilloscope dock was
    // active last.
    const bool secActive = m_sec && !m_secDock->isHidden() && m_lastActiveDock == m_secDock;
    guarded([&] { m_openOptions(secActive ? 3 : 0); });
}

} // namespace rizud
