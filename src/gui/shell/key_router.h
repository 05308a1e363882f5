#pragma once
// Shortcuts from wherever the focus is: one application filter on shortcut-override events
// offers each key to the navigation bar, then to its chart's tools, then to the window's
// actions, before Qt's own shortcuts and the focused widget see it. Keys are compared by
// physical key, so a Russian layout acts as a Latin one.

#include "chart/chart_events.h"

#include <QObject>

class QAction;
class QKeyEvent;
class QString;
class QWidget;

namespace rizud {

class KeyRouter : public QObject {
public:
    // Filters the whole application while it lives.
    explicit KeyRouter(QObject* parent = nullptr);
    ~KeyRouter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool route(QKeyEvent& event);
    // Escape, for every bar: ends a zoom band, else goes to the chart holding the mouse.
    static bool routeEscape();
    // Shift, Ctrl or Alt pressed or released: the chart under the pointer sees a mouse move
    // with the new modifiers, so its cursors follow the keys at once.
    static void modifierChanged(const QKeyEvent& event);
    static QAction* actionFor(QWidget* focus, TShortCut key);

    int m_swallowKey = 0; // the key press that follows a handled override
    QMetaObject::Connection m_focusConnection;
};

// Whether a text field keeps the key for its own editing (cursor moves, selection).
bool isTextEditingKey(const QWidget* focus, TShortCut key);

// With RIZUD_KEY_TRACE set, writes "rizud-keys: <key> [key <Qt key> scan <X key code>] ->
// <receiver>" to stderr for every key the router or a panel looks at ("none (chart X)" when
// nothing took it), so a script driving the program under X can see what a key did.
void traceKey(TShortCut key, const QString& receiver, const QKeyEvent* event = nullptr);

} // namespace rizud
