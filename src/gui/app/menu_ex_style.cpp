/*
 * A proxy over Fusion that hands menu-item and menu-bar-item sizing and painting to
 * MeasureMenuItem and DrawMenuItem, each time building a MenuItemInfo from the Qt option through
 * itemInfo. Font, gradient and icon width are read from the TMenuEx on every call, so a change
 * there shows at the next measure or paint. Menu and bar backgrounds, the menu frame and the
 * margins are replaced too. Every other element falls through to Fusion.
 */
#include "app/menu_ex_style.h"

#include "app/menu_ex.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace rizud {
namespace {

constexpr int kBarEntryPadding = 8;

// Turns a TColor into an opaque QColor through its RGB channels.
QColor qc(TColor color)
{
    const TColor c = colorToRgb(color);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// QMenu widens its column by the widest shortcut text on top of what the style measures;
// the measured width already holds the shortcut, so that amount is taken off again.
int menuShortcutAllowance(const QWidget* widget)
{
    // Widgets that are not a QMenu, such as the menu bar, get no allowance.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return 0;
    const QFontMetrics fm = menu->fontMetrics();
    int widest = 0;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QString text = action->text();
        // Text after a tab counts as the shortcut before the action's own shortcut does. The
        // result is the widest such text in the menu's font.
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            widest = std::max(widest, fm.horizontalAdvance(text.mid(tab + 1)));
        else if (!action->shortcut().isEmpty())
            widest = std::max(widest, fm.horizontalAdvance(
                                          action->shortcut().toString(QKeySequence::NativeText)));
    }
    return widest;
}

} // namespace

MenuExStyle::MenuExStyle(const TMenuEx& menu)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_menu(menu)
{
}

MenuItemInfo MenuExStyle::itemInfo(const QStyleOptionMenuItem& option, bool onMenuBar)
{
    MenuItemInfo info;
    info.onMenuBar = onMenuBar;
    // Splits at the first tab. For example, "&Open\tCtrl+O" gives caption "&Open" and a shortcut
    // parsed and rewritten through shortCutText. Text that does not parse as a key sequence is
    // shown as it stands.
    const qsizetype tab = option.text.indexOf(QLatin1Char('\t'));
    info.caption = tab >= 0 ? option.text.left(tab) : option.text;
    if (tab >= 0) {
        const QKeySequence seq =
            QKeySequence::fromString(option.text.mid(tab + 1), QKeySequence::NativeText);
        info.shortCut =
            seq.isEmpty() ? option.text.mid(tab + 1) : shortCutText(seq[0].toCombined());
    }
    // Separators are given the caption "-" whatever text the option carries.
    if (option.menuItemType == QStyleOptionMenuItem::Separator)
        info.caption = QStringLiteral("-");
    if (!option.icon.isNull())
        info.picture = option.icon.pixmap(QSize(16, 16)).toImage();
    info.hasSubmenu = option.menuItemType == QStyleOptionMenuItem::SubMenu;
    info.enabled = option.state & State_Enabled;
    // An item counts as checked only when it is checkable.
    info.checked = option.checkType != QStyleOptionMenuItem::NotCheckable && option.checked;
    info.radioItem = option.checkType == QStyleOptionMenuItem::Exclusive;
    return info;
}

QSize MenuExStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                    const QSize& size, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item && (type == CT_MenuItem || type == CT_MenuBarItem)) {
        const bool onBar = type == CT_MenuBarItem;
        const QFont font = m_menu.Font();
        // The size Qt proposes is ignored; the shared routine measures the entry from scratch.
        QSize s = MeasureMenuItem(itemInfo(*item, onBar), &font, m_menu.IconWidth());
        if (!onBar && item->menuItemType != QStyleOptionMenuItem::Separator) {
            // Example: a measured width of 180 with a widest shortcut of 40 gives 140. The result
            // is clamped to at least 1.
            s.setWidth(std::max(1, s.width() - menuShortcutAllowance(widget)));
            // A menu may ask for taller rows than its font needs (the tools' 24-pixel rows).
            if (widget)
                s.setHeight(std::max(s.height(), widget->property(kMenuRowHeight).toInt()));
        }
        // The system pads menu-bar entries beyond their measured width; without it the
        // caption, centred left of the open entry's shadow, would be clipped.
        if (onBar)
            s.setWidth(s.width() + kBarEntryPadding);
        return s;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuExStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const TMenuStyle& s = MenuStyle();
    switch (element) {
    case CE_MenuItem:
    case CE_MenuBarItem:
        if (item) {
            const bool onBar = element == CE_MenuBarItem;
            // On the bar "selected" means the drop-down is open; hovering is found from
            // the pointer.
            const bool selected =
                onBar ? (item->state & State_Sunken) : (item->state & State_Selected);
            const QFont font = m_menu.Font();
            // The widget is passed only for bar entries. Menu items get a null owner, so their
            // "hot" state is never set and they rely on selected alone.
            DrawMenuItem(itemInfo(*item, onBar), *painter, item->rect, onBar ? widget : nullptr,
                         &font, m_menu.Gradient(), selected, m_menu.IconWidth());
            return;
        }
        // Without a menu-item option the element is left to Fusion.
        break;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, qc(s.BarColor));
        return;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, qc(s.MenuColor));
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuExStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const TMenuStyle& s = MenuStyle();
    switch (element) {
    case PE_PanelMenu:
        painter->fillRect(option->rect, qc(s.MenuColor));
        return;
    case PE_FrameMenu:
        painter->setPen(qc(s.SeparatorColor));
        painter->setBrush(Qt::NoBrush);
        // Shrinking by one pixel on the right and bottom keeps the one-pixel outline inside the
        // option rect.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, qc(s.BarColor));
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

int MenuExStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const
{
    switch (metric) {
    // A one-pixel panel matches the one-pixel frame drawn for PE_FrameMenu. The zero margins and
    // spacing let items reach the panel edges.
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int MenuExStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    // Lets disabled items become active, so selectionBox paints them with its disabled colours.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace rizud
