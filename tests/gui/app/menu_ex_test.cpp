/*
 * Checks TMenuEx on a live menu bar. While enabled, it gives the menus a style whose item sizes
 * match MeasureMenuItem and whose painting shows the icon column. Disabling or destroying it
 * restores only the styles it replaced itself.
 */
#include "app/app_fonts.h"
#include "app/menu_ex.h"
#include "app/menu_style.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCommonStyle>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace rizud {
namespace {

TEST(MenuEx, LiveMenuUsesMeasuredSizes)
{
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* plain = file->addAction(QStringLiteral("&Открыть…"));
    QAction* keyed = file->addAction(QStringLiteral("Сохранить &выделенный участок…"));
    keyed->setShortcut(QKeySequence(Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_S));
    QAction* separator = file->addSeparator();
    file->addAction(QStringLiteral("В&ыход"));

    TMenuEx menuEx(&window);
    menuEx.setFont(interfaceFont());
    menuEx.setEnabled(true);
    // The popup must share the bar's style, which TMenuEx has just replaced.
    ASSERT_EQ(file->style(), window.menuBar()->style());
    file->adjustSize();

    const QFont font = interfaceFont();
    MenuItemInfo info;
    info.caption = keyed->text();
    info.shortCut = QStringLiteral("Shift+Ctrl+S");
    // The entry with the shortcut is the widest and sets the width of every entry; the plain entry
    // sets its own height.
    const QSize widest = MeasureMenuItem(info, &font, menuEx.IconWidth());
    info = MenuItemInfo{};
    info.caption = plain->text();
    const QSize plainSize = MeasureMenuItem(info, &font, menuEx.IconWidth());

    // Every entry as wide as the widest measured one, not wider; heights as measured.
    EXPECT_EQ(file->actionGeometry(keyed).width(), widest.width());
    EXPECT_EQ(file->actionGeometry(plain).width(), widest.width());
    EXPECT_EQ(file->actionGeometry(plain).height(), plainSize.height());
    EXPECT_EQ(file->actionGeometry(separator).height(), 4);

    // The rendered menu shows the icon column band at the left of an entry.
    const QImage shot = file->grab().toImage();
    const QRect r = file->actionGeometry(plain);
    // The last pixel of the icon band, one row below the entry's top, with alpha masked off. At
    // the column's right edge the flat and gradient fills give the same colour.
    EXPECT_EQ(shot.pixel(r.left() + menuEx.IconWidth() - 1, r.top() + 1) & 0xFFFFFF,
              qRgb(215, 211, 204) & 0xFFFFFF);
}

TEST(MenuEx, DisablingGivesBackOnlyOwnStyle)
{
    QMainWindow window;
    QMenu* a = window.menuBar()->addMenu(QStringLiteral("A"));
    QMenu* b = window.menuBar()->addMenu(QStringLiteral("B"));
    QStyle* before = a->style();
    QCommonStyle other;
    {
        TMenuEx menuEx(&window);
        menuEx.setEnabled(true);
        EXPECT_NE(a->style(), before);
        // Code outside TMenuEx replaces b's style; disabling must leave that style in place.
        b->setStyle(&other); // bound by other code after enabling
        menuEx.setEnabled(false);
        EXPECT_EQ(a->style(), before);
        EXPECT_EQ(b->style(), &other);
        menuEx.setEnabled(true);
    } // destroying an enabled component gives the menus back
    EXPECT_EQ(a->style(), before);
    // Unbinds the local style before it is destroyed at the end of the scope.
    b->setStyle(nullptr);
}

} // namespace
} // namespace rizud
