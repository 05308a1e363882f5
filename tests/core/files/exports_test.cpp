// Text table, raw doubles and spreadsheet exports over an x range.

#include "base/bytes.h"
#include "files/raw_export.h"
#include "files/spreadsheet_export.h"
#include "files/text_table.h"
#include "test_files_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace rizud;
using rizud::test::TempFolder;

namespace {

// Moves the columns and labels into a PlainSeries. An empty title makes the header show the name
// instead, as Series2 does in the first table.
PlainSeries series(std::vector<double> x, std::vector<double> y, std::string title,
                   std::string name = "")
{
    PlainSeries s;
    s.x = std::move(x);
    s.y = std::move(y);
    s.title = std::move(title);
    s.name = std::move(name);
    return s;
}

// Splits an export into rows on CR LF and drops the terminators, so two rows give two strings and
// an empty text gives none. The test fails if the last row lacks its CR LF.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every row ends with CR LF";
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// The decimal mark comes first and the group separator second, so these separators write 1000.5 as
// 1,000.5.
const NumberSeparators kDotComma{".", ","};

// Drops only trailing spaces, so a check on the last column doesn't depend on how far that cell is
// padded.
std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

// Two series on different x ranges share one x column. Rows run over the union 0..4, and a series
// with no value at an x leaves a blank cell.
TEST(TextTable, CommonGridAndOverlappingSeries)
{
    const PlainSeries a = series({0, 1, 2, 3}, {10, 11, 12, 13}, "A");
    const PlainSeries b = series({2, 3, 4}, {1000.5, 21, 22}, "", "Series2");
    // Width 8 makes every cell 8 characters plus one separating space, 9 in all. The title row and
    // x = 0..4 make the six rows.
    const std::string text = BuildTextTable({&a, &b}, "Время", true, 8, true, 0, 4, kDotComma);
    const auto rows = lines(text);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "Время    A        Series2  ");
    EXPECT_EQ(rows[1], "0        10                ");
    // At x = 2 both series first have values, and b's 1000.5 shows the grouping.
    EXPECT_EQ(rtrim(rows[3]), "2        12       1,000.5");
    EXPECT_EQ(rtrim(rows[4]), "3        13       21");
    EXPECT_EQ(rows[5], "4                 22       "); // A ended: an empty cell
}

// With width 6, a long title is cut to five characters and an ellipsis, and a wide number is cut
// to six characters. A range outside the data, or no series at all, gives an empty string.
TEST(TextTable, CellsCutTitlesEllipsisAndRangeOutside)
{
    const PlainSeries a = series({0, 1}, {123456789, 1}, "Очень длинное название");
    const auto rows = lines(BuildTextTable({&a}, "x", true, 6, false, 0, 1, kDotComma));
    ASSERT_EQ(rows.size(), 3u);
    // The cut counts characters, not UTF-8 bytes: five Cyrillic letters and the ellipsis fill the
    // 6-wide cell.
    EXPECT_EQ(rows[0], "Очень… ");
    // 123456789 is grouped to 123,456,789 first, and its first six characters are kept, with no
    // rounding.
    EXPECT_EQ(rows[1], "123,45 "); // a value is cut to the width
    EXPECT_EQ(BuildTextTable({&a}, "x", true, 6, false, 5, 9), "");
    EXPECT_EQ(BuildTextTable({}, "x", true, 6, false, 0, 1), "");
}

// With false in the third argument no title row is written, so the table's 100000 rows are exactly
// the 100000 samples.
TEST(TextTable, FineStepsGetMoreDecimalsAndCeilingStopsTheTable)
{
    std::vector<double> x, y;
    for (int i = 0; i < 100000; ++i) {
        x.push_back(i * 1e-6);
        y.push_back(i);
    }
    const PlainSeries a = series(x, y, "A");
    const auto rows = lines(BuildTextTable({&a}, "t", false, 24, true, 0, 1, kDotComma));
    ASSERT_EQ(rows.size(), 100000u);
    EXPECT_EQ(rtrim(rows[1].substr(0, 24)), "0.000001"); // 1e-6 steps: 6 decimals

    // The cut table must stay within 256 KiB yet come within 64 KiB plus 100 bytes of it. It stops
    // near the ceiling, not far before it.
    const size_t ceiling = 256 * 1024;
    const std::string cut = BuildTextTable({&a}, "t", false, 24, true, 0, 1, {}, ceiling);
    EXPECT_LE(cut.size(), ceiling);
    EXPECT_GT(cut.size(), ceiling - 64 * 1024 - 100);
    EXPECT_EQ(cut.substr(cut.size() - 2), "\r\n"); // ends on a whole row
}

