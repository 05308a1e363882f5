/*
 * Drives the keyboard shortcuts of TAxisControlToolEx with real key clicks on a ChartPanel built
 * by the test::Axes fixture. It checks the resulting band positions, zero shift, scale, drift,
 * menu flags and popup menus. A key sent to the chart is handled by the front axis tool. A tool
 * whose menu is disabled leaves the key to the next tool, while a hidden menu item swallows its
 * key. An OnShortCut handler can refuse any key before it acts.
 */
#include "axis_tools_fixture.h"
#include "qt_test_app.h"

#include "chart/chart_axis.h"
#include "charttools/axis_control_menus.h"
#include "charttools/signal_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rizud {
namespace {

using test::Axes;

// A key code plus its modifiers; modifiers default to none, so plain arrows are written as
// {Qt::Key_Up}.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Key kUp{Qt::Key_Up}, kDown{Qt::Key_Down};
const Key kShiftUp{Qt::Key_Up, Qt::ShiftModifier}, kShiftDown{Qt::Key_Down, Qt::ShiftModifier};
const Key kCtrlUp{Qt::Key_Up, Qt::ControlModifier}, kCtrlDown{Qt::Key_Down, Qt::ControlModifier};
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// Sends times separate press-and-release clicks to the chart widget, so the stop rules below are
// checked one step at a time.
void press(ChartPanel& chart, Key k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&chart, k.key, k.modifiers);
}

TEST(AxisControlKeys, BandKeysStepAndStopAtTheEdgesOrSevenPercentApart)
{
    struct Case {
        const char* name;
        double start, end;
        Key key;
        int times;
        double wantStart, wantEnd;
    };
    // From these numbers, each press moves an edge by 2.5, so 10..30 with Up gives 7.5..27.5.
    // Plain arrows move the whole band, Shift moves only the start and Ctrl moves only the end.
    // Movement stops at 0 or 100, and an edge stops 7 short of the other one, so ten Shift+Down
    // presses from 10..30 leave 23..30.
    const Case cases[] = {
        {"up", 10, 30, kUp, 1, 7.5, 27.5},
        {"down", 10, 30, kDown, 2, 15, 35},
        {"up stops at the top, height kept", 1, 21, kUp, 3, 0, 20},
        {"down stops at the bottom", 90, 99, kDown, 5, 91, 100},
        {"shift+up raises the top", 10, 30, kShiftUp, 1, 7.5, 30},
        {"shift+up stops at 0", 1, 30, kShiftUp, 2, 0, 30},
        {"shift+down stops 7 above the bottom", 10, 30, kShiftDown, 10, 23, 30},
        {"ctrl+up stops 7 below the top", 10, 30, kCtrlUp, 10, 10, 17},
        {"ctrl+down stops at 100", 10, 99, kCtrlDown, 3, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh single-axis chart for each case, so the cases share no positions.
        Axes axes(1);
        axes[0].SetAxisPositions(c.start, c.end);
        press(axes.chart, c.key, c.times);
        EXPECT_NEAR(axes[0].StartPosition(), c.wantStart, 1e-9);
        EXPECT_NEAR(axes[0].EndPosition(), c.wantEnd, 1e-9);
        // The bound chart axis is checked too, so the tool must push its positions to the axis and
        // not only store them.
        EXPECT_NEAR(axes[0].Axis()->startPosition(), c.wantStart, 1e-9);
        EXPECT_NEAR(axes[0].Axis()->endPosition(), c.wantEnd, 1e-9);
    }
}

TEST(AxisControlKeys, OnlyTheFrontAxisTakesAKey)
{
    Axes axes(3);
    // From the expected starts 0, 100/3 and 200/3, the three axes lie in equal thirds after this
    // call.
    axes[0].AlignAxes(5);
    axes[1].BringToFront();
    // Only axes[1], which is in front, moves by 2.5, even though the last call was made on
    // axes[0].
    press(axes.chart, kDown);
    EXPECT_NEAR(axes[0].StartPosition(), 0, 1e-9);
    EXPECT_NEAR(axes[1].StartPosition(), 100.0 / 3 + 2.5, 1e-9);
    EXPECT_NEAR(axes[2].StartPosition(), 200.0 / 3, 1e-9);
}

TEST(AxisControlKeys, ArrangementKeys)
{
    Axes axes(4);
    QSignalSpy original(&axes[0], &TAxisControlToolEx::alignOriginal);
    QSignalSpy user(&axes[0], &TAxisControlToolEx::alignUser);
    axes[0].BringToFront();

    // Ctrl+Alt+1 gives each of the four axes its own quarter: axis i spans 25*i..25*(i+1).
    press(axes.chart, {Qt::Key_1, kCtrlAlt});
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(axes[i].StartPosition(), 25 * i, 1e-9) << i;
        EXPECT_NEAR(axes[i].EndPosition(), 25 * (i + 1), 1e-9) << i;
    }
    // Ctrl+Alt+2 pairs the axes in halves. Axes 0 and 1 share 0..50 and axes 2 and 3 share
    // 50..100. Within a pair the even axis sits on the left with its grid, and the odd axis sits
    // on the right without it.
    press(axes.chart, {Qt::Key_2, kCtrlAlt});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(axes[i].StartPosition(), 50 * (i / 2), 1e-9);
        EXPECT_NEAR(axes[i].EndPosition(), 50 * (i / 2 + 1), 1e-9);
        EXPECT_EQ(axes[i].AxisLayout(), i % 2 ? alRight : alLeft);
        EXPECT_EQ(axes[i].VisibleGrid(), i % 2 == 0);
    }
    axes[3].SetAxisPositions(0, 20);
    press(axes.chart, {Qt::Key_3, kCtrlAlt});
    EXPECT_NEAR(axes[3].StartPosition(), 40, 1e-9);
    EXPECT_NEAR(axes[0].StartPosition(), 25, 1e-9);

    // The spies were attached before the first arrangement key, so the counts cover all six
    // presses: alignOriginal once, and alignUser twice with first arguments 2 and then 1.
    press(axes.chart, {Qt::Key_4, kCtrlAlt});
    press(axes.chart, {Qt::Key_6, kCtrlAlt});
    press(axes.chart, {Qt::Key_5, kCtrlAlt});
    EXPECT_EQ(original.count(), 1);
    ASSERT_EQ(user.count(), 2);
    EXPECT_EQ(user[0][0].toInt(), 2);
    EXPECT_EQ(user[1][0].toInt(), 1);
}

