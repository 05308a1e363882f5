/*
 * Checks the two popup menus of TAxisControlToolEx item by item after Prepare binds a tool:
 * captions with shortcuts, status hints, check and visibility state, and icons. Triggering an item
 * without Ctrl acts on the bound tool alone. With Ctrl held, an item acts on every axis that
 * offers it; zero items then use each axis's own span, and basic items copy the caller's new
 * value. The tests also cover the colour hook in toolUi(), the setup request, hint delivery to the
 * chart's window, and the menu images drawn by name.
 */
#include "axis_tools_fixture.h"
#include "qt_test_app.h"

#include "charttools/axis_control_menus.h"
#include "charttools/axis_menu_images.h"
#include "charttools/tool_ui.h"

#include <QAction>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace rizud {
namespace {

using axistool::TBasicPopupMenu;
using axistool::TZeroPopupMenu;
using test::Axes;

// The tail appended to the hints of items that honour Ctrl; the stretch, line width, colour and
// setup hints in the tables lack it.
const QString S =
    QStringLiteral(". Применить настройку ко всем элементам - выберете пункт меню удерживая Ctrl");

// A snapshot of one QAction; image is true when the action has a non-null icon.
struct Row {
    QString text; // caption, then a tab and the shortcut shown
    QString hint;
    bool checkable, checked, visible, image;
};

Row rowOf(const QAction* a)
{
    return {a->text(),      a->statusTip(), a->isCheckable(),
            a->isChecked(), a->isVisible(), !a->icon().isNull()};
}

void expectRows(const std::vector<Row>& got, const std::vector<Row>& want)
{
    // Asserting the sizes first keeps the loop from indexing past either vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].hint, want[i].hint);
        EXPECT_EQ(got[i].checkable, want[i].checkable);
        EXPECT_EQ(got[i].checked, want[i].checked);
        EXPECT_EQ(got[i].visible, want[i].visible);
        EXPECT_EQ(got[i].image, want[i].image);
    }
}

// Holds Ctrl down as the keyboard state menus read at a click.
class CtrlHeld {
public:
    explicit CtrlHeld(QWidget* w) : m_w(w)
    {
        QTest::keyPress(m_w, Qt::Key_Control, Qt::ControlModifier);
    }
    // The release happens in the destructor, so a block scope marks exactly which triggers run
    // with Ctrl held.
    ~CtrlHeld() { QTest::keyRelease(m_w, Qt::Key_Control, Qt::NoModifier); }

private:
    QWidget* m_w;
};

