// The navigation bar's 32 keys through the key router: what each does on the focused bar,
// which of them reach a bar that is not focused (Shift/Ctrl keys, the bar focused last), the
// menu keys the bar cannot carry out going on to the window's menu, Escape and the modifier
// keys that every bar watches.

#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/chart_tool.h"
#include "charttools/chart_tools.h"
#include "navbar/scroll_control_bar.h"
#include "qt_test_app.h"
#include "shell/key_router.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <functional>

namespace rizud {
namespace {

// What a test tool saw of the chart's keys and mouse moves.
class RecordingTool : public TChartCustomToolEx {
public:
    std::vector<TShortCut> keys;
    std::vector<TShiftState> moves;
    bool takeKeys = true;
    bool takeMouse = false;

    void KeyDown(TShortCut key, bool& handled) override
    {
        keys.push_back(key);
        handled = takeKeys;
    }
    void MouseEvent(TToolMouseEvent kind, TMouseButton, bool& handled, int, int, int,
                    TShiftState shift) override
    {
        handled = takeMouse;
        if (kind == TToolMouseEvent::meMove)
            moves.push_back(shift);
    }
};

// The state a key can change, compared as a whole.
struct BarState {
    double pos, width;
    int step;
    uint32_t frame;
    bool cross, finder;
    QString clipboard; // what it holds: "image", "emf", "text"
};

void expectState(const BarState& actual, const BarState& expected)
{
    EXPECT_NEAR(actual.pos, expected.pos, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_EQ(actual.step, expected.step);
    EXPECT_EQ(actual.frame, expected.frame);
    EXPECT_EQ(actual.cross, expected.cross);
    EXPECT_EQ(actual.finder, expected.finder);
    EXPECT_EQ(actual.clipboard, expected.clipboard);
}

struct BarKeysFixture : ::testing::Test {
    QWidget window;
    ChartPanel* chart = new ChartPanel(&window);
    TChartScrollControlBar* bar = new TChartScrollControlBar(&window);
    QWidget* button = new QWidget(&window); // takes the focus, and no keys of its own
    KeyRouter router;
    std::map<QString, int> fired; // window actions by shortcut text

    void SetUp() override
    {
        window.resize(500, 370);
        chart->setGeometry(0, 0, 500, 320);
        bar->setGeometry(0, 320, 500, 18);
        button->setGeometry(0, 340, 100, 24);
        button->setFocusPolicy(Qt::StrongFocus);
        ChartSeries* series = chart->addSeries();
        series->setData({10, 50, 60}, {1, 2, 3});
        bar->SetChart(chart);
        AxisLabelSettings labels;
        labels.name = "Время";
        labels.dimension = "с";
        bar->SetAxisLabels(labels);
        bar->SetAxisType(atRec);
        bar->SetEnabledControls(~0u);
        bar->SetDataPresent(true);
        // The menu keys the bar passes on, and one it takes without acting, as window actions.
        for (const char* keys :
             {"Ctrl+Shift+C", "Ctrl+Shift+X", "Ctrl+Shift+T", "Ctrl+Shift+R", "Ctrl+Shift+B",
              "Ctrl+Shift+E", "Ctrl+Shift+S", "Ctrl+Shift+P", "Ctrl+M", "Ctrl+Return"}) {
            auto* action = new QAction(&window);
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
            window.addAction(action);
            const QString name = QString::fromLatin1(keys);
            QObject::connect(action, &QAction::triggered, [this, name] { ++fired[name]; });
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        chart->updateLayout();
        reset();
    }
    // A recorder axis 0..100 with 10 units at 1:1, shown at 1:2 from 40 to 60, frame 5 of 10:
    // every key of the bar can act in both directions.
    void reset()
    {
        bar->SetRangeSpan(WindowMode::Centre, 10, 0, 100);
        bar->SetZoomStep(kZoomOneToOne + 1);
        bar->SetViewWindow(0.4, 0.2);
        bar->SetFrames(5, 10);
        bar->SetHollowCross(false);
        bar->SetViewfinder(false);
        QGuiApplication::clipboard()->clear();
        fired.clear();
    }
    BarState state() const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QString clip;
        if (data && data->hasImage())
            clip += QStringLiteral("image");
        if (data && data->hasFormat(QStringLiteral("image/x-emf")))
            clip += QStringLiteral("emf");
        if (data && data->hasText())
            clip += QStringLiteral("text");
        return {bar->ViewPos(),
                bar->ViewWidth(),
                bar->ZoomStep(),
                bar->CurrentFrame(),
                bar->HollowCross(),
                bar->Viewfinder(),
                clip};
    }
    // The context menu that Ctrl+M opened goes again; the focus returns where it was.
    void closePopup()
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus(QWidget* w)
    {
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    // What the key does to the state of reset(); empty: the bar takes it without acting.
    std::function<void(BarState&)> effect;
    // A menu key the bar cannot carry out (no selection): it fires the window action instead.
    const char* passesTo = nullptr;
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier, kShiftCtrl = kCtrl | Qt::ShiftModifier,
                            kCtrlAlt = kCtrl | Qt::AltModifier, kNum = Qt::KeypadModifier;

std::vector<KeyCase> barKeys()
{
    const auto window = [](double pos, double width, int step) {
        return [=](BarState& s) {
            s.pos = pos;
            s.width = width;
            s.step = step;
        };
    };
    const auto scroll = [](double pos) { return [=](BarState& s) { s.pos = pos; }; };
    const auto frame = [](uint32_t f) { return [=](BarState& s) { s.frame = f; }; };
    const auto copied = [](const char* what) {
        return [=](BarState& s) { s.clipboard = QString::fromLatin1(what); };
    };
    const int one = kZoomOneToOne;
    return {
        {"Ctrl+Num -", Qt::Key_Minus, kCtrl | kNum, window(0.25, 0.5, one + 2)},
        {"Ctrl+-", Qt::Key_Minus, kCtrl, window(0.25, 0.5, one + 2)},
        {"Ctrl+Num +", Qt::Key_Plus, kCtrl | kNum, window(0.45, 0.1, one)},
        {"Ctrl+=", Qt::Key_Equal, kCtrl, window(0.45, 0.1, one)},
        {"Ctrl+Num /", Qt::Key_Slash, kCtrl | kNum, window(0.45, 0.1, one)},
        {"Ctrl+\\", Qt::Key_Backslash, kCtrl, window(0.45, 0.1, one)},
        {"Left", Qt::Key_Left, {}, scroll(0.38)},
        {"Right", Qt::Key_Right, {}, scroll(0.42)},
        {"PgUp", Qt::Key_PageUp, {}, scroll(0.2)},
        {"PgDn", Qt::Key_PageDown, {}, scroll(0.6)},
        {"Ctrl+PgUp", Qt::Key_PageUp, kCtrl, scroll(0)},
        {"Ctrl+PgDn", Qt::Key_PageDown, kCtrl, scroll(0.8)},
        {"Ctrl+Home", Qt::Key_Home, kCtrl, frame(1)},
        {"Home", Qt::Key_Home, {}, frame(4)},
        {"End", Qt::Key_End, {}, frame(6)},
        {"Ctrl+End", Qt::Key_End, kCtrl, frame(10)},
        {"Ctrl+Shift+Z", Qt::Key_Z, kShiftCtrl, [](BarState& s) { s.cross = true; }},
        {"Ctrl+Shift+W", Qt::Key_W, kShiftCtrl, [](BarState& s) { s.finder = true; }},
        {"Ctrl+Alt+C", Qt::Key_C, kCtrlAlt, copied("image")},
        {"Ctrl+Alt+X", Qt::Key_X, kCtrlAlt, copied("emf")},
        {"Ctrl+Alt+T", Qt::Key_T, kCtrlAlt, copied("text")},
        {"Ctrl+Enter", Qt::Key_Return, kCtrl, nullptr},
        {"Ctrl+Shift+F", Qt::Key_F, kShiftCtrl, window(0, 1, one + 1)},
        {"Ctrl+M", Qt::Key_M, kCtrl, [](BarState&) {}}, // opens the bar's menu, nothing else
        {"Ctrl+Shift+C", Qt::Key_C, kShiftCtrl, nullptr, "Ctrl+Shift+C"},
        {"Ctrl+Shift+X", Qt::Key_X, kShiftCtrl, nullptr, "Ctrl+Shift+X"},
        {"Ctrl+Shift+T", Qt::Key_T, kShiftCtrl, nullptr, "Ctrl+Shift+T"},
        {"Ctrl+Shift+R", Qt::Key_R, kShiftCtrl, nullptr, "Ctrl+Shift+R"},
        {"Ctrl+Shift+B", Qt::Key_B, kShiftCtrl, nullptr, "Ctrl+Shift+B"},
        {"Ctrl+Shift+E", Qt::Key_E, kShiftCtrl, nullptr, "Ctrl+Shift+E"},
        {"Ctrl+Shift+S", Qt::Key_S, kShiftCtrl, nullptr, "Ctrl+Shift+S"},
        {"Ctrl+Shift+P", Qt::Key_P, kShiftCtrl, nullptr, "Ctrl+Shift+P"},
    };
}

TEST_F(BarKeysFixture, EveryKeyOfTheBarActsOnceOnTheFocusedBar)
{
    const auto cases = barKeys();
    ASSERT_EQ(cases.size(), 32u);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        BarState expected = state();
        if (c.effect)
            c.effect(expected);
        focus(bar);
        QTest::keyClick(bar, static_cast<Qt::Key>(c.key), c.mods);
        closePopup();
        expectState(state(), expected);
        EXPECT_EQ(QApplication::focusWidget(), bar);
        if (c.passesTo) {
            EXPECT_EQ(fired[c.passesTo], 1);
        } else { // taken by the bar: the window's action with the same key stays quiet
            EXPECT_TRUE(fired.empty());
        }
    }
}

TEST_F(BarKeysFixture, ShiftAndCtrlKeysReachTheBarFocusedLast)
{
    for (const KeyCase& c : barKeys()) {
        SCOPED_TRACE(c.name);
        reset();
        BarState expected = state();
        const bool reaches = (c.mods & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                             !(c.mods & Qt::AltModifier) && c.effect;
        if (reaches)
            c.effect(expected);
        focus(bar);
        focus(button);
        QTest::keyClick(button, static_cast<Qt::Key>(c.key), c.mods);
        closePopup();
        expectState(state(), expected);
        // The bar that acted takes the focus; the others leave it where it was.
        EXPECT_EQ(QApplication::focusWidget(), reaches ? static_cast<QWidget*>(bar) : button);
        if (c.passesTo) {
            EXPECT_EQ(fired[c.passesTo], 1);
        }
    }
}

TEST_F(BarKeysFixture, KeysGoToTheLastFocusedBarThatCanUseThem)
{
    auto* chart2 = new ChartPanel(&window);
    auto* bar2 = new TChartScrollControlBar(&window);
    chart2->setGeometry(0, 0, 250, 100);
    bar2->setGeometry(0, 100, 250, 18);
    bar2->SetChart(chart2);
    bar2->SetRange(WindowMode::Centre, 0, 1);
    bar2->show();
    chart2->show();
    // bar2 is focused last, but an oscilloscope axis at 1:1 cannot zoom out: the key goes to
    // the bar before it, which can.
    focus(bar);
    focus(bar2);
    focus(button);
    QTest::keyClick(button, Qt::Key_Minus, kCtrl);
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne + 2);
    EXPECT_EQ(QApplication::focusWidget(), bar);
    // A zoom in both can use goes to the one focused last; a hidden bar is passed over.
    focus(bar2);
    focus(button);
    QTest::keyClick(button, Qt::Key_Equal, kCtrl);
    EXPECT_EQ(bar2->ZoomStep(), kZoomOneToOne - 1);
    bar2->hide();
    focus(button);
    QTest::keyClick(button, Qt::Key_Equal, kCtrl);
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne + 1);
    // Ctrl keys of a chart tool reach the tools through their bar.
    RecordingTool tool;
    tool.SetParentChart(chart);
    tool.SetShortCuts({scCtrl | 'G'});
    focus(button);
    QTest::keyClick(button, Qt::Key_G, kCtrl);
    EXPECT_EQ(tool.keys, std::vector<TShortCut>{scCtrl | 'G'});
    delete bar2;
    delete chart2;
}

TEST_F(BarKeysFixture, CyrillicKeysActAsTheirLatinKeys)
{
    // Key events of a Russian layout: Cyrillic key codes with the Latin keys' X key codes.
    struct Case {
        const char* name;
        int key;
        quint32 scanCode;
        Qt::KeyboardModifiers mods;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"Ctrl+Shift+Я on Z", 0x042F, 52, kShiftCtrl, [&] { return bar->HollowCross(); }},
        {"Ctrl+Shift+Ц on W", 0x0426, 25, kShiftCtrl, [&] { return bar->Viewfinder(); }},
        {"Ctrl+Alt+С on C", 0x0421, 54, kCtrlAlt,
         [&] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }},
        {"Ctrl+Ь on M opens the menu", 0x042C, 58, kCtrl,
         [&] {
             const bool open = QApplication::activePopupWidget() != nullptr;
             closePopup();
             return open;
         }},
        {"Ctrl+Shift+С on C passes on", 0x0421, 54, kShiftCtrl,
         [&] { return fired["Ctrl+Shift+C"] == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        focus(bar);
        QKeyEvent override(QEvent::ShortcutOverride, c.key, c.mods, c.scanCode, 0, 0);
        override.ignore();
        QApplication::sendEvent(bar, &override);
        if (!override.isAccepted()) { // not the router's: Qt's own shortcut handling follows
            QKeyEvent down(QEvent::KeyPress, c.key, c.mods, c.scanCode, 0, 0);
            QApplication::sendEvent(bar, &down);
        }
        EXPECT_TRUE(c.acted());
    }
}

TEST_F(BarKeysFixture, EscapeEndsAZoomBandOrGoesToTheChartHoldingTheMouse)
{
    RecordingTool tool;
    tool.SetParentChart(chart);
    QTest::mousePress(chart, Qt::LeftButton, kCtrl, QPoint(100, 100));
    QTest::mouseMove(chart, QPoint(160, 100));
    ASSERT_FALSE(bar->zoomBand().isEmpty());
    focus(button); // Escape works for every bar, focused or not
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(bar->zoomBand().isEmpty());
    EXPECT_TRUE(tool.keys.empty());
    QTest::mouseRelease(chart, Qt::LeftButton, kCtrl, QPoint(160, 100));
    EXPECT_EQ(bar->ZoomStep(), kZoomOneToOne + 1); // the cancelled band zooms nothing
    focus(button);                                 // the release gave the bar the focus again
    // No band: Escape goes to the tools of the chart that holds the mouse, and only then.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(tool.keys.empty());
    chart->captureMouse();
    QTest::keyClick(button, Qt::Key_Escape);
    chart->releaseMouseCapture();
    EXPECT_EQ(tool.keys, std::vector<TShortCut>{vkEscape});
}

TEST_F(BarKeysFixture, AClickOnTheChartFocusesItsBarEvenWhenAToolTakesIt)
{
    RecordingTool tool;
    tool.takeMouse = true;
    tool.SetParentChart(chart);
    focus(button);
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(QApplication::focusWidget(), bar);
}

TEST_F(BarKeysFixture, ModifierKeysMoveTheMouseOnTheChartUnderThePointer)
{
    RecordingTool tool;
    tool.SetParentChart(chart);
    QCursor::setPos(chart->mapToGlobal(QPoint(120, 80)));
    if (QApplication::widgetAt(QCursor::pos()) != chart)
        GTEST_SKIP() << "the platform does not place the pointer";
    QCoreApplication::processEvents(); // the pointer's own arrival
    tool.moves.clear();
    focus(button);
    QTest::keyPress(button, Qt::Key_Control);
    QTest::keyRelease(button, Qt::Key_Control);
    QTest::keyPress(button, Qt::Key_Shift);
    QTest::keyClick(button, Qt::Key_A); // not a modifier: no move
    ASSERT_EQ(tool.moves.size(), 3u) << ::testing::PrintToString(tool.moves);
    EXPECT_EQ(tool.moves[0], ssCtrl);
    EXPECT_EQ(tool.moves[1], 0);
    EXPECT_EQ(tool.moves[2], ssShift);
    QTest::keyRelease(button, Qt::Key_Shift);
}

} // namespace
} // namespace rizud
