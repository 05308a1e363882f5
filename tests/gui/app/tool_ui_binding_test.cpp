/*
 * Checks that bindToolUi makes the shared axis popup menu and its width submenu borrow the style
 * of a TMenuEx window's menu bar, with 24-pixel rows. It also checks that the colour item asks for
 * a colour through the installed PromptService. ColourPrompts records the colour it was offered
 * and answers a fixed one. Once the TMenuEx is destroyed, the menu must give up the borrowed
 * style, and toolUi is reset to an empty ToolUi for the tests that follow.
 */
#include "app/menu_ex.h"
#include "app/tool_ui_binding.h"
#include "chart/chart_panel.h"
#include "charttools/axis_control_menus.h"
#include "charttools/axis_control_tool.h"
#include "charttools/tool_ui.h"
#include "shell/prompt_service.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

#include <memory>

namespace rizud {
namespace {

class ColourPrompts : public PromptService {
public:
    // Installing itself in the constructor and removing itself in the destructor keeps the global
    // prompt hook from pointing at this object after the test ends.
    ColourPrompts() { setPrompts(this); }
    ~ColourPrompts() override { setPrompts(nullptr); }
    void showError(QWidget*, const QString&, const QString&) override {}
    bool chooseColor(QWidget*, TColor initial, TColor& chosen) override
    {
        offered = initial;
        chosen = rgbColor(10, 20, 30);
        return true;
    }
    TColor offered = 0;
};

TEST(ToolUiBinding, AxisMenusTakeTheMenuLookAndAskColoursThroughThePromptService)
{
    auto window = std::make_unique<QMainWindow>();
    window->menuBar()->addMenu(QStringLiteral("A"));
    auto menuEx = std::make_unique<TMenuEx>(window.get());
    menuEx->setEnabled(true);
    bindToolUi(menuEx.get());

    ChartPanel chart;
    TAxisControlToolEx tool;
    tool.SetParentChart(&chart);
    tool.BindAxis(chart.addCustomAxis());
    tool.SetColor(rgbColor(0, 128, 0));
    ColourPrompts prompts;

    auto& menu = axistool::TBasicPopupMenu::instance();
    EXPECT_EQ(menu.style(), window->menuBar()->style());
    EXPECT_EQ(menu.widthMenu()->style(), window->menuBar()->style());
    menu.adjustSize();
    EXPECT_EQ(menu.actionGeometry(menu.item(0)).height(), 24);
    EXPECT_EQ(menu.actionGeometry(menu.item(13)).height(), 24);
    menu.Prepare(&tool);
    menu.item(16)->trigger();
    EXPECT_EQ(prompts.offered, rgbColor(0, 128, 0));
    EXPECT_EQ(tool.Color(), rgbColor(10, 20, 30));

    // The shared menu outlives the look it borrowed and must not keep it.
    const QStyle* borrowed = menu.style();
    menuEx.reset();
    EXPECT_NE(menu.style(), borrowed);
    toolUi() = ToolUi{};
}

} // namespace
} // namespace rizud
