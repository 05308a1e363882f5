#pragma once
// The axis control tool's keyboard: which keys it answers and what each one does.

#include "chart/chart_events.h"

#include <vector>

namespace rizud {

enum class AxisKeyAction : uint8_t {
    BasicMenu, // open the basic menu
    BasicItem, // run basic-menu item arg
    ZeroItem,  // run zero-menu item arg
    MoveBand,  // arg -1 up, +1 down
    MoveStart, // arg -1 up, +1 down
    MoveEnd,   // arg -1 up, +1 down
    Align,     // AlignAxes(arg)
    AlignUser, // the owner's arrangement arg
    MoveZero,  // arg -1 up, +1 down
    ScaleOut,
    ScaleOne,
    ScaleIn,
};

struct AxisKey {
    TShortCut shortCut;
    AxisKeyAction action;
    int arg;
};

// The keys in the order the tool registers them.
const std::vector<AxisKey>& axisControlKeys();
std::vector<TShortCut> axisControlShortCuts();
// The entry of a key, or none.
const AxisKey* findAxisKey(TShortCut shortCut);
// The key that runs a basic-menu item or a zero-menu item (0 when none does).
TShortCut basicItemShortCut(int item);
TShortCut zeroItemShortCut(int item);

} // namespace rizud
