/*
 * Starts the main window in a fresh program folder and checks that the frame fits the screen's
 * available height. It then switches the oscilloscope model through three modes and checks that
 * the scrollable control column never needs its vertical scroll bar in any of them.
 */
#include "app/main_window.h"
#include "gui_test_env.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace rizud {
namespace {

// Runs on a 1600 x 1000 offscreen screen (see CMakeLists.txt): room enough for every mode.
TEST(FirstStart, ControlColumnFitsInEveryModeWhereTheScreenHasRoom)
{
    test::freshProgramFolder("first_start");
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    // With less room than 1000 px the fit checks would prove nothing, so the test stops here
    // instead.
    ASSERT_GE(room.height(), 1000) << "needs the large test screen";
    EXPECT_LE(window.frameGeometry().height(), room.height());

    auto* column = window.oscPanel()->findChild<QScrollArea*>(QStringLiteral("pnControlScroll"));
    ASSERT_NE(column, nullptr);
    for (TMetMode mode : {mmOsc, mmFrame, mmRec}) {
        window.oscPanel()->model().setMode(mode);
        QTest::qWait(50); // the layouts settle on posted events
        // A maximum of 0 means the column's content is no taller than its viewport.
        EXPECT_EQ(column->verticalScrollBar()->maximum(), 0) << "mode " << int(mode);
        EXPECT_FALSE(column->verticalScrollBar()->isVisible()) << "mode " << int(mode);
    }
    window.close();
}

} // namespace
} // namespace rizud
