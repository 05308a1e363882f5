/*
 * An application-wide event filter claims shortcut-override events of the focus widget before Qt's
 * shortcuts act. Each key becomes a TShortCut and is offered in turn to the focused bar (or, for
 * some keys, the last focused bar), then to that chart's tools, then to a matching QAction of the
 * window; text fields keep their editing keys. When a key is claimed, its code is remembered so
 * the KeyPress that follows is dropped once. A focus-change connection keeps track of the last bar
 * that held the focus.
 */
#include "key_router.h"

#include "chart/chart_panel.h"
#include "chart/key_codes.h"
#include "charttools/chart_tools.h"
#include "scroll_control_bar.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace rizud {
namespace {

// Only the low byte of a key is compared with these codes; kKeyA is used with scCtrl as the
// select-all key.
constexpr TShortCut kHome = 0x24, kEnd = 0x23, kLeft = 0x25, kRight = 0x27, kKeyA = 'A';

// Walks from w itself up through its parent widgets and returns the first of type T; null gives
// null.
template <class T> T* enclosing(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

} // namespace

bool isTextEditingKey(const QWidget* focus, TShortCut key)
{
    // Any focus other than these text-entry widgets keeps no keys.
    if (!qobject_cast<const QLineEdit*>(focus) && !qobject_cast<const QAbstractSpinBox*>(focus) &&
        !qobject_cast<const QTextEdit*>(focus) && !qobject_cast<const QPlainTextEdit*>(focus))
        return false;
    if (key == (scCtrl | kKeyA))
        return true;
    // Alt combinations never stay with the field. Because only the low byte is then compared,
    // Shift or Ctrl with an arrow, Home or End stays too: Shift+Left gives 0x25 and is kept.
    if (key & scAlt)
        return false;
    const TShortCut vk = key & 0xFF;
    return vk == kLeft || vk == kRight || vk == kHome || vk == kEnd;
}

KeyRouter::KeyRouter(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (auto* bar = enclosing<TChartScrollControlBar>(now))
                m_lastBar = bar;
        });
}

KeyRouter::~KeyRouter()
{
    // qApp may already be gone when the router is destroyed late.
    disconnect(m_focusConnection);
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The first KeyPress after a claimed override is eaten only if it is the same key; the pending
    // key is cleared either way, so a different key passes.
    if (type == QEvent::KeyPress && m_swallowKey != 0) {
        const bool same = static_cast<QKeyEvent*>(event)->key() == m_swallowKey;
        m_swallowKey = 0;
        return same;
    }
    if (type != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    // The override goes to the focus widget only; seen once.
    if (watched != QApplication::focusWidget())
        return false;
    auto& key = *static_cast<QKeyEvent*>(event);
    // A key press sent by the program brings its own override: the key is handled already.
    if (key.key() == m_swallowKey) {
        key.accept();
        return true;
    }
    if (!route(key))
        return false;
    key.accept(); // no Qt shortcut fires; the key press follows and is dropped here
    // Armed here, cleared by the next KeyPress.
    m_swallowKey = key.key();
    return true;
}

bool KeyRouter::route(QKeyEvent& event)
{
    auto* focus = QApplication::focusWidget();
    const TShortCut key = shortCutOf(event);
    // Keys with no TShortCut (0) and the field's editing keys are left to Qt.
    if (key == 0 || isTextEditingKey(focus, key))
        return false;
    TChartScrollControlBar* bar = barFor(focus, key);
    if (bar && bar->HandleShortCut(key))
        return true;
    // Without a bar, the chart is found by walking up from the focus widget.
    ChartPanel* chart = bar ? bar->Chart() : enclosing<ChartPanel>(focus);
    if (chart && TChartToolsEx::of(chart)->DispatchKey(key))
        return true;
    if (QAction* action = actionFor(focus, key)) {
        action->trigger();
        return true;
    }
    return false;
}

TChartScrollControlBar* KeyRouter::barFor(QWidget* focus, TShortCut key) const
{
    if (auto* bar = enclosing<TChartScrollControlBar>(focus))
        return bar;
    // Example: Ctrl+Shift+S typed in another pane of the same window reaches the last bar, while a
    // plain Left does not.
    const bool shiftOrCtrl = (key & (scShift | scCtrl)) != 0 && (key & scAlt) == 0;
    if (!shiftOrCtrl || !m_lastBar || !m_lastBar->isVisible())
        return nullptr;
    // Only a bar of the window the key arrives in.
    if (focus && m_lastBar->window() != focus->window())
        return nullptr;
    return m_lastBar;
}

QAction* KeyRouter::actionFor(QWidget* focus, TShortCut key)
{
    if (!focus)
        return nullptr;
    // Every action in the focus window, in findChildren order; the first match wins.
    // Widget-context shortcuts are skipped because they act only while their own widget has the
    // focus.
    const QList<QAction*> actions = focus->window()->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (!action->isEnabled() || !action->isVisible() ||
            action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        // Only one-key sequences are compared, converted by the same shortCutOf as the event.
        for (const QKeySequence& sequence : action->shortcuts())
            if (sequence.count() == 1 &&
                shortCutOf(sequence[0].key(), sequence[0].keyboardModifiers()) == key)
                return action;
    }
    return nullptr;
}

} // namespace rizud
