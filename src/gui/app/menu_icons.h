#pragma once
// Small pictures of the Edit menu's copy items, drawn in code.

#include <QIcon>

namespace rizud {

// 0 bitmap, 1 vector picture, 2 text block; 16 x 16 with a transparent background.
QIcon copySelectionIcon(int format);

} // namespace rizud
