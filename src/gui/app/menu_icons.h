#pragma once
// Small pictures of the Edit menu's copy items, drawn in code.

#include "shell/shell_panel.h"

#include <QIcon>

namespace rizud {

// 16 x 16 with a transparent background.
QIcon copySelectionIcon(CopyFormat format);

} // namespace rizud
