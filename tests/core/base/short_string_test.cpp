/*
 * Tests the length-prefixed fixed fields: byte 0 holds the length and the text follows as
 * single-byte code-page characters, zero-filled up to the capacity. Reading clamps the length to
 * the field.
 */
#include "base/short_string.h"

#include <gtest/gtest.h>

#include <array>

namespace rizud {
namespace {

TEST(ShortString, WritesLengthCodePageBytesAndZeroFill)
{
    std::array<uint8_t, 11> field;
    // The 0xAA filler makes any byte the writer skipped visible instead of zero by chance.
    field.fill(0xAA);
    writeShortString(field.data(), 10, "Ток");
    EXPECT_EQ(field[0], 3);
    EXPECT_EQ(field[1], 0xD2);
    EXPECT_EQ(field[2], 0xEE);
    EXPECT_EQ(field[3], 0xEA);
    for (size_t i = 4; i < field.size(); ++i)
        EXPECT_EQ(field[i], 0) << i;
    EXPECT_EQ(readShortString(field.data(), 10), "Ток");
}

TEST(ShortString, LongTextIsCutAndDamagedLengthIsClamped)
{
    std::array<uint8_t, 5> field{};
    // Seven letters do not fit a capacity of 4, so only the first four are stored.
    writeShortString(field.data(), 4, "абвгдеж");
    EXPECT_EQ(field[0], 4);
    EXPECT_EQ(readShortString(field.data(), 4), "абвг");

    field[0] = 200; // longer than the field: must not read past it
    EXPECT_EQ(readShortString(field.data(), 4), "абвг");
}

} // namespace
} // namespace rizud