// The header's Cyrillic title is written one byte per letter in code page 1251. A path inside a
// missing folder makes the save fail.
TEST(TextTable, SavedInCodePage1251)
{
    TempFolder dir;
    const PlainSeries a = series({0, 1}, {1, 2}, "Канал");
    std::string error;
    ASSERT_TRUE(SaveTextTable(dir.path("t.txt"), {&a}, "Время", 24, true, true, 0, 1, error));
    const auto bytes = rizud::test::readAll(dir.path("t.txt"));
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 0xC2); // "В" in code page 1251
    // The save returns false and puts the failing path into the error text.
    EXPECT_FALSE(
        SaveTextTable(dir.path("no/such/dir.txt"), {&a}, "t", 24, true, true, 0, 1, error));
    EXPECT_NE(error.find("no/such/dir.txt"), std::string::npos);
}

TEST(TextTable, LocaleSeparatorsAndTheCodePage)
{
    TempFolder dir;
    const PlainSeries a = series({0, 0.5}, {1500.5, -2}, "U");
    // The decimal mark is a comma and the group separator is the narrow no-break space.
    const NumberSeparators ru{",", "\u202f"}; // ru_RU groups with a narrow no-break space
    const auto rows = lines(BuildTextTable({&a}, "t", false, 10, true, 0, 1, ru));
    ASSERT_EQ(rows.size(), 2u);
    // The x cell is width 10 plus one separating space, 11 characters: "0" and ten spaces, or
    // "0,5" and eight.
    const std::string pad(9, ' ');
    // 1500.5 becomes 1, a narrow space, 500,5: the thousands are grouped and the decimal mark is a
    // comma.
    EXPECT_EQ(rtrim(rows[0]), "0 " + pad + "1\u202f500,5");
    EXPECT_EQ(rtrim(rows[1]), "0,5" + pad.substr(2) + " -2");

    // Code page 1251 has no narrow space: the file groups with its no-break space 0xA0.
    std::string error;
    // With false in the sixth argument the file starts at the first data row. Its first 18 bytes
    // are then 11 of x cell, the 1, the single byte 0xA0 and 500,5.
    ASSERT_TRUE(SaveTextTable(dir.path("t.txt"), {&a}, "t", 10, true, false, 0, 1, error, ru));
    const auto bytes = rizud::test::readAll(dir.path("t.txt"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, 18), "0 " + pad +
                                      "1\xA0"
                                      "500,5");
}

// Each series and the x column go to their own file of little-endian doubles. Each file is named
// by appending an underscore and the title to the stem, with the slash in A/B turned into an
// underscore.
TEST(RawSeries, FilesPerSeriesWithoutEndValue)
{
    TempFolder dir;
    const PlainSeries a = series({0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, "A/B");
    const PlainSeries b = series({0, 1, 2, 3, 4}, {20, 21, 22, 23, 24}, "", "S2");
    std::string error;
    ASSERT_TRUE(SaveRawSeries(dir.path("out.dbl"), {&a, &b}, "Время", true, 1, 3, error));
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"out_A_B.dbl", "out_S2.dbl", "out_Время.dbl"}));
    const auto y = rizud::test::readAll(dir.path("out_A_B.dbl"));
    ASSERT_EQ(y.size(), 2 * sizeof(double)); // indices 1 and 2, not the end index 3
    EXPECT_EQ(readLE<double>(y.data()), 11);
    EXPECT_EQ(readLE<double>(y.data() + 8), 12);
    // The x column gets its own file under the x title, holding x[1] = 1 and x[2] = 2.
    const auto x = rizud::test::readAll(dir.path("out_Время.dbl"));
    ASSERT_EQ(x.size(), 16u);
    EXPECT_EQ(readLE<double>(x.data()), 1);
    // Without a dot in the last path component, the suffix goes after the whole path; the dot in
    // folder a.b is not taken for an extension.
    EXPECT_EQ(rawSeriesFileName("/a.b/file", "x"), "/a.b/file_x");
}

