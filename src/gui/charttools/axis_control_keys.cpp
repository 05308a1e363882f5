/*
 * Defines the tool's keys in one table that pairs each shortcut with an action and an argument.
 * The same table serves dispatch, registration order and the shortcut labels of menu items.
 * KeyDown first lets Escape cancel a zoom, then looks the key up. When the basic menu is enabled,
 * each table key is handled and offered to OnShortCut, which can veto it. Basic keys stop after
 * that stage. Zero-menu items need the zero menu, and the remaining keys step the band, the zero
 * or the scale by fixed amounts.
 */
#include "charttools/axis_control_keys.h"

#include "charttools/axis_control_handles.h"
#include "charttools/axis_control_mouse.h"
#include "charttools/axis_control_tool.h"

#include <algorithm>

namespace rizud {
namespace {

constexpr TShortCut vkPgUp = 0x21;
constexpr TShortCut vkUp = 0x26;
constexpr TShortCut vkDown = 0x28;
constexpr TShortCut vkNumPlus = 0x6B;
constexpr TShortCut vkNumMinus = 0x6D;
constexpr TShortCut vkNumSlash = 0x6F;
constexpr TShortCut vkEquals = 0xBB;
constexpr TShortCut vkMinus = 0xBD;
constexpr TShortCut vkBackslash = 0xDC;
constexpr TShortCut scCtrlAlt = scCtrl | scAlt;

// Band keys move by this many percent of the plot height.
constexpr double kBandStep = 2.5;
// Neither key nor drag makes a band shorter than this.
constexpr double kMinBand = 7;
// The zero moves by a tenth of the band per key.
constexpr double kZeroStep = 0.1;
// The scale is multiplied or divided by this per key, so 1 becomes 1.5 or about 0.667.
constexpr double kScaleStep = 1.5;

using A = AxisKeyAction;

// clang-format off
const std::vector<AxisKey> kKeys = {
    {scAlt | 'M', A::BasicMenu, 0},
    {scCtrl | 'G', A::BasicItem, 0},      {scCtrl | 'T', A::BasicItem, 1},
    {scCtrlAlt | 'F', A::BasicItem, 2},   {scCtrlAlt | 'W', A::BasicItem, 3},
    {scCtrlAlt | 'I', A::BasicItem, 4},   {scCtrlAlt | 'N', A::BasicItem, 5},
    {scCtrl | 'L', A::BasicItem, 7},      {scCtrl | 'R', A::BasicItem, 8},
    {scCtrlAlt | 'S', A::BasicItem, 10},  {scCtrlAlt | 'M', A::BasicItem, 11},
    {scCtrl | vkPgUp, A::BasicItem, 13},
    {vkUp, A::MoveBand, -1},              {vkDown, A::MoveBand, 1},
    {scShift | vkUp, A::MoveStart, -1},   {scShift | vkDown, A::MoveStart, 1},
    {scCtrl | vkUp, A::MoveEnd, -1},      {scCtrl | vkDown, A::MoveEnd, 1},
    {scCtrlAlt | '1', A::Align, 5},       {scCtrlAlt | '2', A::Align, 6},
    {scCtrlAlt | '3', A::Align, 4},       {scCtrlAlt | '4', A::Align, 2},
    {scCtrlAlt | '5', A::AlignUser, 1},   {scCtrlAlt | '6', A::AlignUser, 2},
    {scAlt | vkUp, A::MoveZero, -1},      {scAlt | vkDown, A::MoveZero, 1},
    {scShift | scAlt | '0', A::ZeroItem, 4},
    {scCtrlAlt | vkUp, A::ZeroItem, 11},  {scCtrlAlt | vkDown, A::ZeroItem, 15},
    {scCtrlAlt | '0', A::ZeroItem, 13},
    {scAlt | vkNumMinus, A::ScaleOut, 0}, {scAlt | vkMinus, A::ScaleOut, 0},
    {scAlt | vkNumSlash, A::ScaleOne, 0}, {scAlt | vkBackslash, A::ScaleOne, 0},
    {scAlt | vkNumPlus, A::ScaleIn, 0},   {scAlt | vkEquals, A::ScaleIn, 0},
};
// clang-format on

TShortCut itemShortCut(AxisKeyAction action, int item)
{
    // Returns the first entry in table order. Items with no entry, such as basic item 6, give 0.
    for (const AxisKey& k : kKeys)
        if (k.action == action && k.arg == item)
            return k.shortCut;
    return 0;
}

} // namespace

const std::vector<AxisKey>& axisControlKeys()
{
    return kKeys;
}

std::vector<TShortCut> axisControlShortCuts()
{
    std::vector<TShortCut> out;
    // Keeps the table's order.
    for (const AxisKey& k : kKeys)
        out.push_back(k.shortCut);
    return out;
}

const AxisKey* findAxisKey(TShortCut shortCut)
{
    // Returns the first matching entry in table order.
    const auto it = std::find_if(kKeys.begin(), kKeys.end(),
                                 [&](const AxisKey& k) { return k.shortCut == shortCut; });
    return it == kKeys.end() ? nullptr : &*it;
}

TShortCut basicItemShortCut(int item)
{
    return itemShortCut(A::BasicItem, item);
}

TShortCut zeroItemShortCut(int item)
{
    return itemShortCut(A::ZeroItem, item);
}

void TAxisControlToolEx::KeyDown(TShortCut shortCut, bool& handled)
{
    // Escape is tried before the lookup and the enabled check. It is handled only when cancelZoom
    // returns true; otherwise it falls through to the table.
    if (shortCut == vkEscape && m_mouse->cancelZoom()) {
        handled = true;
        return;
    }
    const AxisKey* key = findAxisKey(shortCut);
    if (!m_enabled || !m_axis || !key)
        return;
    const bool basicKey = key->action == A::BasicMenu || key->action == A::BasicItem;
    // A veto from OnShortCut stops every action, including non-basic ones. Without the basic menu,
    // handled stays false even for the keys acted on further down.
    if (m_enabledBasicPM) {
        handled = true;
        bool disabled = false;
        if (OnShortCut)
            OnShortCut(this, shortCut, disabled);
        if (disabled)
            return;
        if (key->action == A::BasicItem)
            ExecuteBasicItem(key->arg * 256, false);
        else if (key->action == A::BasicMenu)
            PopupBasicMenu(axisHandleRectsOf(*this).strip.center());
    }
    if (basicKey)
        return;
    if (key->action == A::ZeroItem) {
        if (m_enabledZeroPM)
            ExecuteZeroItem(key->arg, false);
        return;
    }
    switch (key->action) {
    case A::MoveBand:
        stepBand(key->arg * kBandStep, key->arg * kBandStep);
        break;
    case A::MoveStart:
        stepBand(key->arg * kBandStep, 0);
        break;
    case A::MoveEnd:
        stepBand(0, key->arg * kBandStep);
        break;
    case A::Align:
        AlignAxes(key->arg);
        break;
    case A::AlignUser:
        emit alignUser(key->arg);
        break;
    case A::MoveZero:
        // Inverting flips the sign, so that Up always moves the ball up on screen. Not inverted,
        // shift drops by 0.1, from 0.5 to 0.4; inverted, it rises to 0.6. In both cases the ball's
        // row gets smaller.
        SetZero(m_shift + (m_inverted ? -1 : 1) * key->arg * kZeroStep, m_drift, m_scale);
        break;
    case A::ScaleOut:
        SetZero(m_shift, m_drift, m_scale * kScaleStep);
        break;
    case A::ScaleOne:
        SetZero(m_shift, m_drift, 1);
        break;
    case A::ScaleIn:
        SetZero(m_shift, m_drift, m_scale / kScaleStep);
        break;
    default:
        break;
    }
}

void TAxisControlToolEx::stepBand(double startStep, double endStep)
{
    double start = m_start;
    double end = m_end;
    // Both steps are set only by MoveBand. For example, with a band of 60..98 and a step of 2.5,
    // start = clamp(62.5, 0, 62) = 62, so the band becomes 62..100.
    if (startStep != 0 && endStep != 0) {
        // The whole band moves and stops at either edge with its height kept.
        const double height = end - start;
        start = std::clamp(start + startStep, 0.0, std::max(0.0, 100 - height));
        end = start + height;
    } else if (startStep != 0) {
        // The start moves within 0 and kMinBand above the end.
        start = std::max(0.0, std::min(start + startStep, end - kMinBand));
    } else {
        end = std::min(100.0, std::max(end + endStep, start + kMinBand));
    }
    // SetAxisPositions is called only for a non-empty band that actually changed, so a key at an
    // edge does nothing.
    if (start < end && (start != m_start || end != m_end))
        SetAxisPositions(start, end);
}

} // namespace rizud
