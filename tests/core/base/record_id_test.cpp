/*
 * Tests the 32-character record identifiers: guidToHex prints the 16 GUID bytes in memory order as
 * uppercase hex, and newRecordId produces version-4 identifiers.
 */
#include "base/record_id.h"

#include <gtest/gtest.h>

#include <set>

namespace rizud {
namespace {

TEST(RecordId, BytesInMemoryOrderAsUpperCaseHex)
{
    Guid g{};
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(guidToHex(g), "00112233445566778899AABBCCDDEEFF");
}

TEST(RecordId, NewIdentifiersAreWellFormedAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = newRecordId();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(id[14], '4'); // version nibble of Data3, stored little-endian
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
} // namespace rizud
