#pragma once
// TfmMain: the program's one window. Hosts the docked panels, owns the settings store from
// its first show to its close, the main menu and the device start-up.

#include "app/device_hooks.h"
#include "app/main_menu.h"
#include "events/window_events.h"
#include "settings/read_data_file_mode.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QDockWidget;
class QLabel;

namespace rizud {

class HintPane;
class IniFile;
enum class SettingsKind;
class SecSettingsKeeper;
class ShellPanel;
class TfmOsc;
class TMenuEx;

class TfmMain : public QMainWindow, public WindowEventListener {
    Q_OBJECT
public:
    explicit TfmMain(QStringList arguments = {}, QWidget* parent = nullptr);
    ~TfmMain() override;

    void setDeviceHooks(DeviceHooks hooks) { m_device = std::move(hooks); }
    // Error reports (caption, text); a message box over the window unless replaced.
    void setMessageSink(std::function<void(const QString&, const QString&)> sink);
    // Creates the analysis panel's widget (a ShellPanel) the first time it is shown.
    void setSecondaryPanelFactory(std::function<QWidget*(QWidget* parent)> factory);
    // Opens the options dialog on the given page.
    void setOptionsDialog(std::function<void(int page)> open) { m_openOptions = std::move(open); }

    TfmOsc* oscPanel() const { return m_osc; }
    QDockWidget* oscDock() const { return m_oscDock; }
    QDockWidget* secDock() const { return m_secDock; }
    const MainMenu& menu() const { return m_menu; }
    TMenuEx* menuEx() const { return m_menuEx; }
    HintPane* hintPane() const { return m_hintPane; }
    bool started() const { return m_started; }
    bool deviceOpen() const { return m_deviceOpen; }
    bool calibrationDefaultsUsed() const { return m_calibrationDefaults; }
    bool showHint() const { return m_showHint; }
    bool messageNoInit() const { return m_messageNoInit; }
    TReadDataFileSet readDataFileMode() const { return m_readDataFileMode; }
    // The analysis settings, kept from the start whether or not the analysis window exists.
    SecSettingsKeeper& secSettings() const { return *m_secSettings; }
    QString settingsFileName() const;
    QString layoutFileName() const;

    void windowEvent(WindowEvent code) override;

protected:
    // No dock-visibility pop-up: the oscilloscope panel must not be hidden.
    QMenu* createPopupMenu() override { return nullptr; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Folder { SaveOptionsDir, LoadViewOptDir, LoadWorkSpaceDir, LoadAxisPosDir };

    void createDocks();
    void connectMenu();
    void firstShow();
    void initDevice();
    void processCommandLine();
    void showDocumentName(const QString& fileName, bool damaged);
    void fitControlsOnFirstStart();
    void readMainSection(IniFile& store);
    void writeMainSection(IniFile& store);
    void applyShowHint();
    void applyInterfaceTexts();
    void setToolsEnabled(bool enabled);
    void showSecondary(bool show);
    void updateSecondaryCheck();
    ShellPanel* activePanel() const;
    QWidget* activePanelWidget() const;
    void openRecentFile(const QString& fileName);
    void loadSettingsFile(Folder folder, SettingsKind kind);
    void saveSettingsFile();
    void openOptions();
    void reportError(const QString& caption, const QString& text);

    QStringList m_arguments;
    MainMenu m_menu;
    TMenuEx* m_menuEx = nullptr;
    QLabel* m_glyphPane = nullptr;
    HintPane* m_hintPane = nullptr;
    QDockWidget* m_oscDock = nullptr;
    QDockWidget* m_secDock = nullptr;
    TfmOsc* m_osc = nullptr;
    QWidget* m_sec = nullptr;
    QDockWidget* m_lastActiveDock = nullptr;
    QTimer m_tmInitDevice;
    QMetaObject::Connection m_focusConnection;

    std::unique_ptr<IniFile> m_store;
    std::unique_ptr<SecSettingsKeeper> m_secSettings;
    ScopedWindowListener m_listener{WindowSlot::Main, this};
    DeviceHooks m_device;
    std::function<void(const QString&, const QString&)> m_messageSink;
    std::function<QWidget*(QWidget*)> m_secFactory;
    std::function<void(int)> m_openOptions;

    std::string m_programFolder;
    std::array<QString, 4> m_folders;
    QString m_language;
    TReadDataFileSet m_readDataFileMode = kDefaultReadDataFileSet;
    bool m_showHint = false;
    bool m_messageNoInit = true;
    bool m_mainRead = false;
    bool m_started = false;
    bool m_closed = false;
    bool m_deviceOpen = false;
    bool m_calibrationDefaults = false;
};

} // namespace rizud
