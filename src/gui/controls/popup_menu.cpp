/*
 * Works out where a popup should open next to an anchor rectangle and opens a menu there.
 * popupPlace puts it just below the anchor, moves it above only when the bottom would overflow and
 * the top still fits, then pulls both coordinates inside the available area. popupBelow supplies
 * the widget's global rectangle and its screen's available geometry.
 */
#include "controls/popup_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace rizud {

QPoint popupPlace(const QRect& anchor, QSize popupSize, const QRect& available)
{
    int x = anchor.left();
    int y = anchor.bottom() + 1;
    if (y + popupSize.height() > available.bottom() + 1 &&
        anchor.top() - popupSize.height() >= available.top())
        y = anchor.top() - popupSize.height();
    // min runs before max, so max decides when the popup is wider than the area. For example, a
    // popup 300 wide in an area 0..199 gets min(x, -100), then max(0, …) = 0, so its left edge
    // stays visible.
    x = std::max(available.left(), std::min(x, available.right() + 1 - popupSize.width()));
    y = std::max(available.top(), std::min(y, available.bottom() + 1 - popupSize.height()));
    return {x, y};
}

void popupBelow(QMenu* menu, QWidget* anchor)
{
    if (!menu || !anchor)
        return;
    const QRect global(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : global;
    menu->popup(popupPlace(global, menu->sizeHint(), available));
}

} // namespace rizud
