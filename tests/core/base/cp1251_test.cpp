#include "base/cp1251.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace rizud {
namespace {

// glibc's own CP1251 table is an independent reference for every assigned byte.
std::string iconvToUtf8(const std::string& in)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(in.size() * 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<size_t>(-1));
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(Cp1251, EveryAssignedByteMatchesTheReferenceTableAndRoundTrips)
{
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98)
            continue; // unassigned in the code page
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = cp1251ToUtf8(one);
        EXPECT_EQ(utf8, iconvToUtf8(one)) << "byte " << b;
        EXPECT_EQ(utf8ToCp1251(utf8), one) << "byte " << b;
    }
}

TEST(Cp1251, UnassignedByteStillRoundTrips)
{
    const std::string one(1, '\x98');
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(one)), one);
}

TEST(Cp1251, CyrillicTextConverts)
{
    EXPECT_EQ(utf8ToCp1251("Осциллограф"), "\xCE\xF1\xF6\xE8\xEB\xEB\xEE\xE3\xF0\xE0\xF4");
    EXPECT_EQ(cp1251ToUtf8("\xB8\xA8\xB9"), "ёЁ№");
}

TEST(Cp1251, UnmappableAndMalformedInputBecomesQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"a\xE4\xB8\xADz", "a?z"}, // CJK character
        {"\xF0\x9F\x98\x80", "?"}, // emoji, four-byte form
        {"a\xC3", "a?"},           // cut-off sequence
        {"\xFF\xFE", "??"},        // invalid lead bytes
        {"\xD0\x41", "?A"},        // lead byte followed by ASCII
        {"\xC3\xA9", "?"},         // é is not in the code page
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToCp1251(c.utf8), c.expected) << c.utf8;
}

} // namespace
} // namespace rizud
