#pragma once
// The oscilloscope panel, docked in the main window. For now only the surface the main
// window drives: file commands, settings files and window events.

#include "events/window_events.h"
#include "osc/shell_panel.h"

#include <QString>
#include <QWidget>

namespace rizud {

class IniFile;

// What a settings file loaded from the Tools menu provides.
namespace SettingsKind {
inline constexpr int Workspace = 1;
inline constexpr int ViewOptions = 2;
inline constexpr int AxisPositions = 5;
} // namespace SettingsKind

class TfmOsc : public QWidget, public ShellPanel, public WindowEventListener {
    Q_OBJECT
public:
    explicit TfmOsc(QWidget* parent = nullptr);
    ~TfmOsc() override;

    // Opens a data file by name; false with errorText when it cannot be opened.
    bool openDataFile(const QString& fileName);
    const QString& errorText() const { return m_errorText; }

    // File menu commands.
    void fileNew();
    void fileOpen();
    void fileSave();
    void fileSaveSelection();
    bool saveSelectionEnabled() const { return false; }

    // Tools menu: apply what of a settings file kind names, or write the whole workspace.
    void loadSettings(IniFile& store, int kind);
    void writeWorkspace(IniFile& store);

    void windowEvent(int code) override;

private:
    ScopedWindowListener m_listener{WindowSlot::Osc, this};
    QString m_errorText;
};

} // namespace rizud
