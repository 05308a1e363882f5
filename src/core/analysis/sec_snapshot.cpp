/*
 * Turns the control panel's inputs into the fixed snapshot a run works with. parseFiringOrder
 * accepts a dash-separated permutation such as "1-3-4-2" of 4 to 12 cylinders. buildSnapshot uses
 * it, and when the text is invalid falls back first to the caller's last valid order and then to
 * 1-3-4-2, so the snapshot holds between 4 and 12 cylinders. It also clamps the advance, the
 * trigger cylinder and the channel numbers into range. SecControls' constructor seeds the per-slot
 * polarities from defaultSlotPolarity.
 */
#include "analysis/sec_snapshot.h"

#include <algorithm>
#include <cmath>

namespace rizud {

const std::vector<std::string>& predefinedFiringOrders()
{
    static const std::vector<std::string> orders = {
        "1-3-4-2",         "1-2-4-3",         "1-2-3-4",         "1-2-4-5-3",
        "1-4-2-5-3-6",     "1-4-2-6-3-5",     "1-4-3-6-2-5",     "1-5-3-6-2-4",
        "1-6-3-5-2-4",     "1-2-3-4-5-6",     "1-3-6-5-7-2-8-4", "1-5-4-2-6-3-7-8",
        "1-5-4-8-6-3-7-2", "1-8-4-3-6-5-7-2", "1-2-3-4-5-6-7-8"};
    return orders;
}

bool parseFiringOrder(const std::string& text, IgnitionType type, std::vector<int>& order)
{
    // The list accepts at most 26 characters: "1-2-...-12".
    if (text.empty() || text.size() > 26)
        return false;
    std::vector<int> pieces;
    size_t start = 0;
    while (true) {
        const size_t dash = text.find('-', start);
        // Without a further dash the rest of the text is the last piece; otherwise the piece runs
        // up to the dash, so "1--2" yields an empty piece and is rejected.
        const std::string piece =
            text.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        if (piece.empty() || piece.size() > 2 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        pieces.push_back(std::stoi(piece));
        // Checked inside the loop so parsing stops as soon as a 13th piece appears.
        if (pieces.size() > kMaxCylinders)
            return false;
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    const int count = static_cast<int>(pieces.size());
    if (count < 4)
        return false;
    // Each number must lie in 1..count and appear once, making the order a permutation: "1-3-4-2"
    // passes, while "1-3-5-2" fails because 5 > 4.
    std::array<bool, kMaxCylinders + 1> seen{};
    for (int number : pieces) {
        if (number < 1 || number > count || seen[number])
            return false;
        seen[number] = true;
    }
    // Dis needs an even cylinder count, so "1-2-4-5-3" is rejected for it.
    if (type == IgnitionType::Dis && count % 2 != 0)
        return false;
    // order is written only on success; on failure the caller's vector is left as it was.
    order = pieces;
    return true;
}

bool defaultSlotPolarity(int slot)
{
    // "+" on slots 2, 3, 5, 7, 9, 11; "-" on 0, 1, 4, 6, 8, 10.
    return slot == 2 || slot == 3 || (slot >= 5 && slot % 2 == 1);
}

SecControls::SecControls()
{
    for (int i = 0; i < kMaxCylinders; ++i)
        positive[i] = defaultSlotPolarity(i);
}

SecSnapshot buildSnapshot(const SecControls& controls, const std::vector<int>& lastValidOrder,
                          bool& orderValid)
{
    SecSnapshot s;
    s.mode = controls.mode;
    s.ignitionType = controls.ignitionType;
    // Two inputs are used only for Dis with distinct negative and positive channels.
    s.twoInputs =
        controls.ignitionType == IgnitionType::Dis && controls.chNegative != controls.chPositive;
    s.advance = std::clamp(controls.advance, 0.0, 90.0);
    std::vector<int> order;
    orderValid = parseFiringOrder(controls.orderText, controls.ignitionType, order);
    if (!orderValid)
        order = lastValidOrder;
    // lastValidOrder may itself be empty or out of range, in which case the four-cylinder default
    // is used.
    if (order.size() < 4 || order.size() > kMaxCylinders)
        order = {1, 3, 4, 2};
    s.cylinders = static_cast<uint8_t>(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        s.order[i] = static_cast<uint8_t>(order[i]);
        // Polarity is taken per order slot, not per cylinder number.
        s.polarity[i] = controls.positive[i] ? 1 : 0;
    }
    // The trigger cylinder is clamped to 1..cylinders, e.g. 9 on a four-cylinder order becomes 4;
    // currentSlot is then the slot where that cylinder fires, e.g. cylinder 4 in 1-3-4-2 gives
    // slot 2.
    s.syncCylinder = static_cast<uint8_t>(
        std::clamp(controls.cylinderTrigger, 1, static_cast<int>(s.cylinders)));
    for (int i = 0; i < s.cylinders; ++i)
        if (s.order[i] == s.syncCylinder)
            s.currentSlot = static_cast<uint8_t>(i);
    s.chNegative = static_cast<uint8_t>(std::clamp(controls.chNegative, 0, 7));
    s.chPositive = static_cast<uint8_t>(std::clamp(controls.chPositive, 0, 7));
    // The trigger channel may also be kLogicChannel (8), one above the analogue range 0..7.
    s.chTrigger = static_cast<uint8_t>(std::clamp(controls.chTrigger, 0, kLogicChannel));
    return s;
}

} // namespace rizud