TEST(AxisControlMenus, BasicMenuShowsTheToolsStateWholesale)
{
    Axes axes(1);
    TAxisControlToolEx& t = axes[0];
    t.SetVisibleLabel(true);
    t.SetVisibleSignalBox(true);
    t.SetAxisLayout(alRight);
    t.SetSeriesWidth(3);
    // Hides the frame, setup and 5 px width items; their rows below read visible false and keep
    // their other fields.
    t.SetVisibleBasicPM(kAllBasicMenuItems & ~(1u << bmFrame) & ~(1u << bmSetup) &
                        ~(1u << bmWidth5));
    QSignalSpy opened(&t, &TAxisControlToolEx::basicPopupMenu);
    TBasicPopupMenu& menu = TBasicPopupMenu::instance();
    // Prepare emits basicPopupMenu once and binds the tool. The rows then show the label, right
    // layout, signal box and width set above.
    menu.Prepare(&t);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(menu.tool(), &t);

    const QString sep;
    // clang-format off
    const std::vector<Row> want = {
        {"&Сетка\tCtrl+G", "Показать / скрыть сетку" + S, true, true, true, false},
        {"&Метки\tCtrl+T", "Показать / скрыть метки оси" + S, true, true, true, false},
        {"&Рамка\tCtrl+Alt+F", "Показать / скрыть рамку" + S, true, false, false, false},
        {"&Визир\tCtrl+Alt+W",
         "Разрешить / запретить использовать визир при масштабировании" + S, true, true, true,
         false},
        {"&Значки\tCtrl+Alt+I",
         "Показывать постоянно / автоскрывать элементы управления осью" + S, true, true, true,
         false},
        {"Н&азвание\tCtrl+Alt+N", "Показать / скрыть название оси и графика" + S, true, false,
         true, false},
        {sep, sep, false, false, true, false},
        {"Ось с&лева\tCtrl+L", "Разместить ось вдоль левой границы экрана" + S, true, false, true,
         false},
        {"Ось с&права\tCtrl+R", "Разместить ось вдоль правой границы экрана" + S, true, true, true,
         false},
        {sep, sep, false, false, true, false},
        {"Параметры си&гнала\tCtrl+Alt+S",
         "Показать / скрыть информацию об общих параметрах сигнала" + S, true, true, true, false},
        {"Параметры мар&керов\tCtrl+Alt+M",
         "Показать / скрыть информацию о параметрах сигнала под маркерами" + S, true, false,
         true, false},
        {sep, sep, false, false, true, false},
        {"Растянуть &ось\tCtrl+PgUp",
         "Максимально растянуть выбранную ось и сжать до минимума прочие видимые оси", false,
         false, true, true},
        {sep, sep, false, false, true, false},
        {"&Толщина линии", "Выберите толщину линии графика", false, false, true, true},
        {"&Цвет…", "Выберите цвет оси и графика", false, false, true, true},
        {"&Настройка…", "Открыть окно настройки", false, false, false, true},
    };
    // clang-format on
    std::vector<Row> got;
    // kItemCount counts separators too, and matching actions().size() shows that the menu holds no
    // other actions.
    for (int i = 0; i < TBasicPopupMenu::kItemCount; ++i)
        got.push_back(rowOf(menu.item(i)));
    expectRows(got, want);
    // Separator rows read as empty text and hint, unchecked and visible.
    for (int i : {6, 9, 12, 14})
        EXPECT_TRUE(menu.item(i)->isSeparator()) << i;
    EXPECT_EQ(menu.item(15)->menu(), menu.widthMenu());
    EXPECT_EQ(menu.actions().size(), TBasicPopupMenu::kItemCount);

    std::vector<Row> widths, wantWidths;
    // Item n reads n+1 px. Only 3 px (n == 2) is checked, because of SetSeriesWidth(3), and 5 px
    // is hidden by the mask above.
    for (int n = 0; n < 5; ++n) {
        widths.push_back(rowOf(menu.widthItem(n)));
        wantWidths.push_back(
            {QStringLiteral("%1 px").arg(n + 1),
             QStringLiteral("Установить толщину линии графика равной %1 px").arg(n + 1) + S, true,
             n == 2, n != 4, true});
    }
    expectRows(widths, wantWidths);
}

TEST(AxisControlMenus, ZeroMenuItemsWholesale)
{
    const QString shiftHint = "Установить заданное смещение нуля" + S;
    const auto drift = [](const char* c) {
        return QStringLiteral("Сдвинуть ноль на %1 относительно размаха оси").arg(c) + S;
    };
    // clang-format off
    const std::vector<Row> want = {
        {"10/90", shiftHint, false, false, true, true},
        {"20/80", shiftHint, false, false, true, false},
        {"30/70", shiftHint, false, false, true, false},
        {"40/60", shiftHint, false, false, true, false},
        {"50/50\tShift+Alt+0", "Сбросить смещение нуля" + S, false, false, true, true},
        {"60/40", shiftHint, false, false, true, false},
        {"70/30", shiftHint, false, false, true, false},
        {"80/20", shiftHint, false, false, true, false},
        {"90/10", shiftHint, false, false, true, true},
        {"", "", false, false, true, false},
        {"-100%", drift("-100%"), false, false, true, true},
        {"-50%\tCtrl+Alt+Up", drift("-50%"), false, false, true, false},
        {"-10%", drift("-10%"), false, false, true, false},
        {"&Сброс\tCtrl+Alt+0", "Сбросить сдвиг нуля" + S, false, false, true, true},
        {"+10%", drift("+10%"), false, false, true, false},
        {"+50%\tCtrl+Alt+Down", drift("+50%"), false, false, true, false},
        {"+100%", drift("+100%"), false, false, true, true},
    };
    // clang-format on
    Axes axes(1);
    QSignalSpy opened(&axes[0], &TAxisControlToolEx::zeroPopupMenu);
    TZeroPopupMenu& menu = TZeroPopupMenu::instance();
    // Prepare emits zeroPopupMenu once per call.
    menu.Prepare(&axes[0]);
    EXPECT_EQ(opened.count(), 1);
    std::vector<Row> got;
    // Shift presets 10/90 to 90/10 sit around their reset at item 4, and drift steps sit around
    // their reset at item 13. The shown shortcuts match the keys in the key tests.
    for (int i = 0; i < TZeroPopupMenu::kItemCount; ++i)
        got.push_back(rowOf(menu.item(i)));
    expectRows(got, want);
    EXPECT_TRUE(menu.item(9)->isSeparator());
}

