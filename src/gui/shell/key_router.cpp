#include "shell/key_router.h"

#include "chart/chart_panel.h"
#include "chart/key_codes.h"
#include "chart/physical_keys.h"
#include "charttools/chart_tools.h"
#include "navbar/bar_focus_list.h"
#include "navbar/scroll_control_bar.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cstdio>
#include <cstring>

namespace rizud {
namespace {

constexpr TShortCut kHome = 0x24, kEnd = 0x23, kLeft = 0x25, kRight = 0x27;
// The fields' own Ctrl keys: select all, copy, cut, paste, undo, redo.
constexpr char kEditLetters[] = "ACXVZY";

template <class T> T* enclosing(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

QString nameOf(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// The chart that holds the mouse: grabbed explicitly, or captured by one of its tools.
ChartPanel* chartHoldingMouse()
{
    if (auto* chart = qobject_cast<ChartPanel*>(QWidget::mouseGrabber()))
        return chart;
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* w : widgets)
        if (auto* chart = qobject_cast<ChartPanel*>(w); chart && chart->mouseCaptured())
            return chart;
    return nullptr;
}

Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

bool isTextField(const QObject* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

bool isEditLetter(TShortCut vk)
{
    return vk != 0 && std::strchr(kEditLetters, int(vk)) != nullptr;
}

// Ctrl with a letter of the fields' own keys that the layout gives as another letter: the
// Latin key on the same place, so the field's copy, paste and undo work under a Russian
// layout. 0 for every other key.
int latinEditKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::ControlModifier || (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z))
        return 0;
    const int vk = usKeyOfScanCode(event.nativeScanCode());
    return isEditLetter(TShortCut(vk)) ? Qt::Key_A + (vk - 'A') : 0;
}

} // namespace

bool isTextEditingKey(const QWidget* focus, TShortCut key)
{
    if (!isTextField(focus))
        return false;
    if (key == (scCtrl | scShift | 'Z') || ((key & 0xFF00) == scCtrl && isEditLetter(key & 0xFF)))
        return true;
    if (key & scAlt)
        return false;
    const TShortCut vk = key & 0xFF;
    return vk == kLeft || vk == kRight || vk == kHome || vk == kEnd;
}

void traceKey(TShortCut key, const QString& receiver, const QKeyEvent* event)
{
    static const bool enabled = qEnvironmentVariableIsSet("RIZUD_KEY_TRACE");
    const QString name = shortCutText(key);
    if (!enabled || name.isEmpty()) // a modifier alone has no name
        return;
    const QString detail = event ? QStringLiteral(" [key 0x%1 scan %2]")
                                       .arg(event->key(), 0, 16)
                                       .arg(event->nativeScanCode())
                                 : QString();
    std::fprintf(stderr, "rizud-keys: %s%s -> %s\n", qPrintable(name), qPrintable(detail),
                 qPrintable(receiver));
    std::fflush(stderr);
}

KeyRouter::KeyRouter(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (auto* bar = enclosing<TChartScrollControlBar>(now))
                BarFocusList::instance().touch(bar);
        });
}

KeyRouter::~KeyRouter()
{
    disconnect(m_focusConnection);
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && m_swallowKey != 0) {
        const bool same = static_cast<QKeyEvent*>(event)->key() == m_swallowKey;
        m_swallowKey = 0;
        return same;
    }
    if (type == QEvent::KeyPress && isTextField(watched)) {
        // Qt's fields match their editing keys by the letter the layout gives; hand them the
        // Latin key on the same place instead.
        auto& key = *static_cast<QKeyEvent*>(event);
        if (const int latin = latinEditKey(key)) {
            QKeyEvent translated(QEvent::KeyPress, latin, key.modifiers(), key.nativeScanCode(),
                                 key.nativeVirtualKey(), key.nativeModifiers(), QString(),
                                 key.isAutoRepeat(), key.count());
            QApplication::sendEvent(watched, &translated);
            return true;
        }
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        // Key events travel up to the parents: act at the first receiver only.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget()
                                                     : QApplication::activeWindow();
        if (watched == first)
            modifierChanged(*static_cast<QKeyEvent*>(event));
        return false;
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
    // A field's editing key under another layout: the field takes it (see the key press).
    if (isTextField(watched) && latinEditKey(key) != 0) {
        key.accept();
        return true;
    }
    const bool handled = (shortCutOf(key) == vkEscape && routeEscape()) || route(key);
    if (!handled)
        return false;
    key.accept(); // no Qt shortcut fires; the key press follows and is dropped here
    m_swallowKey = key.key();
    return true;
}

