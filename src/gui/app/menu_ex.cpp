/*
 * Installs one shared MenuExStyle on the owner's menu bars and menus, and records each styled
 * widget in m_styled through QPointer so deleted menus are skipped later. The font, gradient and
 * icon-width setters store their value and call refresh, which makes every recorded menu measure
 * and repaint itself. setEnabled(false), which the destructor also calls, takes the style back
 * only from widgets that still use it.
 */
#include "app/menu_ex.h"

#include "app/menu_ex_style.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace rizud {

TMenuEx::TMenuEx(QWidget* owner)
    : QObject(owner), m_owner(owner), m_style(std::make_unique<MenuExStyle>(*this)),
      m_font(menuStyleFont())
{
    setObjectName(QStringLiteral("meMenu"));
}

TMenuEx::~TMenuEx()
{
    // The owner's menus may outlive this component; they must not keep a dead style.
    setEnabled(false);
}

void TMenuEx::setFont(const QFont& font)
{
    m_font = font;
    refresh();
}

void TMenuEx::setGradient(bool gradient)
{
    m_gradient = gradient;
    refresh();
}

void TMenuEx::setIconWidth(int width)
{
    m_iconWidth = width;
    refresh();
}

void TMenuEx::setEnabled(bool enabled)
{
    // Setting the current value again, or having a null owner, does nothing.
    if (enabled == m_enabled || !m_owner)
        return;
    m_enabled = enabled;
    if (enabled) {
        // The list is rebuilt on each enable. Child menus created after enabling are not styled
        // until setEnabled is turned off and on again.
        m_styled.clear();
        QList<QWidget*> menus;
        for (QMenuBar* bar : m_owner->findChildren<QMenuBar*>())
            menus.append(bar);
        for (QMenu* menu : m_owner->findChildren<QMenu*>())
            menus.append(menu);
        for (QWidget* w : menus) {
            w->setStyle(m_style.get());
            w->setFont(m_font);
            m_styled.emplace_back(w);
        }
    } else {
        for (const QPointer<QWidget>& w : m_styled) {
            if (w && w->style() == m_style.get())
                w->setStyle(nullptr);
        }
        m_styled.clear();
    }
    refresh();
}

void TMenuEx::styleMenu(QWidget* menu)
{
    // Does nothing while disabled. A menu passed twice is recorded twice, which only makes refresh
    // visit it twice.
    if (!m_enabled || !menu)
        return;
    menu->setStyle(m_style.get());
    menu->setFont(m_font);
    m_styled.emplace_back(menu);
}

void TMenuEx::refresh()
{
    for (const QPointer<QWidget>& w : m_styled) {
        if (!w)
            continue;
        if (m_enabled && w->style() == m_style.get())
            w->setFont(m_font);
        // Makes the menu measure its items again.
        QEvent styleChanged(QEvent::StyleChange);
        QCoreApplication::sendEvent(w, &styleChanged);
        w->updateGeometry();
        w->update();
    }
}

} // namespace rizud