TEST(AxisControlMenus, ZeroItemsWithCtrlActOnEveryAxisByItsOwnSpan)
{
    Axes axes(3);
    axes[0].SetRange(30, -10);
    axes[1].SetRange(100, 0);
    axes[1].SetZero(0.5, 0, 0.5); // displayed span 50
    axes[2].SetRange(1, -1);
    axes[2].setInverted(true);
    TZeroPopupMenu& menu = TZeroPopupMenu::instance();
    // axes[1] is the calling tool; with Ctrl the other axes follow it.
    menu.Prepare(&axes[1]);
    {
        CtrlHeld ctrl(&axes.chart);
        menu.item(15)->trigger(); // "+50%"
        menu.item(1)->trigger();  // "20/80"
    }
    // +50% is half of each axis's own span: 40 gives 20, the displayed 50 gives 25, and 2 gives 1.
    EXPECT_NEAR(axes[0].Drift(), 20, 1e-9);
    EXPECT_NEAR(axes[1].Drift(), 25, 1e-9);
    EXPECT_NEAR(axes[2].Drift(), 1, 1e-9);
    // -10 + 20 + 40 * (0.2 - 0.5) = 10 - 12 = -2: the drift raises the minimum by 20, and moving
    // the zero from 0.5 to 0.2 lowers it by 0.3 of the span.
    EXPECT_NEAR(axes[0].AxisMin(), -10 + 20 + 40 * (0.2 - 0.5), 1e-9); // zero 20 % from the top
    EXPECT_NEAR(axes[0].Shift(), 0.2, 1e-9);
    EXPECT_NEAR(axes[2].Shift(), 0.8, 1e-9); // counted from the bottom when inverted

    // Without Ctrl only the calling axis moves; an axis without the zero menu never does.
    axes[0].SetEnabledZeroPM(false);
    // Without Ctrl, only the calling axis resets, and axes[2] keeps its drift of 1.
    menu.item(13)->trigger(); // "Сброс"
    EXPECT_NEAR(axes[1].Drift(), 0, 1e-9);
    EXPECT_NEAR(axes[2].Drift(), 1, 1e-9);
    {
        CtrlHeld ctrl(&axes.chart);
        menu.item(10)->trigger(); // "-100%"
    }
    // axes[0] has no zero menu and keeps 20, while axes[1] moves by minus its whole displayed span
    // of 50.
    EXPECT_NEAR(axes[0].Drift(), 20, 1e-9);
    EXPECT_NEAR(axes[1].Drift(), -50, 1e-9);
}

TEST(AxisControlMenus, BasicItemsWithCtrlCopyTheCallingAxisState)
{
    Axes axes(3);
    axes[1].SetVisibleGrid(false); // the others get the caller's new value, not their own flip
    axes[2].SetVisibleBasicPM(kAllBasicMenuItems & ~(1u << bmGrid));
    TBasicPopupMenu& menu = TBasicPopupMenu::instance();
    menu.Prepare(&axes[0]);
    {
        CtrlHeld ctrl(&axes.chart);
        // Triggers the grid item, the 4 px width item and the right-axis item, all with Ctrl held.
        menu.item(0)->trigger();
        menu.widthItem(3)->trigger();
        menu.item(8)->trigger();
    }
    EXPECT_FALSE(axes[0].VisibleGrid());
    EXPECT_FALSE(axes[1].VisibleGrid());
    EXPECT_TRUE(axes[2].VisibleGrid()); // its menu has no grid item
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(axes[i].SeriesWidth(), 4) << i;
        EXPECT_EQ(axes[i].AxisLayout(), alRight) << i;
    }
    // Without Ctrl, the left-axis item changes only the calling axis.
    menu.item(7)->trigger();
    EXPECT_EQ(axes[0].AxisLayout(), alLeft);
    EXPECT_EQ(axes[1].AxisLayout(), alRight);

    // Stretch acts on the calling axis alone even with Ctrl.
    axes[0].AlignAxes(5);
    {
        CtrlHeld ctrl(&axes.chart);
        menu.item(13)->trigger();
    }
    // 86 is 100 less 7 for each of the two other axes, which shrink to the smallest band the keys
    // allow.
    EXPECT_NEAR(axes[0].EndPosition() - axes[0].StartPosition(), 86, 1e-9);
}

