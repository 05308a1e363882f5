// The CSV reader: what it takes, and damaged rows refused with a message naming the line.

#include "capture_test_support.h"

#include "interop/csv_capture_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace rizud {
namespace {

using test::readTwice;

// Each case gives a text, the rate passed in (0 for none), and the expected names, rate, start
// time and first-channel values. In these cases, a zero rate makes the first column the time axis,
// which is then not a channel; a given rate keeps every column as a channel.
TEST(CsvCaptureReader, TakesHeadersTimeColumnsAndRates)
{
    struct Case {
        const char* text;
        double rate;
        std::vector<std::string> names;
        double expectRate;
        double start;
        std::vector<double> first; // first channel's values
    };
    // Example: the times -0.002, -0.001 and 0 step by 0.001, giving rate 1000 and start -0.002,
    // and a unit in parentheses is cut from the name. In the fifth case the first row is data:
    // times 0 and 0.25 give rate 4, and the value column is named by its number, 2.
    const std::vector<Case> cases = {
        {"Время (с),Канал 1 (В),L\n-0.002,1.5,0\n-0.001,2,1\n0,-3e-3,1\n",
         0,
         {"Канал 1", "L"},
         1000,
         -0.002,
         {1.5, 2, -3e-3}},
        {"; comment\ntime,a,b\n0,1,2\n0.5,3,4\n1,5,6\n", 0, {"a", "b"}, 2, 0, {1, 3, 5}},
        {"a;b\n1;2\n3;4\n", 50, {"a", "b"}, 50, 0, {1, 3}},
        {"1\t2\n3\t4\r\n\n", 10, {"1", "2"}, 10, 0, {1, 3}},
        {"0,7\n0.25,8\n", 0, {"2"}, 4, 0, {7, 8}},
        {"t,\"x, y\" (V)\n0,+1\n1,2\n", 0, {"x, y"}, 1, 0, {1, 2}},
        {"\xEF\xBB\xBFtime,a\n0,1\n1,2\n", 0, {"a"}, 1, 0, {1, 2}},
        {"\xEF\xBB\xBF"
         "a\n1\n2\n",
         5,
         {"a"},
         5,
         0,
         {1, 2}},
    };
    for (const auto& c : cases) {
        CsvCaptureReader csv;
        std::string error;
        ASSERT_TRUE(csv.openText(c.text, c.rate, error)) << c.text << error;
        std::vector<std::vector<double>> values;
        // Reads in blocks of 3, twice, so the checked values come from the second pass.
        ASSERT_TRUE(readTwice(csv, values, error)) << c.text << error;
        std::vector<std::string> names;
        for (const auto& ch : csv.channels())
            names.push_back(ch.name);
        EXPECT_EQ(names, c.names) << c.text;
        EXPECT_DOUBLE_EQ(csv.rate(), c.expectRate) << c.text;
        EXPECT_DOUBLE_EQ(csv.startTime(), c.start) << c.text;
        EXPECT_EQ(values[0], c.first) << c.text;
    }
}

TEST(CsvCaptureReader, RefusesDamagedRows)
{
    using namespace std::string_literals; // the UTF-16 texts hold zero bytes
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", "no rows"},
        {"; only a comment\n", "no rows"},
        {"t,a\n0,1\n0.1,x\n", "line 3, column 2: \"x\" is not a number"},
        {"t,a\n0,1\n0.1,\n", "is not a number"},
        {"t,a,b\n0,1,2\n0.1,1\n", "line 3 has 2 fields"},
        {"t,a\n0,1\n0.1,1,2\n", "more fields"},
        {"t,a\n0,1\n0,1\n", "does not increase"},
        {"t,a\n0,1\n1,1\n2,1\n9,1\n", "not evenly spaced"},
        {"t,a\n0,1\nnan,1\n", "does not increase"},
        {"\xFF\xFEt\0,\0a\0\n\0"s, "UTF-16"},
        {"\xFE\xFF\0t\0,\0a\0\n"s, "UTF-16"},
        {"t\0,\0a\0\n\0"s, "UTF-16"}, // without a byte order mark
    };
    for (const auto& [text, message] : cases) {
        CsvCaptureReader csv;
        std::string error;
        std::vector<std::vector<double>> values;
        // A text may be refused on opening or on reading, so both steps are chained; error then
        // holds the message of whichever one failed.
        const bool ok = csv.openText(text, 0, error) && readTwice(csv, values, error);
        EXPECT_FALSE(ok) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

TEST(CsvCaptureReader, OldMacLineEndsAreRows)
{
    CsvCaptureReader csv;
    std::string error;
    std::vector<std::vector<double>> values;
    // A lone carriage return ends a row just as a carriage return plus newline does, so this text
    // is a header and three rows.
    ASSERT_TRUE(csv.openText("t,a,b\r0,1,2\r0.5,3,4\r\n1,5,6\r", 0, error)) << error;
    ASSERT_EQ(csv.channels().size(), 2u);
    ASSERT_TRUE(readTwice(csv, values, error)) << error;
    EXPECT_EQ(values[0], (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(values[1], (std::vector<double>{2, 4, 6}));
}

TEST(CsvCaptureReader, AHeaderOfMillionsOfColumnsIsRefusedAsItIsRead)
{
    std::string header;
    // Ten million two-character fields make a 20 MB header, which must be refused at the column
    // limit kMaxCsvColumns.
    for (int i = 0; i < 10000000; ++i)
        header += "c,";
    CsvCaptureReader csv;
    std::string error;
    EXPECT_FALSE(csv.openText(header + "\n", 0, error));
    EXPECT_NE(error.find("more than " + std::to_string(kMaxCsvColumns) + " columns"),
              std::string::npos)
        << error;
    // One line without separators is bounded as well.
    CsvCaptureReader single;
    // A line one byte longer than kMaxCsvLineBytes, with no separator, must hit the line-length
    // limit instead.
    EXPECT_FALSE(single.openText(std::string(kMaxCsvLineBytes + 1, 'x') + "\n", 0, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

} // namespace
} // namespace rizud
