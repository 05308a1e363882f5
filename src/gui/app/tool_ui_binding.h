#pragma once
// Hands the chart tools the main window's menu look and the prompt service's colour dialog.

namespace rizud {

class TMenuEx;

// The tools' menus take menus' look while it lives; colours are asked through prompts().
void bindToolUi(TMenuEx* menus);

} // namespace rizud
