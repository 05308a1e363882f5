#include "app/tool_ui_binding.h"

#include "app/menu_ex.h"
#include "charttools/tool_ui.h"
#include "osc/prompt_service.h"

#include <QMenu>
#include <QPointer>

namespace rizud {

void bindToolUi(TMenuEx* menus)
{
    ToolUi& ui = toolUi();
    ui.styleMenu = [look = QPointer<TMenuEx>(menus)](QMenu* menu) {
        if (look)
            look->styleMenu(menu);
    };
    ui.chooseColor = [](QWidget* parent, TColor initial, TColor& chosen) {
        return prompts().chooseColor(parent, initial, chosen);
    };
}

} // namespace rizud