TEST(AxisControlMenus, ColourAndSetupItems)
{
    Axes axes(2);
    std::vector<TColor> offered;
    TColor answer = rgbColor(1, 2, 3);
    bool accept = false;
    // Replaces the colour dialog: records the initial colour offered, writes answer into the
    // chosen colour, and returns accept as the dialog's result.
    toolUi().chooseColor = [&](QWidget*, TColor initial, TColor& chosen) {
        offered.push_back(initial);
        chosen = answer;
        return accept;
    };
    axes[0].SetColor(rgbColor(200, 0, 0));
    TBasicPopupMenu& menu = TBasicPopupMenu::instance();
    menu.Prepare(&axes[0]);
    // The first run is refused, so the colour stays unchanged.
    menu.item(16)->trigger(); // cancelled
    EXPECT_EQ(axes[0].Color(), rgbColor(200, 0, 0));
    accept = true;
    {
        CtrlHeld ctrl(&axes.chart);
        menu.item(16)->trigger();
    }
    // Both runs offered the tool's current colour. The accepted run, though Ctrl was held, changed
    // only axes[0] and its chart axis.
    EXPECT_EQ(offered, (std::vector<TColor>{rgbColor(200, 0, 0), rgbColor(200, 0, 0)}));
    EXPECT_EQ(axes[0].Color(), answer);
    EXPECT_EQ(axes[0].Axis()->color(), answer);
    EXPECT_NE(axes[1].Color(), answer);
    // Cleared here because toolUi() outlives this test.
    toolUi().chooseColor = nullptr;

    QSignalSpy setup(&axes[0], &TAxisControlToolEx::setupRequested);
    // The setup item emits setupRequested with the calling tool as its argument.
    menu.item(17)->trigger();
    ASSERT_EQ(setup.count(), 1);
    EXPECT_EQ(setup[0][0].value<TAxisControlToolEx*>(), &axes[0]);
}

// A window that keeps the hints sent to its status bar.
class HintWindow : public QWidget {
public:
    QStringList hints;

protected:
    bool event(QEvent* e) override
    {
        // Keeps each status tip and still passes the event to QWidget.
        if (e->type() == QEvent::StatusTip)
            hints << static_cast<QStatusTipEvent*>(e)->tip();
        return QWidget::event(e);
    }
};

TEST(AxisControlMenus, ItemHintsReachTheChartsWindow)
{
    HintWindow window;
    // The window owns the chart. The tool is wired by hand: the parent chart is set first, then an
    // axis made by that chart is bound.
    ChartPanel* chart = new ChartPanel(&window);
    TAxisControlToolEx tool;
    tool.SetParentChart(chart);
    tool.BindAxis(chart->addCustomAxis());
    TZeroPopupMenu& zero = TZeroPopupMenu::instance();
    zero.Prepare(&tool);
    // The hovered signals of the zero menu and the width submenu both reach the window as tips,
    // and aboutToHide sends an empty tip that clears the status bar.
    emit zero.hovered(zero.item(13));
    TBasicPopupMenu& basic = TBasicPopupMenu::instance();
    basic.Prepare(&tool);
    emit basic.widthMenu()->hovered(basic.widthItem(0));
    emit basic.aboutToHide();
    EXPECT_EQ(window.hints,
              (QStringList{"Сбросить сдвиг нуля" + S,
                           "Установить толщину линии графика равной 1 px" + S, QString()}));
}

TEST(AxisControlMenus, ImagesAreDrawnByName)
{
    for (const char* name :
         {"PM_STRETCH", "PM_LINE_WIDTH", "PM_COLOR", "PM_AXIS_SETUP", "PM_SHIFT_UP",
          "PM_SHIFT_UNDO", "PM_SHIFT_DOWN", "PM_DRIFT_UP", "PM_DRIFT_UNDO", "PM_DRIFT_DOWN"}) {
        // Each named image must exist and have more than 15 pixels with alpha above 128; an
        // unknown name such as PM_NONE gives a null image.
        const QImage image = axisMenuImage(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 15) << name;
    }
    EXPECT_TRUE(axisMenuImage(QStringLiteral("PM_NONE")).isNull());
    // A bar as thick as the width, centred.
    for (int w = 1; w <= 5; ++w) {
        const QImage bar = lineWidthImage(w);
        EXPECT_EQ(bar.size(), axisMenuImage(QStringLiteral("PM_LINE_WIDTH")).size());
        int rows = 0, first = -1;
        for (int y = 0; y < bar.height(); ++y)
            if (qAlpha(bar.pixel(bar.width() / 2, y)) == 255) {
                rows += 1;
                if (first < 0)
                    first = y;
            }
        EXPECT_EQ(rows, w);
        EXPECT_NEAR(first + w / 2.0, bar.height() / 2.0, 1.0);
    }
}

} // namespace
} // namespace rizud
