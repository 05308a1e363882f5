/*
 * A proxy style that changes two hints and draws the tab strips of tabbed docking panels itself;
 * other widgets and elements go to the base style. isDockTabBar picks those strips as tab bars
 * whose parent is a QMainWindow. sizeFromContents and drawControl both use it, so the size and the
 * drawing of those tabs agree.
 */
#include "app/app_style.h"

#include "base/color.h"

#include <QMainWindow>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>

namespace rizud {
namespace {

// Passes the colour through colorToRgb before splitting it into red, green and blue.
QColor qc(TColor color)
{
    const TColor c = colorToRgb(color);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// The height, in pixels, of every dock tab, whatever the font.
constexpr int kDockTabHeight = 20;

} // namespace

bool AppStyle::isDockTabBar(const QWidget* widget)
{
    return qobject_cast<const QTabBar*>(widget) && widget->parentWidget() &&
           qobject_cast<const QMainWindow*>(widget->parentWidget());
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const
{
    // Delay in milliseconds before a tooltip appears.
    if (hint == SH_ToolTip_WakeUpDelay)
        return 250;
    // Releasing Alt after an Alt-drag or an Alt shortcut must not open the menu bar.
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    // Measured with the bold font because the selected tab's label is bold, so a tab keeps its
    // width when selected. For example, a caption 50 px wide with "AA" adding 14 and a 16 px icon
    // gives 50 + 14 + 16 + 20 = 100.
    if (type == CT_TabBarTab && tab && isDockTabBar(widget)) {
        // As wide as the caption followed by "AA", plus 16, and the picture if any.
        QFont bold = widget->font();
        bold.setBold(true);
        const int icon = tab->icon.isNull() ? 0 : tab->iconSize.width() + 4;
        return QSize(QFontMetrics(bold).horizontalAdvance(tab->text + QStringLiteral("AA")) + 16 +
                         icon,
                     kDockTabHeight);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    // Options that are not tab options, and tabs of any other bar, go to the base style unchanged.
    if (!tab || !isDockTabBar(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool selected = tab->state & State_Selected;
    // One pixel off the right and bottom keeps the outline's pen inside the tab rectangle.
    const QRect r = tab->rect.adjusted(0, 0, -1, -1);
    switch (element) {
    case CE_TabBarTabShape: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        // Top to bottom: window colour down to a light grey on the selected tab, or down to button
        // face on the others.
        g.setColorAt(0, qc(clWindow));
        g.setColorAt(1, selected ? QColor(245, 244, 242) : qc(clBtnFace));
        // An outline with cut corners.
        const QPolygon shape({QPoint(r.left(), r.top()), QPoint(r.right(), r.top()),
                              QPoint(r.right(), r.bottom() - 2), QPoint(r.right() - 2, r.bottom()),
                              QPoint(r.left() + 2, r.bottom()), QPoint(r.left(), r.bottom() - 2)});
        painter->save();
        painter->setBrush(g);
        painter->setPen(QColor(128, 128, 128));
        painter->drawPolygon(shape);
        painter->restore();
        return;
    }
    case CE_TabBarTabLabel: {
        QFont font = widget->font();
        font.setBold(selected);
        painter->save();
        painter->setFont(font);
        painter->setPen(qc(clWindowText));
        QRect text = r;
        if (!tab->icon.isNull()) {
            const QSize is = tab->iconSize;
            // The icon sits 4 px from the left, centred vertically; the text is then centred in
            // what is left of the rectangle.
            painter->drawPixmap(r.left() + 4, r.center().y() - is.height() / 2,
                                tab->icon.pixmap(is));
            text.setLeft(r.left() + 4 + is.width());
        }
        painter->drawText(text, Qt::AlignCenter | Qt::TextSingleLine, tab->text);
        painter->restore();
        return;
    }
    // Other elements of a dock tab keep the base style's drawing.
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

} // namespace rizud
