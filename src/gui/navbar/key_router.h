#pragma once
// Shortcuts from wherever the focus is: one application filter on shortcut-override events
// offers each key to the navigation bar, then to its chart's tools, then to the window's
// actions, before Qt's own shortcuts and the focused widget see it. Keys are compared by
// physical key, so a Russian layout acts as a Latin one.

#include "chart/chart_events.h"

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

namespace rizud {

class TChartScrollControlBar;

class KeyRouter : public QObject {
public:
    // Filters the whole application while it lives.
    explicit KeyRouter(QObject* parent = nullptr);
    ~KeyRouter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool route(QKeyEvent& event);
    // The focused bar, or for Shift/Ctrl keys without Alt the bar focused last.
    TChartScrollControlBar* barFor(QWidget* focus, TShortCut key) const;
    static QAction* actionFor(QWidget* focus, TShortCut key);

    QPointer<TChartScrollControlBar> m_lastBar;
    int m_swallowKey = 0; // the key press that follows a handled override
    QMetaObject::Connection m_focusConnection;
};

// Whether a text field keeps the key for its own editing (cursor moves, selection).
bool isTextEditingKey(const QWidget* focus, TShortCut key);

} // namespace rizud
