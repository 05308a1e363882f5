#pragma once
// What the control panel describes: ignition system, connection, mode; and the snapshot a
// run copies from it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

enum class SecMode : uint8_t { General = 0, SingleCylinder = 1, Sequential = 2 };
enum class IgnitionType : uint8_t { Classic = 0, Dis = 1, Individual = 2 };

inline constexpr int kMaxCylinders = 12;
inline constexpr int kLogicChannel = 8;

// The predefined entries of the firing-order list.
const std::vector<std::string>& predefinedFiringOrders();

// Parses "1-3-4-2"; false when the text is not a valid order for the ignition type.
bool parseFiringOrder(const std::string& text, IgnitionType type, std::vector<int>& order);

// Initial polarity of an order slot: true = "+" (positive input).
bool defaultSlotPolarity(int slot);

// The control panel's inputs, as the window or the command line sets them.
struct SecControls {
    SecMode mode = SecMode::General;
    IgnitionType ignitionType = IgnitionType::Classic;
    std::string orderText = "1-3-4-2";
    double advance = 0.0;
    std::array<bool, kMaxCylinders> positive{}; // per order slot, true = "+"
    int chNegative = 0;
    int chPositive = 1;
    int chTrigger = kLogicChannel;
    int cylinderTrigger = 1;

    SecControls();
};

// The first group of the run record: the settings a run works with.
struct SecSnapshot {
    SecMode mode = SecMode::General;
    IgnitionType ignitionType = IgnitionType::Classic;
    bool twoInputs = false;
    double advance = 0.0;
    uint8_t cylinders = 4;
    uint8_t currentSlot = 0;
    uint8_t syncCylinder = 1;
    std::array<uint8_t, kMaxCylinders> order{};
    std::array<uint8_t, kMaxCylinders> polarity{}; // 1 = positive input
    uint8_t chNegative = 0;
    uint8_t chPositive = 1;
    uint8_t chTrigger = kLogicChannel;
};

// Builds the snapshot; an invalid order keeps lastValidOrder. orderValid tells which.
SecSnapshot buildSnapshot(const SecControls& controls, const std::vector<int>& lastValidOrder,
                          bool& orderValid);

} // namespace rizud
