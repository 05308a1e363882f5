/*
 * Fills the chart tools' shared ToolUi hooks: styleMenu gives each tool menu 24-pixel rows and
 * then the TMenuEx look, and chooseColor forwards to the prompt service's colour dialog.
 */
#include "app/tool_ui_binding.h"

#include "app/menu_ex.h"
#include "app/menu_ex_style.h"
#include "charttools/tool_ui.h"
#include "shell/prompt_service.h"

#include <QMenu>
#include <QPointer>

namespace rizud {

void bindToolUi(TMenuEx* menus)
{
    ToolUi& ui = toolUi();
    // Through the QPointer, once menus is destroyed tool menus still get the row height but no
    // look.
    ui.styleMenu = [look = QPointer<TMenuEx>(menus)](QMenu* menu) {
        // Tool menus have 24-pixel rows whatever the font.
        menu->setProperty(kMenuRowHeight, 24);
        if (look)
            look->styleMenu(menu);
    };
    ui.chooseColor = [](QWidget* parent, TColor initial, TColor& chosen) {
        return prompts().chooseColor(parent, initial, chosen);
    };
}

} // namespace rizud