TEST(AxisControlKeys, ZeroAndScaleKeys)
{
    Axes axes(1);
    TAxisControlToolEx& t = axes[0];
    t.SetRange(30, -10);
    // The span is 30 - (-10) = 40. Shift+Alt+0 below resets the shift to 0.5, and one Alt+Up from
    // there gives 0.4. After setInverted, each Alt+Up raises the shift by 0.1 instead, so two
    // presses give 0.6.
    press(axes.chart, {Qt::Key_Up, Qt::AltModifier});
    EXPECT_NEAR(t.Shift(), 0.4, 1e-9);
    t.setInverted(true);
    press(axes.chart, {Qt::Key_Up, Qt::AltModifier}, 2);
    EXPECT_NEAR(t.Shift(), 0.6, 1e-9);
    press(axes.chart, {Qt::Key_0, Qt::ShiftModifier | Qt::AltModifier});
    EXPECT_NEAR(t.Shift(), 0.5, 1e-9);

    press(axes.chart, {Qt::Key_Equal, Qt::AltModifier}, 2);
    EXPECT_NEAR(t.Scale(), 1 / 2.25, 1e-9);
    press(axes.chart, {Qt::Key_Minus, Qt::AltModifier});
    EXPECT_NEAR(t.Scale(), 1 / 1.5, 1e-9);
    press(axes.chart, {Qt::Key_Backslash, Qt::AltModifier});
    EXPECT_NEAR(t.Scale(), 1, 1e-9);
    // Thirty steps of 1.5 would go far below 0.1, so the scale is held at 0.1. Keypad slash resets
    // it like backslash.
    press(axes.chart, {Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier}, 30);
    EXPECT_NEAR(t.Scale(), 0.1, 1e-9);
    press(axes.chart, {Qt::Key_Slash, Qt::AltModifier | Qt::KeypadModifier});
    EXPECT_NEAR(t.Scale(), 1, 1e-9);

    // Drift by half the displayed span (40) up, then down twice, then back to none.
    press(axes.chart, {Qt::Key_Up, kCtrlAlt});
    EXPECT_NEAR(t.Drift(), -20, 1e-9);
    press(axes.chart, {Qt::Key_Down, kCtrlAlt}, 2);
    EXPECT_NEAR(t.Drift(), 20, 1e-9);
    // The minimum is -10 + 20 = 10, so a drift moves both limits. After Ctrl+Alt+0 the maximum is
    // back at 30.
    EXPECT_NEAR(t.AxisMin(), 10, 1e-9);
    press(axes.chart, {Qt::Key_0, kCtrlAlt});
    EXPECT_NEAR(t.Drift(), 0, 1e-9);
    EXPECT_NEAR(t.AxisMax(), 30, 1e-9);
}

