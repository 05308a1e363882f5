#pragma once
// The 24-pixel pictures of the navigation bar's context menu, drawn by the program.

#include "navbar/scroll_control_bar.h"

#include <QIcon>

namespace rizud::navbar {

// The picture of an item, or of its sub-item 0..2 (-1: the item itself).
QIcon barMenuImage(TPopupMenuItem item, int sub = -1);

} // namespace rizud::navbar
