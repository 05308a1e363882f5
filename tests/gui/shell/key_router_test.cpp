// Keys routed from wherever the focus is: the navigation bar, text fields, window actions,
// and Cyrillic key events matched by their physical key.

#include "chart/chart_panel.h"
#include "navbar/scroll_control_bar.h"
#include "qt_test_app.h"
#include "shell/key_router.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace rizud {
namespace {

struct RouterFixture : ::testing::Test {
    QWidget window;
    ChartPanel* chart = new ChartPanel(&window);
    TChartScrollControlBar* bar = new TChartScrollControlBar(&window);
    QLineEdit* edit = new QLineEdit(QStringLiteral("caption"), &window);
    KeyRouter router;
    int copies = 0, saves = 0, selects = 0;

    void SetUp() override
    {
        window.resize(500, 370);
        chart->setGeometry(0, 0, 500, 320);
        bar->setGeometry(0, 320, 500, 18);
        edit->setGeometry(0, 340, 200, 24);
        bar->SetChart(chart);
        bar->SetRange(WindowMode::Centre, 0, 0.02);
        addAction(QKeySequence(Qt::CTRL | Qt::Key_C), copies);
        addAction(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), saves);
        addAction(QKeySequence(Qt::CTRL | Qt::Key_A), selects);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        chart->updateLayout();
    }
    void addAction(const QKeySequence& keys, int& count)
    {
        auto* action = new QAction(&window);
        action->setShortcut(keys);
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&count] { ++count; });
    }
    void focus(QWidget* w)
    {
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // The override a key with its X key code brings; when it is taken, the key press that
    // follows must not act a second time. (A press Qt sends without an override brings its
    // own, which carries no key code.)
    void press(int key, Qt::KeyboardModifiers mods, quint32 scanCode)
    {
        QWidget* target = QApplication::focusWidget();
        QKeyEvent override(QEvent::ShortcutOverride, key, mods, scanCode, 0, 0);
        override.ignore();
        QApplication::sendEvent(target, &override);
        if (!override.isAccepted())
            return;
        QKeyEvent down(QEvent::KeyPress, key, mods, scanCode, 0, 0);
        QApplication::sendEvent(target, &down);
    }
};

TEST_F(RouterFixture, FocusedBarTakesItsKeysOnce)
{
    focus(bar);
    QTest::keyClick(bar, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(bar->ViewWidth(), 0.5, 1e-9); // one zoom step, not two
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_NEAR(bar->ViewPos(), 0.25 + 0.05, 1e-9);
}

TEST_F(RouterFixture, TextFieldKeepsItsEditingKeysAndPassesTheOthers)
{
    focus(bar);
    focus(edit);
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("caption"));
    EXPECT_EQ(selects, 0);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("caption"));
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_NEAR(bar->ViewPos(), 0, 1e-9); // a plain key stays in the field
    // A Ctrl key that is not the field's reaches the bar focused last, which takes the focus.
    QTest::keyClick(edit, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(bar->ViewWidth(), 0.5, 1e-9);
    EXPECT_EQ(QApplication::focusWidget(), bar);
}

TEST_F(RouterFixture, TextFieldsEditWithCtrlKeysUnderARussianLayout)
{
    // Cyrillic letters on the A, C, X, V and Z keys, as a Russian-only layout gives them.
    constexpr int ef = 0x0424, es = 0x0421, che = 0x0427, em = 0x041C, ya = 0x042F;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    focus(edit);
    edit->setCursorPosition(0);
    press(ef, ctrl, 38);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("caption"));
    EXPECT_EQ(selects, 0) << "the field's own key, not the window's";
    press(es, ctrl, 54);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("caption"));
    EXPECT_EQ(copies, 0);
    press(che, ctrl, 53);
    EXPECT_EQ(edit->text(), QString());
    press(em, ctrl, 55);
    press(em, ctrl, 55);
    EXPECT_EQ(edit->text(), QStringLiteral("captioncaption"));
    press(ya, ctrl, 52);
    EXPECT_EQ(edit->text(), QStringLiteral("caption"));
    // Typed without Ctrl the letters stay letters.
    QKeyEvent letter(QEvent::KeyPress, ef, Qt::NoModifier, 38, 0, 0, QStringLiteral("ф"));
    QApplication::sendEvent(edit, &letter);
    EXPECT_EQ(edit->text(), QStringLiteral("captionф"));
}

TEST_F(RouterFixture, ActionsFireOnceWhateverTheLayout)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scanCode;
        int copies, saves;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shiftCtrl = ctrl | Qt::ShiftModifier;
    const Case cases[] = {
        {"Latin Ctrl+C", Qt::Key_C, ctrl, 54, 1, 0},
        {"Cyrillic Es on the C key", 0x0421, ctrl, 54, 2, 0},
        {"Latin Shift+Ctrl+S", Qt::Key_S, shiftCtrl, 39, 2, 1},
        {"Cyrillic Yeru on the S key", 0x042B, shiftCtrl, 39, 2, 2},
        {"Cyrillic Es on another key", 0x0421, ctrl, 39, 2, 2},
    };
    focus(chart);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.key, c.mods, c.scanCode);
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(saves, c.saves);
    }
    // Through Qt's own shortcut handling as well: still once.
    QTest::keyClick(chart, Qt::Key_S, shiftCtrl);
    EXPECT_EQ(saves, 3);
}

} // namespace
} // namespace rizud