TEST(AxisControlKeys, BasicMenuKeysToggleOnlyWhatTheToolOffers)
{
    Axes axes(2);
    TAxisControlToolEx& t = axes[0];
    t.BringToFront();
    // Ctrl+G turns the grid off on the front tool and on its chart axis.
    press(axes.chart, {Qt::Key_G, Qt::ControlModifier});
    EXPECT_FALSE(t.VisibleGrid());
    EXPECT_FALSE(t.Axis()->gridVisible());
    EXPECT_TRUE(axes[1].VisibleGrid()); // a key acts on one axis only
    // The key of the Russian letter on the same key does the same.
    QKeyEvent cyrillic(QEvent::KeyPress, 0x041F, Qt::ControlModifier, QStringLiteral("п"));
    // Sent as a raw event that carries the Cyrillic key code and text instead of Qt::Key_G; it
    // turns the grid back on.
    QCoreApplication::sendEvent(&axes.chart, &cyrillic);
    EXPECT_TRUE(t.VisibleGrid());

    press(axes.chart, {Qt::Key_R, Qt::ControlModifier});
    EXPECT_EQ(t.AxisLayout(), alRight);
    // Ctrl+Alt+S sets both the tool's flag and the visibility of its SignalBox object.
    press(axes.chart, {Qt::Key_S, kCtrlAlt});
    EXPECT_TRUE(t.VisibleSignalBox());
    EXPECT_TRUE(t.SignalBox()->Visible());

    // A hidden item's key does nothing, and the key goes no further.
    t.SetVisibleBasicPM(kAllBasicMenuItems & ~(1u << bmGrid) & ~(1u << bmAxisLeft));
    press(axes.chart, {Qt::Key_G, Qt::ControlModifier});
    press(axes.chart, {Qt::Key_L, Qt::ControlModifier});
    EXPECT_TRUE(t.VisibleGrid());
    EXPECT_EQ(t.AxisLayout(), alRight);
    EXPECT_TRUE(axes[1].VisibleGrid());
    EXPECT_EQ(axes[1].AxisLayout(), alLeft);

    // Without the basic menu its keys are inert, the others still act.
    t.SetVisibleBasicPM(kAllBasicMenuItems);
    t.SetEnabledBasicPM(false);
    // The label stays hidden, yet in the next lines the arrow still moves the band, because band
    // keys do not depend on the basic menu.
    press(axes.chart, {Qt::Key_T, Qt::ControlModifier});
    EXPECT_FALSE(t.VisibleLabel());
    t.SetAxisPositions(10, 30);
    press(axes.chart, kUp);
    EXPECT_NEAR(t.StartPosition(), 7.5, 1e-9);

    // Without the zero menu its keys are inert.
    t.SetEnabledBasicPM(true);
    t.SetEnabledZeroPM(false);
    // An exact comparison with 0 works here because no step touched the drift.
    press(axes.chart, {Qt::Key_Up, kCtrlAlt});
    EXPECT_EQ(t.Drift(), 0);
}

TEST(AxisControlKeys, AltMAndARightClickOpenTheMenusBoundToTheTool)
{
    Axes axes(2);
    // Both menus are process-wide singletons reached through instance(), so each menu opened here
    // is hidden again.
    auto& basic = axistool::TBasicPopupMenu::instance();
    auto& zero = axistool::TZeroPopupMenu::instance();
    axes[1].BringToFront();
    press(axes.chart, {Qt::Key_M, Qt::AltModifier});
    EXPECT_TRUE(basic.isVisible());
    EXPECT_EQ(basic.tool(), &axes[1]);
    basic.hide();

    // Emitting zeroMenuRequested on axes[0] opens the zero menu bound to that tool, although
    // axes[1] is in front.
    emit axes[0].zeroMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(zero.isVisible());
    EXPECT_EQ(zero.tool(), &axes[0]);
    zero.hide();

    // Without its menu the front axis leaves the key to the next one.
    axes[1].SetEnabledBasicPM(false);
    press(axes.chart, {Qt::Key_M, Qt::AltModifier});
    EXPECT_TRUE(basic.isVisible());
    EXPECT_EQ(basic.tool(), &axes[0]);
    basic.hide();
}

TEST(AxisControlKeys, RefusedDisabledOrUnboundToolsIgnoreKeys)
{
    Axes axes(1);
    TAxisControlToolEx& t = axes[0];
    t.SetAxisPositions(10, 30);
    std::vector<TShortCut> asked;
    // Records each shortcut it is asked about and refuses it by setting disabled, so neither Down
    // nor Ctrl+G changes anything.
    t.OnShortCut = [&](TAxisControlToolEx* sender, TShortCut sc, bool& disabled) {
        EXPECT_EQ(sender, &t);
        asked.push_back(sc);
        disabled = true;
    };
    press(axes.chart, kDown);
    press(axes.chart, {Qt::Key_G, Qt::ControlModifier});
    // Ctrl+G arrives as scCtrl | 'G', and 0x28 is the code handed over for the Down press.
    EXPECT_EQ(asked, (std::vector<TShortCut>{0x28, scCtrl | 'G'}));
    EXPECT_NEAR(t.StartPosition(), 10, 1e-9);
    EXPECT_TRUE(t.VisibleGrid());

    t.OnShortCut = nullptr;
    // With no handler but the tool disabled, Down still leaves the band at 10.
    t.SetEnabled(false);
    press(axes.chart, kDown);
    EXPECT_NEAR(t.StartPosition(), 10, 1e-9);

    // A tool with no chart and no axis reports the key as unhandled and keeps a start of 0.
    TAxisControlToolEx unbound;
    bool handled = false;
    unbound.KeyDown(0x28, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(unbound.StartPosition(), 0);
}

} // namespace
} // namespace rizud
