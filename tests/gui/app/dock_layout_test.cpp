/*
 * Tests saving and loading the main window's dock layout in a fresh program folder. One test turns
 * on the secondary panel and closes the window, then checks that a second window starts with that
 * dock shown. Another waits for the dock tab strip to appear and vanish as the panel toggles. The
 * last writes empty, garbage, plain-text and bad-state files as Desktop.cfg and checks that
 * loadDockLayout refuses each one and leaves the default layout.
 */
#include "app/dock_layout.h"
#include "app/main_window.h"
#include "gui_test_env.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QTabBar>
#include <QTest>

namespace rizud {
namespace {

void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(DockLayout, SavedLayoutIsRestored)
{
    const QString home = test::freshProgramFolder("layout_round_trip");
    {
        TfmMain window;
        window.setMessageSink([](const QString&, const QString&) {});
        window.show();
        window.menu().miSecondary->trigger();
        window.close();
    }
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    EXPECT_FALSE(window.secDock()->isHidden());
    EXPECT_TRUE(window.menu().miSecondary->isChecked());
    window.close();
}

int visibleDockTabStripHeight(const QMainWindow& window)
{
    // Counts only a visible tab bar parented directly to the window and lying inside its rect; a
    // return of 0 means no strip shows.
    for (const QTabBar* bar : window.findChildren<QTabBar*>()) {
        // Qt parks tab bars it no longer needs outside the window.
        if (bar->parentWidget() == &window && bar->isVisible() &&
            window.rect().contains(bar->geometry()))
            return bar->height();
    }
    return 0;
}

TEST(DockLayout, TabStripOnlyWhileTheAnalysisPanelShows)
{
    test::freshProgramFolder("layout_tabs");
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(visibleDockTabStripHeight(window), 0);
    // The docks lay themselves out on later events: wait for the strip itself.
    window.menu().miSecondary->trigger();
    // Waits up to 5 s for a strip of height 20 to appear, and below for it to go again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleDockTabStripHeight(window) == 20; }, 5000))
        << visibleDockTabStripHeight(window);
    if (qEnvironmentVariableIsSet("RIZUD_TEST_SHOT"))
        window.grab().save(qEnvironmentVariable("RIZUD_TEST_SHOT"));
    window.menu().miSecondary->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleDockTabStripHeight(window) == 0; }, 5000))
        << visibleDockTabStripHeight(window);
    window.close();
}

TEST(DockLayout, DamagedOrForeignFileLeavesDefaultLayout)
{
    const QString home = test::freshProgramFolder("layout_bad");
    const QString cfg = home + QStringLiteral("Desktop.cfg");

    QByteArray rightMagicBadState;
    {
        QDataStream out(&rightMagicBadState, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // The magic word and version are written correctly, followed by a 300-byte state of 0x01
        // bytes, so only the state content is bad. left(12) cuts the data two bytes into the
        // "geometry" bytes.
        out << quint32(0x525A444C) << quint16(1) << QByteArray("geometry")
            << QByteArray(300, '\x01');
    }
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x00\x01garbage", 9),
        QByteArray("[Main]\nShowHint=1\n"),
        rightMagicBadState,
        rightMagicBadState.left(12), // truncated
    };
    for (const QByteArray& bytes : cases) {
        writeBytes(cfg, bytes);
        TfmMain window;
        window.setMessageSink([](const QString&, const QString&) {});
        // Taken before the load, so any change made by a failed load shows in the comparison.
        const QByteArray defaultState = window.saveState(1);
        EXPECT_FALSE(loadDockLayout(window, cfg));
        EXPECT_EQ(window.saveState(1), defaultState);
        window.show();
        EXPECT_TRUE(window.oscDock()->isVisible());
        EXPECT_TRUE(window.secDock()->isHidden());
        EXPECT_EQ(window.size().width(), 800);
        window.close();
    }
}

} // namespace
} // namespace rizud
