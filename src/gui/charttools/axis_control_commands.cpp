// The commands behind the axis control tool's two menus and their keys.

#include "charttools/axis_control_tool.h"
#include "charttools/chart_tools.h"
#include "charttools/tool_ui.h"

#include "chart/chart_panel.h"

namespace rizud {
namespace {

using Tool = TAxisControlToolEx;

// The basic menu's show/hide items and the flag each one turns over.
struct Toggle {
    // The basic menu item number, which is the high part of the code that ExecuteBasicItem
    // receives.
    int item;
    // The visibility-set member that must be visible on a tool for the toggle to apply to it.
    TBasicMenuItem member;
    // The getter and setter pair for the flag.
    bool (Tool::*get)() const;
    void (Tool::*set)(bool);
};

// Item numbers not listed here are handled by the command switch in ExecuteBasicItem.
const Toggle kToggles[] = {
    {0, bmGrid, &Tool::VisibleGrid, &Tool::SetVisibleGrid},
    {1, bmLabel, &Tool::VisibleLabel, &Tool::SetVisibleLabel},
    {2, bmFrame, &Tool::VisibleFrame, &Tool::SetVisibleFrame},
    {3, bmViewfinder, &Tool::VisibleZoomViewfinder, &Tool::SetVisibleZoomViewfinder},
    {4, bmMarker, &Tool::VisibleMarker, &Tool::SetVisibleMarker},
    {5, bmCaption, &Tool::VisibleCaptionBox, &Tool::SetVisibleCaptionBox},
    {10, bmSignalBox, &Tool::VisibleSignalBox, &Tool::SetVisibleSignalBox},
    {11, bmMarkerBox, &Tool::VisibleMarkerBox, &Tool::SetVisibleMarkerBox},
};

// Returns nullptr for items that are not show/hide toggles.
const Toggle* toggleOf(int item)
{
    for (const Toggle& t : kToggles)
        if (t.item == item)
            return &t;
    return nullptr;
}

// The visibility-set member that governs a command.
int memberOf(int item, int sub)
{
    // Width sub-items 0..4 map to consecutive members from bmWidth1; for example, sub 2 gives
    // bmWidth1 + 2. Other items below 16 use their own number as the member. Anything else gives
    // -1, which ExecuteBasicItem ignores.
    if (item == 15 && sub >= 0 && sub < 5)
        return bmWidth1 + sub;
    if (item == 16)
        return bmColor;
    if (item == 17)
        return bmSetup;
    return item >= 0 && item < 16 ? item : -1;
}

// Drift steps of the zero menu's items 10..16 as fractions of the displayed span.
double driftStepOf(int index)
{
    // Item 13 is not listed because ExecuteZeroItem treats it as resetting the drift.
    switch (index) {
    case 10:
        return -1;
    case 11:
        return -0.5;
    case 12:
        return -0.1;
    case 14:
        return 0.1;
    case 15:
        return 0.5;
    case 16:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The calling tool comes first; with all set, the other axis control tools in the same collection
// follow. The const_cast is there because the caller modifies the tools it gets back.
std::vector<TAxisControlToolEx*> TAxisControlToolEx::actedOnTools(bool all) const
{
    std::vector<TAxisControlToolEx*> out{const_cast<TAxisControlToolEx*>(this)};
    TChartToolsEx* tools = Tools();
    if (!all || !tools)
        return out;
    for (int i = 0; i < tools->Count(); ++i) {
        auto* tool = qobject_cast<TAxisControlToolEx*>(tools->Items(i));
        if (tool && tool != this)
            out.push_back(tool);
    }
    return out;
}

// The code packs the item above the low byte and the sub-item in it; for example, 15 * 256 + 2 =
// 3842 sets series width 3.
void TAxisControlToolEx::ExecuteBasicItem(int code, bool all)
{
    const int item = code / 256;
    const int sub = code % 256;
    const int member = memberOf(item, sub);
    // The member is checked on this tool only; each other tool is filtered again inside the loop.
    if (member < 0 || !basicItemVisible(TBasicMenuItem(member)))
        return;
    AutoRepaintPause pause(Tools());
    const Toggle* toggle = toggleOf(item);
    // The new flag is computed once from this tool's state, so every affected tool ends in the
    // same state instead of each one flipping its own.
    const bool flag = toggle && !(this->*toggle->get)();
    for (TAxisControlToolEx* tool : actedOnTools(all)) {
        // Tools whose basic menu is disabled are left unchanged.
        if (!tool->m_enabledBasicPM)
            continue;
        if (toggle) {
            if (tool->basicItemVisible(toggle->member))
                (tool->*toggle->set)(flag);
            continue;
        }
        switch (item) {
        case 7:
        case 8:
            tool->SetAxisLayout(item == 7 ? alLeft : alRight);
            break;
        case 13:
            tool->AlignAxes(3);
            break;
        case 15:
            tool->SetSeriesWidth(sub + 1);
            break;
        case 16: {
            TColor chosen = tool->Color();
            // The colour dialog opens once per tool, starting from that tool's colour. If there is
            // no chooser, or the dialog returns false, the colour stays as it was.
            const auto& choose = toolUi().chooseColor;
            if (choose && choose(ParentChart(), tool->Color(), chosen))
                tool->SetColor(chosen);
            break;
        }
        case 17:
            // Emitted once for each acted-on tool.
            emit setupRequested(tool);
            break;
        default:
            break;
        }
    }
}

void TAxisControlToolEx::ExecuteZeroItem(int index, bool all)
{
    // Items 0..8 set the shift, 13 resets the drift, and 10..16 move the drift; item 9 and
    // anything outside 0..16 do nothing.
    if (index < 0 || index > 16 || index == 9)
        return;
    AutoRepaintPause pause(Tools());
    for (TAxisControlToolEx* tool : actedOnTools(all)) {
        if (!tool->m_enabledZeroPM)
            continue;
        if (index <= 8) {
            // The shift is set in tenths: index 0 gives 0.1 and index 8 gives 0.9. An inverted
            // tool reverses this, so index 0 gives 0.9.
            const double shift = (tool->m_inverted ? 9 - index : index + 1) / 10.0;
            tool->SetZero(shift, tool->m_drift, tool->m_scale);
        } else if (index == 13) {
            tool->SetZero(tool->m_shift, 0, tool->m_scale);
        } else {
            // The drift moves by a fraction of the tool's displayed span; for example, a span of
            // 200 with index 11 moves the drift by -100.
            const double span = tool->m_axisMax - tool->m_axisMin;
            tool->SetZero(tool->m_shift, tool->m_drift + span * driftStepOf(index), tool->m_scale);
        }
    }
}

} // namespace rizud
