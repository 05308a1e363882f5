#pragma once
// The oscilloscope panel, docked in the main window: the channel tabs, the time base and the
// run controls on the left, the chart on the right. The parts share the model and the core;
// none of them reaches into another's widgets.

#include "base/ui_dispatcher.h"
#include "events/window_events.h"
#include "shell/shell_panel.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace rizud {

class AcquisitionLink;
class AxisAlignButtons;
class ChannelTabs;
class IniFile;
class MarkerReadouts;
class OscChartMarkers;
class OscCatalogs;
class OscChartView;
class OscDocument;
class OscFileButtons;
class OscSaveExport;
class OscModel;
class OscRuler;
class OscSession;
class RunControl;
class StreamViewSource;
class TimeBasePanel;
class TriggerPanel;

// What a settings file loaded from the Tools menu provides (the numbers are the kinds' own).
enum class SettingsKind { Workspace = 1, ViewOptions = 2, AxisPositions = 5 };

// Where the panel reaches the instrument, the interface thread and its catalog files; the
// defaults are the program's own.
struct OscServices {
    AcquisitionLink* link = nullptr;
    UiDispatcher ui;
    std::string catalogFolder;
    std::string swapFile; // the frame history's and the recorder's temporary file
    size_t ringBytes = 0; // the recorder's ring, 0 for its default size
};

class TfmOsc : public QWidget, public ShellPanel, public WindowEventListener {
    Q_OBJECT
public:
    explicit TfmOsc(QWidget* parent = nullptr, OscServices services = {});
    ~TfmOsc() override;

    // Opens a data file by name; false with errorText when it cannot be opened (the
    // recording shown stays as it was).
    bool openDataFile(const QString& fileName);
    const QString& errorText() const { return m_errorText; }
    // Opening from the recent list or the command line: the box, the recent list and the
    // document's name follow the result.
    bool openFile(const QString& fileName);
    OscDocument* document() const { return m_document; }
    // The recording and its runs.
    OscSession& session() const { return *m_session; }

    // File menu commands.
    void fileNew();
    void fileOpen();
    void fileSave();
    void fileSaveSelection();
    bool saveSelectionEnabled() const;

    // Tools menu: apply what of a settings file kind names, or write the whole workspace.
    void loadSettings(IniFile& store, SettingsKind kind);
    void writeWorkspace(IniFile& store);

    void windowEvent(WindowEvent code) override;
    bool panelKeyDown(QKeyEvent* event) override;
    bool hasSelection() const override;
    void copySelection(CopyFormat format) override;
    OscSaveExport* saveExport() const { return m_saveExport; }

    OscModel& model() const { return *m_model; }
    // The recorder stream on the chart (a live recording or an opened file), or null.
    const StreamViewSource* shownStream() const;
    // Suspends drawing a live recording (an analysis running beside it asks for it).
    void setDrawingLocked(bool locked);
    bool drawingLocked() const;
    // The crank-angle ruler and its button.
    OscRuler& ruler() const { return *m_ruler; }
    // Height the control column needs in its tallest mode, whatever the mode now.
    int tallestControlsHeight() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void catalogChanged(int slot);
    // stxMain's events, the bar's menu events and the copies, to the save dialog's routing.
    void linkSelection();

    ScopedWindowListener m_listener{WindowSlot::Osc, this};
    std::unique_ptr<OscModel> m_model;
    std::unique_ptr<OscCatalogs> m_catalogs;
    std::unique_ptr<OscSession> m_session;
    QWidget* m_controls = nullptr;
    QScrollArea* m_controlScroll = nullptr;
    OscFileButtons* m_fileButtons = nullptr;
    ChannelTabs* m_tabs = nullptr;
    TimeBasePanel* m_timeBase = nullptr;
    TriggerPanel* m_trigger = nullptr;
    MarkerReadouts* m_readouts = nullptr;
    RunControl* m_run = nullptr;
    OscChartView* m_chart = nullptr;
    AxisAlignButtons* m_axisAlign = nullptr;
    OscChartMarkers* m_markers = nullptr;
    OscRuler* m_ruler = nullptr;
    OscDocument* m_document = nullptr;
    OscSaveExport* m_saveExport = nullptr;
    QString m_errorText;
};

} // namespace rizud
