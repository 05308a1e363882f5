#pragma once
// Opening a popup menu next to a control without letting it leave the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;
class QWidget;

namespace rizud {

// Top-left of a popup of the given size below the anchor rectangle (global coordinates),
// above it when there is no room below, shifted inside the available screen area.
QPoint popupPlace(const QRect& anchor, QSize popupSize, const QRect& available);

// Opens the menu below the widget (non-blocking).
void popupBelow(QMenu* menu, QWidget* anchor);

} // namespace rizud
