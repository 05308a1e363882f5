// The navigation bar's context menu, compared whole in its three states, its commands by key,
// and what the bar routes to the owner's handlers.

#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/selected_tool.h"
#include "navbar/bar_popup_menu.h"
#include "navbar/scroll_control_bar.h"
#include "qt_test_app.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace rizud {
namespace {

using navbar::TBasicPopupMenu;

// One line per item: its state, then its text; sub-items indented under their item. A hidden
// item also reads as disabled.
QStringList dump(const QMenu& menu, const QString& indent = QString())
{
    QStringList lines;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            lines << indent + (a->isVisible() ? QStringLiteral("-") : QStringLiteral("hidden -"));
            continue;
        }
        QString state = a->isVisible() ? QString() : QStringLiteral("hidden ");
        state += a->isEnabled() ? QStringLiteral("on ") : QStringLiteral("off ");
        if (a->isCheckable())
            state += a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        lines << indent + state + a->text();
        if (a->menu())
            lines << dump(*a->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

struct BarMenuFixture : ::testing::Test {
    QWidget window;
    ChartPanel* chart = new ChartPanel(&window);
    TChartScrollControlBar* bar = new TChartScrollControlBar(&window);
    TSelectedToolEx* stx = new TSelectedToolEx(&window);
    QStringList fired;

    void SetUp() override
    {
        window.resize(500, 340);
        chart->setGeometry(0, 0, 500, 320);
        bar->setGeometry(0, 320, 500, 18);
        chart->addSeries()->setData({0, 5, 10}, {1, 2, 3});
        bar->SetChart(chart);
        bar->SetRange(WindowMode::Centre, 0, 10);
        stx->SetParentChart(chart);
        bar->SetSelected(stx);
        bar->OnExport = [this](TExportRange range, int type) {
            fired << QStringLiteral("export %1 %2").arg(range).arg(type);
        };
        bar->OnSaveSelect = [this] { fired << QStringLiteral("save"); };
        bar->OnPrintSelect = [this] { fired << QStringLiteral("print"); };
        bar->OnPopupMenu = [this] { fired << QStringLiteral("popup"); };
        window.show();
        chart->updateLayout();
    }
    QStringList shown()
    {
        TBasicPopupMenu::instance().Prepare(bar);
        return dump(TBasicPopupMenu::instance());
    }
};

// The menu as the three states show it; %1 the state of the items a selection needs, %2 of
// those data needs.
QStringList expectedMenu(const QString& data, const QString& selection)
{
    const QString sel = selection, dat = data;
    return {
        "on [ ] &Точный курсор\tShift+Ctrl+Z",
        "on [ ] В&изир\tShift+Ctrl+W",
        "-",
        dat + "&Выделить все\tCtrl+A",
        dat + "В&ыделить экран\tShift+Ctrl+A",
        sel + "Сн&ять выделение\tShift+Ctrl+D",
        "-",
        sel + "&Копировать выделенный участок",
        "  " + sel + "Как &растровый рисунок\tShift+Ctrl+C",
        "  " + sel + "Как &векторный рисунок\tShift+Ctrl+X",
        "  " + sel + "Как &текстовый блок\tShift+Ctrl+T",
        dat + "К&опировать экран",
        "  " + dat + "Как &растровый рисунок\tCtrl+Alt+C",
        "  " + dat + "Как &векторный рисунок\tCtrl+Alt+X",
        "  " + dat + "Как &текстовый блок\tCtrl+Alt+T",
        sel + "&Экспорт выделенного участка",
        "  " + sel + "Как &растровый рисунок…",
        "  " + sel + "Как &векторный рисунок…",
        "  " + sel + "Как &текстовый блок…",
        dat + "Экспо&рт экрана",
        "  " + dat + "Как &растровый рисунок…",
        "  " + dat + "Как &векторный рисунок…",
        "  " + dat + "Как &текстовый блок…",
        // Adding has no handler here: hidden, with its sub-items.
        "hidden off &Добавить выделенный участок",
        "  hidden off Добавить в &отчет…\tShift+Ctrl+R",
        "  hidden off Добавить в &базу данных…\tShift+Ctrl+B",
        "  hidden off Добавить к &эталонам…\tShift+Ctrl+E",
        "-",
        sel + "&Сохранить выделенный участок…\tShift+Ctrl+S",
        sel + "&Печать выделенного участка…\tShift+Ctrl+P",
        // The setup has no handler here either.
        "hidden off &Настройка…",
    };
}

TEST_F(BarMenuFixture, MenuComparedWholeWithNoDataWithDataAndWithASelection)
{
    const QString on = QStringLiteral("on "), off = QStringLiteral("off ");
    EXPECT_EQ(shown(), expectedMenu(off, off));
    bar->SetDataPresent(true);
    EXPECT_EQ(shown(), expectedMenu(on, off));
    stx->SetSelection(true, 2, 4);
    EXPECT_EQ(shown(), expectedMenu(on, on));

    // Ticks follow the switches; the setup item shows once it has a handler, always enabled.
    bar->SetHollowCross(true);
    bar->OnSetup = [this] { fired << QStringLiteral("setup"); };
    const QStringList lines = shown();
    EXPECT_EQ(lines.front(), QStringLiteral("on [x] &Точный курсор\tShift+Ctrl+Z"));
    EXPECT_EQ(lines.back(), QStringLiteral("on &Настройка…"));
    // Items left out of VisiblePopupMenu are hidden.
    bar->SetVisiblePopupMenu(kAllPopupMenuItems & ~controlBit(pmPrintSelect));
    EXPECT_EQ(shown().at(lines.size() - 2),
              QStringLiteral("hidden off &Печать выделенного участка…\tShift+Ctrl+P"));
}

TEST_F(BarMenuFixture, ItemsRouteBackToTheBarThatOpenedItAndKeysFollowTheSameRules)
{
    bar->SetDataPresent(true);
    bar->PopupMenu(chart->mapToGlobal(QPoint(100, 100)));
    TBasicPopupMenu& menu = TBasicPopupMenu::instance();
    EXPECT_EQ(menu.bar(), bar);
    EXPECT_EQ(fired, QStringList{"popup"});
    menu.item(pmSelectAll)->trigger();
    EXPECT_TRUE(stx->HasSelection());
    EXPECT_DOUBLE_EQ(stx->SelEnd(), 10);
    menu.close();
    // Opened again, the items that need the selection are enabled.
    bar->PopupMenu(chart->mapToGlobal(QPoint(100, 100)));
    menu.subItem(pmExportScreen, 2)->trigger();
    menu.subItem(pmExportSelect, 0)->trigger();
    menu.close();

    // Keys act only while their item is offered and enabled.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(bar, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fired, (QStringList{"popup", "popup", "export 1 2", "export 0 0", "save", "print"}));
    bar->OnPrintSelect = nullptr;
    stx->Deselect();
    EXPECT_FALSE(bar->MenuCommand(pmSaveSelect));
    EXPECT_FALSE(bar->MenuCommand(pmPrintSelect));
    EXPECT_FALSE(bar->MenuCommand(pmCopySelect, 2));
    EXPECT_TRUE(bar->MenuCommand(pmCopyScreen, 2));

    // A right click in the plot opens the menu at the mouse; Ctrl+M at the chart's centre.
    fired.clear();
    QTest::mouseClick(chart, Qt::RightButton, {}, chart->plotRect().center());
    EXPECT_EQ(fired, QStringList{"popup"});
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    QTest::keyClick(bar, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(fired, (QStringList{"popup", "popup"}));
    menu.close();
}

} // namespace
} // namespace rizud