TEST(RawSeries, RepeatedTitlesNeverShareAFile)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> titleAndName;
        std::vector<std::string> expected; // suffixes, in series order
    };
    const std::string v = "Вторичное напряжение";
    // Each case pairs (title, name) per series with the suffixes expected. Titles shared by
    // several series gain _name, and so does a title equal to the x title. An empty title takes
    // the name. A suffix that still collides gains _2, and without names repeats are numbered from
    // 1. For example, A/Ch1, A/Ch2 and A_Ch1/Ch3 give A_Ch1, A_Ch2 and A_Ch1_2.
    const Case cases[] = {
        {{{v, "Ch1"}, {v, "Ch2"}, {"Синхро", "ChL"}}, {v + "_Ch1", v + "_Ch2", "Синхро"}},
        {{{"Время", "Ch1"}, {"U", "Ch2"}}, {"Время_Ch1", "U"}},  // the x title
        {{{"", "Ch1"}, {"Ch1", "Ch2"}}, {"Ch1_Ch1", "Ch1_Ch2"}}, // name as title
        {{{"A", "Ch1"}, {"A", "Ch2"}, {"A_Ch1", "Ch3"}}, {"A_Ch1", "A_Ch2", "A_Ch1_2"}},
        {{{"A", ""}, {"A", ""}}, {"A_1", "A_2"}},                   // no component names
        {{{"A/B", "Ch1"}, {"A_B", "Ch2"}}, {"A_B_Ch1", "A_B_Ch2"}}, // equal once made safe
    };
    for (const Case& c : cases) {
        std::vector<PlainSeries> owned;
        for (const auto& [title, name] : c.titleAndName)
            owned.push_back(series({0, 1, 2}, {1, 2, 3}, title, name));
        SeriesList list;
        for (const PlainSeries& s : owned)
            list.push_back(&s);
        // The suffixes are computed apart from any writing, and the save below must name its files
        // with the same ones.
        EXPECT_EQ(rawSeriesSuffixes(list, "Время", true), c.expected) << c.expected.front();

        TempFolder dir;
        std::string error;
        std::vector<RawSeriesFile> written;
        // With the written list requested, entry 0 is the x file with a null series, and the
        // series follow in list order.
        ASSERT_TRUE(SaveRawSeries(dir.path("r.dbl"), list, "Время", true, 0, 2, error, &written))
            << error;
        ASSERT_EQ(written.size(), owned.size() + 1);
        EXPECT_EQ(dir.names().size(), written.size()) << "one file per column";
        EXPECT_EQ(written[0].series, nullptr);
        EXPECT_EQ(written[0].path, dir.path("r_Время.dbl"));
        for (size_t i = 0; i < owned.size(); ++i) {
            EXPECT_EQ(written[i + 1].series, &owned[i]);
            EXPECT_EQ(written[i + 1].path, dir.path("r_" + c.expected[i] + ".dbl"));
        }
    }
}

// Two series titled U, and one titled like the x column, must each land in a file of its own with
// its own values.
TEST(RawSeries, EachFileHoldsItsOwnSeries)
{
    TempFolder dir;
    const PlainSeries a = series({0, 1, 2}, {1, 1, 1}, "U", "Ch1");
    const PlainSeries b = series({0, 1, 2}, {2, 2, 2}, "U", "Ch2");
    const PlainSeries t = series({0, 1, 2}, {3, 3, 3}, "Время", "Ch3");
    std::string error;
    ASSERT_TRUE(SaveRawSeries(dir.path("o.dbl"), {&a, &b, &t}, "Время", true, 0, 2, error));
    // File name and expected first value. The x file starts at x[0] = 0 while o_Время_Ch3 starts
    // with t's 3, so the x column and the same-titled series aren't mixed up.
    const std::pair<const char*, double> files[] = {
        {"o_U_Ch1.dbl", 1}, {"o_U_Ch2.dbl", 2}, {"o_Время_Ch3.dbl", 3}, {"o_Время.dbl", 0}};
    for (const auto& [name, first] : files) {
        const auto bytes = rizud::test::readAll(dir.path(name));
        ASSERT_EQ(bytes.size(), 2 * sizeof(double)) << name;
        EXPECT_EQ(readLE<double>(bytes.data()), first) << name;
    }
}

