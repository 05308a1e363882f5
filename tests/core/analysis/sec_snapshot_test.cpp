// Firing orders and the run snapshot built from the controls.

#include "analysis/sec_snapshot.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(FiringOrder, ParsingRules)
{
    struct Case {
        const char* text;
        IgnitionType type;
        bool valid;
    };
    // The rows show that DIS needs an even count and the numbers must be exactly 1..n, with no
    // duplicate and no gap. Three cylinders are too few and thirteen too many. Empty fields,
    // trailing dashes and letters are all rejected.
    const Case cases[] = {
        {"1-3-4-2", IgnitionType::Classic, true},
        {"1-3-4-2", IgnitionType::Dis, true},
        {"1-3-4-2", IgnitionType::Individual, true},
        {"1-2-4-5-3", IgnitionType::Classic, true},
        {"1-2-4-5-3", IgnitionType::Dis, false}, // odd count
        {"1-2-2-4", IgnitionType::Classic, false},
        {"1-2-3-5", IgnitionType::Classic, false},
        {"1-2-3", IgnitionType::Classic, false},
        {"1-2-3-4-5-6-7-8-9-10-11-12", IgnitionType::Dis, true},
        {"1-2-3-4-5-6-7-8-9-10-11-12-13", IgnitionType::Classic, false},
        {"1--3-4-2", IgnitionType::Classic, false},
        {"1-3-4-", IgnitionType::Classic, false},
        {"1-3-x-2", IgnitionType::Classic, false},
        {"", IgnitionType::Classic, false},
    };
    for (const Case& c : cases) {
        // Seeded with {9} so that any write on failure shows up.
        std::vector<int> order{9};
        EXPECT_EQ(parseFiringOrder(c.text, c.type, order), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(order, std::vector<int>{9}) << "an invalid order must not change the result";
        }
    }
    // Every predefined order must parse, here as Classic.
    for (const auto& text : predefinedFiringOrders()) {
        std::vector<int> order;
        EXPECT_TRUE(parseFiringOrder(text, IgnitionType::Classic, order)) << text;
    }
}

TEST(FiringOrder, SnapshotKeepsLastValidOrderAndClamps)
{
    SecControls c;
    c.ignitionType = IgnitionType::Dis;
    c.orderText = "1-5-3-6-2-4";
    c.cylinderTrigger = 3;
    c.advance = 120;
    bool valid = false;
    // Trigger cylinder 3 sits at index 2 of 1-5-3-6-2-4. An advance of 120 comes out as 90.
    SecSnapshot s = buildSnapshot(c, {1, 3, 4, 2}, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(s.cylinders, 6);
    EXPECT_EQ(s.currentSlot, 2); // cylinder 3 is third in the order
    EXPECT_DOUBLE_EQ(s.advance, 90.0);
    EXPECT_TRUE(s.twoInputs);
    // Initial polarity: "-" "-" "+" "+" "-" "+"
    const uint8_t expected[6] = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.polarity[i], expected[i]) << i;

    c.orderText = "1-2-4-5-3"; // odd: invalid for DIS
    c.cylinderTrigger = 9;
    // The invalid order falls back to the given {1, 3, 4, 2}. The out-of-range trigger 9 comes out
    // as 4, the fallback's cylinder count.
    s = buildSnapshot(c, {1, 3, 4, 2}, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(s.cylinders, 4);
    EXPECT_EQ(s.syncCylinder, 4);

    // Even with DIS, both inputs on one channel clear twoInputs.
    c.chPositive = c.chNegative; // one channel: no second input
    s = buildSnapshot(c, {1, 3, 4, 2}, valid);
    EXPECT_FALSE(s.twoInputs);
}

} // namespace
} // namespace rizud
