#include "base/text_args.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

struct ArgsCase {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* expected;
};

TEST(TextArgs, FillsPlacesLikeQtMultiArg)
{
    const ArgsCase cases[] = {
        {"file %1\r\n%2", {"a.qx", "denied"}, "file a.qx\r\ndenied"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1 and again %1", {"x"}, "x and again x"},
        // Inserted text is never searched for places, even when it holds one.
        {"%1 / %2", {"100%2", "b"}, "100%2 / b"},
        {"%10|%1", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten|1"},
        // Places without an argument, a lone percent sign and %0 stay as written.
        {"%1 %3", {"a"}, "a %3"},
        {"50% of %1%", {"it"}, "50% of it%"},
        {"%0%1", {"z"}, "%0z"},
        {"", {"unused"}, ""},
    };
    for (const ArgsCase& c : cases)
        EXPECT_EQ(textArgs(c.pattern, c.args), c.expected) << c.pattern;
}

} // namespace
} // namespace rizud
