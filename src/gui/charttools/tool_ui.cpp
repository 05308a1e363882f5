/*
 * Holds the single process-wide ToolUi, created on first use.
 */
#include "charttools/tool_ui.h"

namespace rizud {

ToolUi& toolUi()
{
    static ToolUi ui;
    return ui;
}

} // namespace rizud
