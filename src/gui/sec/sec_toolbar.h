#pragma once
// The analysis window's toolbar: the four views, the panel switches, the statistics' form and
// the dwell unit, each with its keys, and the engine-speed display at its right end.

#include "chart/chart_events.h"

#include <QObject>

#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QToolBar;
class QWidget;

namespace rizud {

class IniFile;

enum class SecView { Parade = 0, ParadeCompact = 1, Raster = 2, Overlay = 3 };
enum class DwellUnit { Milliseconds = 0, Degrees = 1, Percent = 2 };

class SecToolbar : public QObject {
    Q_OBJECT
public:
    explicit SecToolbar(QWidget* parent);

    QToolBar* bar() const { return m_bar; }
    QLabel* pnRPM() const { return m_pnRPM; }

    QAction* btParade = nullptr;
    QAction* btParadeCompact = nullptr;
    QAction* btRaster = nullptr;
    QAction* btOverlay = nullptr;
    QAction* btAxisAlignOriginal = nullptr;
    QAction* btWasteSpark = nullptr;
    QAction* btCylinderPanel = nullptr;
    QAction* btRPM = nullptr;
    QAction* btResultPanel = nullptr;
    QAction* btBarChart = nullptr;
    QAction* btLineChart = nullptr;
    QAction* btAutoScale = nullptr;
    QAction* btSynchroScroll = nullptr;
    QAction* btStatPanelAlign = nullptr;
    QAction* btIgnitionParam = nullptr;
    QAction* btAxisLabel = nullptr;
    QAction* btBarAvrValue = nullptr;
    QAction* btBarPaintMode = nullptr;
    QAction* btTimeStorageSek = nullptr;
    QAction* btTimeStorageDegree = nullptr;
    QAction* btTimeStoragePercent = nullptr;
    QAction* btNullingIgnitionFailure = nullptr;

    SecView view() const;
    void setView(SecView view);
    DwellUnit dwellUnit() const;
    // The engine speed of the cycle shown (0: not measurable, "-   ").
    void showSpeed(double rpm);

    // A key of one of the buttons (exactly its modifiers): the button is clicked as by the
    // mouse, a grouped one pressed first. False when the key is none of theirs.
    bool handleKey(TShortCut key);

    void readState(const IniFile& store, const char* section);
    void writeState(IniFile& store, const char* section) const;

signals:
    void viewChanged(SecView view);
    void dwellUnitChanged(DwellUnit unit);

private:
    QAction* add(const char* name, const char* hint, bool checkable, const char* text = nullptr);

    QToolBar* m_bar = nullptr;
    QLabel* m_pnRPM = nullptr;
    QActionGroup* m_views = nullptr;
    QActionGroup* m_charts = nullptr;
    QActionGroup* m_dwell = nullptr;
    std::vector<std::pair<TShortCut, QAction*>> m_keys;
};

} // namespace rizud
