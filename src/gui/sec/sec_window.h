#pragma once
// TfmSec: the secondary-voltage analysis panel, docked beside the oscilloscope window. The
// toolbar and the engine speed on top; the main chart with the cylinder panel and the
// statistics side by side; the control panel below, with the result panel over it when shown.
// The parts share the runner (the runs and their results) and the window wires them.

#include "events/window_events.h"
#include "shell/shell_panel.h"

#include <QWidget>

#include <memory>

class QSplitter;
class QStackedWidget;

namespace rizud {

class IniFile;
class SecControlPanel;
class SecRecording;
class SecResultPanel;
class SecRunner;
class SecSettingsKeeper;
class SecToolbar;
class TfmOsc;

class TfmSec : public QWidget, public ShellPanel, public WindowEventListener {
    Q_OBJECT
public:
    // osc and settings outlive the window.
    TfmSec(TfmOsc& osc, SecSettingsKeeper& settings, QWidget* parent = nullptr);
    ~TfmSec() override;

    SecToolbar& toolbar() const { return *m_toolbar; }
    SecControlPanel* controlPanel() const { return m_control; }
    SecResultPanel* resultPanel() const { return m_result; }
    SecRunner& runner() const { return *m_runner; }
    QSplitter* spMain() const { return m_spMain; }
    QWidget* pnStatistics() const { return m_statistics; }

    // The start button: analyses the shown recording, or starts / stops an online run.
    void calcClicked();
    bool offlineAvailable() const;
    bool resultPanelShown() const;

    void windowEvent(WindowEvent code) override;
    bool panelKeyDown(QKeyEvent* event) override;

    // The window's own keys of section "Sec" (the analysis settings are the keeper's).
    void readState(const IniFile& store);
    void writeState(IniFile& store) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void connectParts();
    void refreshChannels();
    void updateCalcButton();
    void setResultPanelShown(bool shown);
    void controlsChanged();
    void showResults();

    ScopedWindowListener m_listener{WindowSlot::Sec, this};
    TfmOsc& m_osc;
    SecSettingsKeeper& m_settings;
    std::unique_ptr<SecRecording> m_recording;
    SecRunner* m_runner = nullptr;
    SecToolbar* m_toolbar = nullptr;
    SecControlPanel* m_control = nullptr;
    SecResultPanel* m_result = nullptr;
    QSplitter* m_spControl = nullptr;
    QSplitter* m_spMain = nullptr;
    QWidget* m_chartSide = nullptr;
    QWidget* m_statistics = nullptr;
    QStackedWidget* m_bottom = nullptr;
};

} // namespace rizud
