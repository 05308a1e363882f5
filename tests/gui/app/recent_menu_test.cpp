/*
 * Checks that BindRecentMenu turns the nine placeholder actions after a separator into the
 * recent-file list. While the list is empty, the items and the separator stay hidden. Each item's
 * text gets an accelerator number, the newest file comes first, and triggering an item hands its
 * path to the callback. The exists check is forced to true so the made-up paths stay in the list,
 * and it is reset at the end.
 */
#include "app/recent_menu.h"
#include "settings/recent_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace rizud {
namespace {

TEST(RecentMenu, ItemsFollowTheListAndOpenTheirFile)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Открыть"));
    QAction* separator = menu.addSeparator();
    for (int i = 0; i < 9; ++i)
        menu.addAction(QString());
    menu.addAction(QStringLiteral("Выход"));

    recentFiles().clear();
    recentFiles().setExistsCheck([](const std::string&) { return true; });
    QString opened;
    BindRecentMenu(&menu, 1, [&](const QString& f) { opened = f; });
    const QList<QAction*> items = menu.actions().mid(2, 9);
    EXPECT_FALSE(separator->isVisible());
    EXPECT_FALSE(items[0]->isVisible());

    AddRecentFile("/d/a.qx");
    AddRecentFile("/d/R&D.qx");
    EXPECT_TRUE(separator->isVisible());
    // The ampersand in R&D is doubled so Qt shows it as a character instead of making D an
    // accelerator; the trailing spaces belong to the expected text.
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 /d/R&&D.qx    "));
    EXPECT_EQ(items[1]->text(), QStringLiteral("&2 /d/a.qx    "));
    EXPECT_TRUE(items[1]->isVisible());
    EXPECT_FALSE(items[2]->isVisible());
    EXPECT_EQ(RecentFileOf(items[1]), QStringLiteral("/d/a.qx"));
    EXPECT_EQ(RecentFileOf(items[2]), QString());
    EXPECT_EQ(RecentFileOf(menu.actions().constLast()), QString());

    items[1]->trigger();
    EXPECT_EQ(opened, QStringLiteral("/d/a.qx"));

    RemoveRecentFile("/d/a.qx");
    RemoveRecentFile("/d/R&D.qx");
    EXPECT_FALSE(separator->isVisible());
    EXPECT_FALSE(items[0]->isVisible());
    recentFiles().setExistsCheck({});
}

} // namespace
} // namespace rizud