namespace {

// One record of the spreadsheet file: its 16-bit type and its payload without the 4-byte header.
struct BiffRecord {
    uint16_t type;
    std::vector<uint8_t> data;
};

// Walks records laid out as a little-endian 16-bit type, a 16-bit payload length and the payload.
// The test fails unless the last record ends exactly at the end of the bytes.
std::vector<BiffRecord> parseBiff(const std::vector<uint8_t>& bytes)
{
    std::vector<BiffRecord> out;
    size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        BiffRecord r;
        r.type = readLE<uint16_t>(&bytes[pos]);
        const uint16_t len = readLE<uint16_t>(&bytes[pos + 2]);
        EXPECT_LE(pos + 4 + len, bytes.size());
        r.data.assign(bytes.begin() + long(pos + 4), bytes.begin() + long(pos + 4 + len));
        out.push_back(std::move(r));
        pos += 4 + len;
    }
    EXPECT_EQ(pos, bytes.size());
    return out;
}

} // namespace

TEST(Spreadsheet, RecordsInOrder)
{
    TempFolder dir;
    const PlainSeries a = series({0, 0.5, 1}, {1, 2, 3}, "U1");
    std::string error;
    ASSERT_TRUE(SaveSpreadsheet(dir.path("s.xls"), {&a}, "Время", true, 0, 1, error));
    const auto recs = parseBiff(rizud::test::readAll(dir.path("s.xls")));
    // Two leading records, one title cell per column, six number cells for three rows by two
    // columns, and one closing record.
    ASSERT_EQ(recs.size(), 2u + 2u + 6u + 1u);
    EXPECT_EQ(recs[0].type, 0x0809);
    EXPECT_EQ(recs[0].data, (std::vector<uint8_t>{0, 0, 0x10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(recs[1].type, 0x0200);
    // Bytes 2 and 3 hold the row count, read the same way in the long-series test: 4, the title
    // row and three values.
    EXPECT_EQ(recs[1].data, (std::vector<uint8_t>{0, 0, 4, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(recs[2].type, 0x0204);
    EXPECT_EQ(recs[2].data.size(), 8u + 5u); // "Время" is 5 bytes in code page 1251
    EXPECT_EQ(recs[2].data[8], 0xC2);
    EXPECT_EQ(recs[4].type, 0x0203); // x column first: row 1, column 0
    EXPECT_EQ(recs[4].data.size(), 14u);
    // A number cell holds the row at byte 0, the column at byte 2 and the double at byte 6.
    // recs[5] is row 2, and recs[6] carries x = 1.0 in row 3.
    EXPECT_EQ(readLE<uint16_t>(&recs[5].data[0]), 2);
    EXPECT_EQ(readLE<double>(&recs[6].data[6]), 1.0);
    EXPECT_EQ(readLE<uint16_t>(&recs[7].data[2]), 1); // then the series in column 1
    EXPECT_EQ(readLE<double>(&recs[9].data[6]), 3.0);
    EXPECT_EQ(recs.back().type, 0x000A);
    EXPECT_TRUE(recs.back().data.empty());
}

// A column stops at 65534 values. With false in the fourth argument only the series' column is
// written, so every number cell counted is a y value, and the last is y[65533] = 131066.
TEST(Spreadsheet, LongSeriesCutTo65534Values)
{
    TempFolder dir;
    std::vector<double> x(100000), y(100000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = double(i) * 2;
    }
    const PlainSeries a = series(x, y, "A");
    std::string error;
    ASSERT_TRUE(SaveSpreadsheet(dir.path("s.xls"), {&a}, "t", false, 0, 99999, error));
    const auto recs = parseBiff(rizud::test::readAll(dir.path("s.xls")));
    size_t numbers = 0;
    double last = 0;
    for (const auto& r : recs)
        if (r.type == 0x0203) {
            ++numbers;
            last = readLE<double>(&r.data[6]);
        }
    EXPECT_EQ(numbers, 65534u);
    EXPECT_EQ(last, 65533.0 * 2);
    EXPECT_EQ(readLE<uint16_t>(&recs[1].data[2]), 65535); // rows incl. the title row
}
