#pragma once
// Qt keys as the Windows virtual-key codes that the tools' shortcut tables are written in.

#include "chart_events.h"

#include <QString>
#include <Qt>

class QKeyEvent;

namespace rizud {

// The virtual-key code of a Qt key (0 when it has none). Keypad keys, told apart by the
// keypad modifier, get the numeric-pad codes; Cyrillic letters map to the keys they share
// with the Latin layout, so Ctrl+C works whatever layout is active.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The key event as a shortcut value by its physical key (0 when the key has no code).
TShortCut shortCutOf(const QKeyEvent& event);
TShortCut shortCutOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The shortcut's text as menus and hints show it: "Ctrl+Alt+Up", "Shift+F3", "Num +".
QString shortCutText(TShortCut shortCut);

} // namespace rizud
