#pragma once
// What the chart tools need from the program around them and cannot reach from this layer:
// the shared menu look and the colour dialog of the prompt service. The main window fills
// these in; without it menus keep the platform look and the colour dialog answers "cancel".

#include "base/color.h"

#include <functional>

class QMenu;
class QWidget;

namespace rizud {

struct ToolUi {
    std::function<void(QMenu* menu)> styleMenu;
    // True with chosen set when the user picked a colour.
    std::function<bool(QWidget* parent, TColor initial, TColor& chosen)> chooseColor;
};

ToolUi& toolUi();

} // namespace rizud
