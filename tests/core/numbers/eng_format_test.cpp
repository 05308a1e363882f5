// Engineering and degree formatting, and the grouped number pattern of the exports.

#include "numbers/eng_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

using namespace rizud;

TEST(FormatEngValue, PatternsAndPrefixes)
{
    struct Case {
        double value;
        int baseExp;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {0.00047, 0, 5, "0.470 м"}, // one step down, pattern %-5.3f
        {2500, 0, 5, "2.500 К"},    // one step up
        {350, 0, 5, "350.0 "},      // no prefix, %-5.1f
        {0.1, 0, 5, "100.0 м"},     // 0.1 itself steps down
        {0.5, 0, 5, "0.500 "},      // between 0.1 and 1000 keeps its prefix
        {-12.5, 0, 5, "-12.50 "},
        {5, 3, 5, "5.000 К"}, // the unit's own exponent
        {5, -6, 5, "5.000 мк"},
        {12345, 0, 3, "12.3450 К"}, // digits 3 pattern %-7.4f
        {3, 0, 9, "3.0 "},          // digits clamped to 7: %-3.1f
        {1.5e15, 0, 5, "1500.0 Т"}, // no prefix beyond tera
        // Rounding up into the next magnitude takes that magnitude's pattern: the number
        // keeps its five characters.
        {9.9996, 0, 5, "10.00 "},
        {-9.9996, 0, 5, "-10.00 "},
        {99.996, 0, 5, "100.0 "},
        {999.96, 0, 5, "1.000 К"},
        {9.96, 0, 7, "10  "},    // %-3.0f, padded
        {12.34, 0, -1, "12.3 "}, // rounded to one decimal, shortest form
        {12.0, 0, -1, "12 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatEngValue(c.value, c.baseExp, c.digits, 1e-15, " ", nullptr, "."),
                  c.expected)
            << c.value << " digits " << c.digits;
}

TEST(FormatEngValue, SpecialValuesSeparatorsAndPrefixOut)
{
    EXPECT_EQ(FormatEngValue(NAN, 0, 5, 1e-15, " "), "-");
    EXPECT_EQ(FormatEngValue(1e-20, 0, 5, 1e-15, " "), "0 ");
    std::string prefix = "stale";
    EXPECT_EQ(FormatEngValue(1e-20, 0, 5, 1e-15, " ", &prefix), "0");
    EXPECT_EQ(prefix, "");
    EXPECT_EQ(FormatEngValue(0.00047, 0, 5, 1e-15, " ", &prefix, "."), "0.470");
    EXPECT_EQ(prefix, "м");
    EXPECT_EQ(FormatEngValue(2500, 0, 5, 1e-15, " ", nullptr, ","), "2,500 К");
}

TEST(ScaleEng, StepsAndLimits)
{
    double v = 0.1;
    EXPECT_EQ(ScaleEng(v, 0), -1);
    EXPECT_DOUBLE_EQ(v, 100);
    v = 0;
    EXPECT_EQ(ScaleEng(v, 0), -4); // zero walks down to the last prefix
    v = 1e30;
    EXPECT_EQ(ScaleEng(v, 0), 4);
    v = 7;
    EXPECT_EQ(ScaleEng(v, -14), -4); // base exponent clamped to pico
}

TEST(FormatDegrees, Examples)
{
    struct Case {
        const char* flags;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"dm", 1.5, "1°30'"},   {"d", -0.0001, "0°"}, // below one second
        {"d", 2.5, "2°"},                             // ties round to even
        {"d", 3.5, "4°"},       {"D", 7200, "7.2К°"},
        {"D", 720, "720°"},     {"dms", -10.2525, "-10°15'09\""},
        {"ms", 0.5, "30'00\""}, {"", 12, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDegrees(c.flags, c.value, "."), c.expected) << c.flags << " " << c.value;
    EXPECT_EQ(FormatDegrees("d", NAN), "-");
    EXPECT_EQ(FormatDegrees("D", 1500, ","), "1,5К°");
}

TEST(FormatGrouped, PatternWithOptionalDecimals)
{
    const NumberSeparators dot;
    const NumberSeparators ru{",", "\u00a0"};
    EXPECT_EQ(formatGrouped(1234567.891, 0, dot), "1,234,567.891");
    EXPECT_EQ(formatGrouped(0.5, 0, dot), "0.5");
    EXPECT_EQ(formatGrouped(2.0, 0, dot), "2");
    EXPECT_EQ(formatGrouped(-0.0004, 0, dot), "0"); // no "-0"
    EXPECT_EQ(formatGrouped(-1000.25, 0, dot), "-1,000.25");
    EXPECT_EQ(formatGrouped(0.0001234, 3, dot), "0.000123");
    EXPECT_EQ(formatGrouped(1234.5, 0, ru), "1\u00a0234,5");
}

TEST(FormatNumberPattern, GroupingAndDecimalsFollowThePattern)
{
    const NumberSeparators dot;
    const NumberSeparators ru{",", "\u00a0"};
    struct Case {
        double value;
        const char* pattern;
        const NumberSeparators& seps;
        const char* expected;
    };
    const Case cases[] = {
        {1234.5678, "#,##0.###", dot, "1,234.568"},
        {1234.5678, "0.###", dot, "1234.568"},
        {1234.5678, "#,##0.###", ru, "1\u00a0234,568"},
        {-0.5, "0.00", ru, "-0,50"},
        {2, "0.0#", dot, "2.0"},
        {2.345, "0", dot, "2"},
        {-0.0001, "0.00", dot, "0.00"}, // no "-0.00"
        {1e6, "#,##0", dot, "1,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumberPattern(c.value, c.pattern, c.seps), c.expected)
            << c.value << " " << c.pattern;
}

TEST(NumberSeparators, FollowTheLocaleNamed)
{
    struct Case {
        const char* locale;
        NumberSeparators seps;
        const char* grouped; // 1500.5 in "#,##0.###"
        const char* eng;     // 2500 with an engineering prefix
    };
    const Case cases[] = {
        {"C", {".", ""}, "1500.5", "2.500 К"},
        {"POSIX", {".", ""}, "1500.5", "2.500 К"},
        {"ru_RU.UTF-8", {",", "\u202f"}, "1\u202f500,5", "2,500 К"},
    };
    std::string missing;
    for (const Case& c : cases) {
        bool known = false;
        const NumberSeparators seps = numberSeparatorsOf(c.locale, &known);
        if (!known) {
            missing += std::string(" ") + c.locale;
            continue;
        }
        EXPECT_EQ(seps.decimal, c.seps.decimal) << c.locale;
        EXPECT_EQ(seps.thousands, c.seps.thousands) << c.locale;
        EXPECT_EQ(formatGrouped(1500.5, 0, seps), c.grouped) << c.locale;
        EXPECT_EQ(FormatEngValue(2500, 0, 5, 1e-15, " ", nullptr, seps.decimal), c.eng);
    }
    bool known = true;
    const NumberSeparators none = numberSeparatorsOf("xx_NOWHERE.UTF-8", &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(none.decimal, ".");
    EXPECT_EQ(none.thousands, "");
    if (!missing.empty())
        GTEST_SKIP() << "not installed (scripts/install-deps generates it):" << missing;
}

// A GUI process runs with the user's C locale set (the toolkit does that at start); the digits
// of every format, and with them the machine-readable outputs, must not change with it.
TEST(NumberSeparators, DigitsIgnoreTheProcessLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed (scripts/install-deps generates it)";
    const NumberSeparators dot;
    const std::string eng = FormatEngValue(0.00047, 0, 5, 1e-15, " ", nullptr, ".");
    const std::string shortest = FormatEngValue(12.34, 0, -1, 1e-15, " ", nullptr, ".");
    const std::string degrees = FormatDegrees("D", 7200, ".");
    const std::string grouped = formatGrouped(1234567.891, 0, dot);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(eng, "0.470 м");
    EXPECT_EQ(shortest, "12.3 ");
    EXPECT_EQ(degrees, "7.2К°");
    EXPECT_EQ(grouped, "1,234,567.891");
}
