/*
 * A replacement title bar for a dock widget. It paints the title on a gradient that depends on the
 * active flag, holds the undock and close buttons, and offers a context menu. fillMenu rebuilds
 * that menu each time it is about to show: it lists the dock and the docks tabbed with it, then
 * the five arrangements, each of which calls arrange with its tag. Double-clicking and the undock
 * button both toggle floating.
 */
#include "app/dock_title_bar.h"

#include "app/app_fonts.h"
#include "app/main_texts.h"
#include "base/color.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace rizud {
namespace {

// Turns the UTF-8 texts into QString.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QColor qc(TColor color)
{
    const TColor c = colorToRgb(color);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// Caption and status hint of one arrange menu entry.
struct Arrangement {
    const char* caption;
    const char* hint;
};

// By tag: 0 centre (shares the oscilloscope panel's place), 1 left, 2 top, 3 right, 4 bottom.
constexpr Arrangement kArrangements[] = {
    {texts::DockCenter, texts::DockCenterHint}, {texts::DockLeft, texts::DockLeftHint},
    {texts::DockTop, texts::DockTopHint},       {texts::DockRight, texts::DockRightHint},
    {texts::DockBottom, texts::DockBottomHint},
};

// A flat 16-pixel button with a 10-pixel standard icon; NoFocus leaves keyboard focus where it was
// when it is clicked.
QToolButton* captionButton(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(10, 10));
    b->setFixedSize(16, 16);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

DockTitleBar::DockTitleBar(QDockWidget* dock, QMainWindow* window)
    : QWidget(dock), m_dock(dock), m_window(window), m_menu(new QMenu(this))
{
    setFont(interfaceFont(true));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 2, 1);
    layout->setSpacing(1);
    layout->addStretch(1);
    m_undock = captionButton(this, QStyle::SP_TitleBarNormalButton);
    m_close = captionButton(this, QStyle::SP_TitleBarCloseButton);
    layout->addWidget(m_undock);
    layout->addWidget(m_close);
    // A dock that cannot be closed gets no close button; arrange takes such a dock as the centre
    // panel.
    m_close->setVisible(dock->features() & QDockWidget::DockWidgetClosable);
    connect(m_undock, &QToolButton::clicked, this,
            [this] { m_dock->setFloating(!m_dock->isFloating()); });
    connect(m_close, &QToolButton::clicked, m_dock, &QDockWidget::close);
    // Rebuilding on aboutToShow keeps the tab list and titles current.
    connect(m_menu, &QMenu::aboutToShow, this, &DockTitleBar::fillMenu);
    applyTexts();
}

void DockTitleBar::applyTexts()
{
    m_undock->setToolTip(u(texts::DockUndockHint));
    m_undock->setStatusTip(u(texts::DockUndockHint));
    m_undock->setAccessibleName(u(texts::DockUndock));
    m_close->setToolTip(u(texts::DockCloseHint));
    m_close->setStatusTip(u(texts::DockCloseHint));
    m_close->setAccessibleName(u(texts::DockClose));
}

void DockTitleBar::setActive(bool active)
{
    // Repaints only when the flag actually changes.
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QSize DockTitleBar::sizeHint() const
{
    return QSize(80, 18);
}

void DockTitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    if (m_active) {
        g.setColorAt(0, qc(clWindow));
        g.setColorAt(1, qc(clBtnFace));
    } else {
        g.setColorAt(0, qc(clBtnFace));
        g.setColorAt(1, QColor(128, 128, 128));
    }
    p.fillRect(rect(), g);
    p.setPen(m_active ? QColor(0, 0, 0) : QColor(64, 64, 64));
    p.setFont(font());
    // The title ends 4 px before the undock button and is elided to fit that width.
    const int right = m_undock->geometry().left() - 4;
    p.drawText(QRect(4, 0, right - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(m_dock->windowTitle(), Qt::ElideRight, right - 4));
}

void DockTitleBar::fillMenu()
{
    m_menu->clear();
    // The list excludes the dock itself, which is prepended below so that every tab appears.
    const QList<QDockWidget*> tabs = m_window->tabifiedDockWidgets(m_dock);
    // The tabs submenu appears only for a docked panel that shares its place with others.
    if (!tabs.isEmpty() && !m_dock->isFloating()) {
        QMenu* bookmarks = m_menu->addMenu(QString::fromUtf8(texts::DockTabs));
        bookmarks->menuAction()->setStatusTip(QString::fromUtf8(texts::DockTabsHint));
        // The group is exclusive, so only the current dock shows checked.
        auto* group = new QActionGroup(bookmarks);
        QList<QDockWidget*> all = tabs;
        all.prepend(m_dock);
        for (QDockWidget* d : all) {
            // Hidden docks are left out of the list.
            if (d->isHidden())
                continue;
            QAction* a = bookmarks->addAction(d->windowTitle());
            a->setCheckable(true);
            a->setChecked(d == m_dock);
            group->addAction(a);
            // Raising a tabbed dock makes it the current tab.
            connect(a, &QAction::triggered, d, [d] { d->raise(); });
        }
        // Submenus take the main menu's style so that all levels look alike.
        bookmarks->setStyle(m_menu->style());
    }
    QMenu* arrangeMenu = m_menu->addMenu(QString::fromUtf8(texts::DockArrange));
    arrangeMenu->menuAction()->setStatusTip(QString::fromUtf8(texts::DockArrangeHint));
    // Tags 0 to 4 index both kArrangements and the areas table in arrange.
    for (int tag = 0; tag < 5; ++tag) {
        QAction* a = arrangeMenu->addAction(u(kArrangements[tag].caption));
        a->setStatusTip(u(kArrangements[tag].hint));
        connect(a, &QAction::triggered, this, [this, tag] { arrange(tag); });
    }
    arrangeMenu->setStyle(m_menu->style());
}

void DockTitleBar::arrange(int tag)
{
    // Indexed by tag; the entry for tag 0 is never used, because the centre tabifies instead.
    static constexpr Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea,
                                                   Qt::TopDockWidgetArea, Qt::RightDockWidgetArea,
                                                   Qt::BottomDockWidgetArea};
    // Docking first lets tabifyDockWidget or addDockWidget place the dock in the window.
    m_dock->setFloating(false);
    if (tag == 0) {
        // The centre is where the oscilloscope panel is: share its place as a tab.
        for (QDockWidget* d : m_window->findChildren<QDockWidget*>()) {
            // The first other dock that cannot be closed counts as the centre panel. When there is
            // none, nothing is tabified, but the dock is still docked and shown.
            if (d != m_dock && !(d->features() & QDockWidget::DockWidgetClosable)) {
                m_window->tabifyDockWidget(d, m_dock);
                break;
            }
        }
    } else {
        m_window->addDockWidget(areas[tag], m_dock);
    }
    // Showing and raising brings a closed dock back and makes a tabbed one current.
    m_dock->show();
    m_dock->raise();
}

void DockTitleBar::contextMenuEvent(QContextMenuEvent* event)
{
    // Opens at the cursor; fillMenu runs first through aboutToShow.
    m_menu->popup(event->globalPos());
}

void DockTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    m_dock->setFloating(!m_dock->isFloating());
}

} // namespace rizud