bool KeyRouter::routeEscape()
{
    for (TChartScrollControlBar* bar : BarFocusList::instance().bars())
        if (bar->CancelZoomRect()) {
            traceKey(vkEscape, QStringLiteral("bar ") + nameOf(bar));
            return true;
        }
    ChartPanel* chart = chartHoldingMouse();
    if (chart && TChartToolsEx::of(chart)->DispatchKey(vkEscape)) {
        traceKey(vkEscape, QStringLiteral("tools ") + nameOf(chart));
        return true;
    }
    return false;
}

void KeyRouter::modifierChanged(const QKeyEvent& event)
{
    const Qt::KeyboardModifier changed = modifierOfKey(event.key());
    if (changed == Qt::NoModifier || event.isAutoRepeat())
        return;
    const QPoint global = QCursor::pos();
    auto* chart = enclosing<ChartPanel>(QApplication::widgetAt(global));
    if (!chart)
        return;
    Qt::KeyboardModifiers mods = event.modifiers();
    mods.setFlag(changed, event.type() == QEvent::KeyPress);
    const QPointF local = chart->mapFromGlobal(QPointF(global));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton,
                     QGuiApplication::mouseButtons(), mods);
    QApplication::sendEvent(chart, &move);
}

bool KeyRouter::route(QKeyEvent& event)
{
    auto* focus = QApplication::focusWidget();
    const TShortCut key = shortCutOf(event);
    if (key == 0 || isTextEditingKey(focus, key))
        return false;
    TChartScrollControlBar* bar = BarFocusList::instance().barFor(focus, key);
    // A bar reached through the focus list takes the focus when it acts.
    const auto taken = [&](const QString& receiver) {
        if (bar && !bar->isAncestorOf(focus) && bar != focus)
            bar->setFocus(Qt::ShortcutFocusReason);
        traceKey(key, receiver, &event);
        return true;
    };
    if (bar && bar->HandleShortCut(key))
        return taken(QStringLiteral("bar ") + nameOf(bar));
    ChartPanel* chart = bar ? bar->Chart() : enclosing<ChartPanel>(focus);
    if (chart && TChartToolsEx::of(chart)->DispatchKey(key))
        return taken(QStringLiteral("tools ") + nameOf(chart));
    if (QAction* action = actionFor(focus, key)) {
        action->trigger();
        traceKey(key, QStringLiteral("action ") + nameOf(action), &event);
        return true;
    }
    traceKey(key,
             QStringLiteral("none (focus %1, chart %2)")
                 .arg(focus ? nameOf(focus) : QStringLiteral("-"),
                      chart ? nameOf(chart) : QStringLiteral("-")),
             &event);
    return false;
}

QAction* KeyRouter::actionFor(QWidget* focus, TShortCut key)
{
    if (!focus)
        return nullptr;
    const QList<QAction*> actions = focus->window()->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (!action->isEnabled() || !action->isVisible() ||
            action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence& sequence : action->shortcuts())
            if (sequence.count() == 1 &&
                shortCutOf(sequence[0].key(), sequence[0].keyboardModifiers()) == key)
                return action;
    }
    return nullptr;
}

} // namespace rizud
