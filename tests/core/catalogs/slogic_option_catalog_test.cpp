/*
 * Tests the slogic and option catalog files and their list operations. A slogic file holds a
 * version byte and a count, then a record block and an icon block for each slogic. An option file
 * holds a version byte and a category count, then for each category an option count, its record
 * and icon blocks and its options, plus a length-prefixed default file name. Reads fail on the
 * truncated or damaged input built here and leave the output empty.
 */
#include "base/bytes.h"
#include "catalog_test_support.h"
#include "catalogs/catalog_io.h"
#include "catalogs/option_catalog.h"
#include "catalogs/record_codec.h"
#include "catalogs/slogic_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rizud {
namespace {

using test::TempFolder;

TEST(SlogicCatalogFile, RoundTripWithCyrillicAndIcons)
{
    TempFolder dir;
    const TSlogics list = test::sampleSlogics();
    std::string error;
    ASSERT_TRUE(writeSlogicCatalog(list, dir.file("Slogics.slg"), error)) << error;
    const std::vector<uint8_t> bytes = test::readBytes(dir.file("Slogics.slg"));
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(readLE<int32_t>(&bytes[1]), 2);
    // Slogic record blocks are 412 bytes long.
    EXPECT_EQ(readLE<int32_t>(&bytes[5]), 412);

    TSlogics back;
    const CatalogFileResult r = readSlogicCatalog(dir.file("Slogics.slg"), back);
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(back, list);
}

TEST(SlogicCatalogFile, VersionOneLoadsWithPulseDetectorOff)
{
    TSlogics list = test::sampleSlogics();
    CatalogWriter out;
    out.writeByte(1);
    out.writeInt32(static_cast<int32_t>(list.size()));
    for (const TSlogicData& s : list) {
        // Records cut at SizeV1 omit PulseDetector, which then reads as off.
        out.writeRecordBlock(encodeSlogic(s).data(), catalog_layout::slogic::SizeV1);
        out.writeImageBlock(s.Image);
    }
    TSlogics back;
    const CatalogFileResult r = parseSlogicCatalog(out.bytes().data(), out.bytes().size(), back);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.version, 1);
    // Only the first sample slogic has PulseDetector set.
    list[0].PulseDetector = false;
    EXPECT_EQ(back, list);
}

TEST(SlogicCatalogFile, LimitsEmptyListAndDamage)
{
    TSlogics back;
    TSlogics many(255);
    std::vector<uint8_t> bytes = serializeSlogicCatalog(many);
    EXPECT_TRUE(parseSlogicCatalog(bytes.data(), bytes.size(), back).ok);
    many.emplace_back();
    bytes = serializeSlogicCatalog(many);
    // 256 slogics fail to parse, and addSlogic will not grow a list that is already past the cap.
    EXPECT_FALSE(parseSlogicCatalog(bytes.data(), bytes.size(), back).ok);
    EXPECT_FALSE(addSlogic(many));

    TempFolder dir;
    std::string error;
    // An empty list fails to write yet leaves a zero-length file behind.
    EXPECT_FALSE(writeSlogicCatalog({}, dir.file("e.slg"), error));
    EXPECT_EQ(std::filesystem::file_size(dir.file("e.slg")), 0u);

    const std::vector<uint8_t> good = serializeSlogicCatalog(test::sampleSlogics());
    for (size_t n = 0; n < good.size(); ++n) {
        back.assign(1, TSlogicData{});
        // Passing a shorter length over the same buffer simulates a truncated file.
        EXPECT_FALSE(parseSlogicCatalog(good.data(), n, back).ok) << "truncated at " << n;
        EXPECT_TRUE(back.empty());
    }
    // An unknown version, a negative count and a broken icon signature each make the parse fail.
    std::vector<uint8_t> bad = good;
    bad[0] = 3;
    EXPECT_FALSE(parseSlogicCatalog(bad.data(), bad.size(), back).ok);
    bad = good;
    writeLE(&bad[1], int32_t{-1});
    EXPECT_FALSE(parseSlogicCatalog(bad.data(), bad.size(), back).ok);
    bad = good;
    // 1 + 4 + 4 + 412 + 4 = 425: the version, count, record length, record and icon length.
    bad[1 + 4 + 4 + 412 + 4] = 'Z'; // the first icon's "BM"
    EXPECT_FALSE(parseSlogicCatalog(bad.data(), bad.size(), back).ok);
    EXPECT_TRUE(back.empty());
}

TEST(SlogicCatalogOperations, AddAndReorder)
{
    TSlogics list = test::sampleSlogics();
    ASSERT_TRUE(addSlogic(list));
    // A new slogic gets an ellipsis name, Range 1000, Threshold 500 and a 32-character ID.
    EXPECT_EQ(list[2].Name, "\u2026");
    EXPECT_EQ(list[2].Range, 1000);
    EXPECT_EQ(list[2].Threshold, 500);
    EXPECT_EQ(list[2].SlogicID.size(), 32u);
    moveSlogicUp(list, 2);
    EXPECT_EQ(list[1].Name, "\u2026");
    // moveSlogicDown on the last index and deleteSlogic on index 7 change nothing. Deleting index
    // 0 then leaves the new entry first.
    moveSlogicDown(list, 2);
    deleteSlogic(list, 7);
    deleteSlogic(list, 0);
    EXPECT_EQ(list[0].Name, "\u2026");
    EXPECT_EQ(list.size(), 2u);
}

TEST(OptionCatalogFile, RoundTripWithCyrillicFileNamesAndIcons)
{
    TempFolder dir;
    const OptionCatalog catalog = test::sampleOptionCatalog();
    std::string error;
    ASSERT_TRUE(writeOptionCatalog(catalog, dir.file("WorkSpace.opt"), error)) << error;
    const std::vector<uint8_t> bytes = test::readBytes(dir.file("WorkSpace.opt"));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(readLE<int32_t>(&bytes[1]), 2);
    EXPECT_EQ(readLE<int32_t>(&bytes[5]), 2);
    // The header holds the category count, the first category's option count and the length of its
    // 366-byte record block.
    EXPECT_EQ(readLE<int32_t>(&bytes[9]), 366);

    OptionCatalog back;
    const CatalogFileResult r = readOptionCatalog(dir.file("WorkSpace.opt"), back);
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(back, catalog);
}

TEST(OptionCatalogFile, EmptyCatalogRules)
{
    TempFolder dir;
    std::string error;
    // A catalog with neither categories nor a default name fails to write but leaves a zero-length
    // file.
    EXPECT_FALSE(writeOptionCatalog({}, dir.file("a.opt"), error));
    EXPECT_EQ(std::filesystem::file_size(dir.file("a.opt")), 0u);
    OptionCatalog back;
    EXPECT_FALSE(readOptionCatalog(dir.file("a.opt"), back).ok);

    // No categories but a default name: written and read back.
    OptionCatalog onlyDefault;
    onlyDefault.DefaultFileName = "Default.ini";
    ASSERT_TRUE(writeOptionCatalog(onlyDefault, dir.file("b.opt"), error));
    // The version byte, a category count of 0, the name length, and the 11 bytes of "Default.ini".
    EXPECT_EQ(std::filesystem::file_size(dir.file("b.opt")), 1u + 4 + 4 + 11);
    ASSERT_TRUE(readOptionCatalog(dir.file("b.opt"), back).ok);
    EXPECT_EQ(back, onlyDefault);
}

TEST(OptionCatalogFile, CountsThatCannotFitAreRefusedAndDamageFails)
{
    const std::vector<uint8_t> good = serializeOptionCatalog(test::sampleOptionCatalog());
    OptionCatalog back;
    for (size_t n = 0; n < good.size(); ++n) {
        // back starts filled, so each failed parse must reset it to an empty OptionCatalog.
        back = test::sampleOptionCatalog();
        EXPECT_FALSE(parseOptionCatalog(good.data(), n, back).ok) << "truncated at " << n;
        EXPECT_EQ(back, OptionCatalog{});
    }
    // Each count is tried both as the category count at offset 1 and as the first category's
    // option count at offset 5.
    const int32_t hugeCounts[] = {0x7FFFFFFF, -1, 1000};
    for (int32_t count : hugeCounts) {
        std::vector<uint8_t> bad = good;
        writeLE(&bad[1], count);
        EXPECT_FALSE(parseOptionCatalog(bad.data(), bad.size(), back).ok) << count;
        bad = good;
        writeLE(&bad[5], count);
        EXPECT_FALSE(parseOptionCatalog(bad.data(), bad.size(), back).ok) << count;
        EXPECT_EQ(back, OptionCatalog{});
    }
    std::vector<uint8_t> bad = good;
    // 13 header bytes, a 366-byte record and a 4-byte icon length reach the icon at 383, so 384 is
    // its second byte.
    bad[1 + 4 + 4 + 4 + 366 + 4 + 1] = 'Q'; // the first category icon's "BM"
    EXPECT_FALSE(parseOptionCatalog(bad.data(), bad.size(), back).ok);
}

TEST(OptionCatalogOperations, MoveSettingToAnotherCategory)
{
    OptionCatalog catalog = test::sampleOptionCatalog();
    TCtgrOptns& c = catalog.Categories;
    // Moving an option within its own category fails.
    EXPECT_FALSE(moveOptionToCategory(c, 0, 0, 0));
    // The first option moves with its file name into category 1, which had no options.
    ASSERT_TRUE(moveOptionToCategory(c, 0, 0, 1));
    EXPECT_EQ(c[0].Options.size(), 1u);
    ASSERT_EQ(c[1].Options.size(), 1u);
    EXPECT_EQ(c[1].Options[0].FileName, "Options/WorkSpace/Вторичное.ini");
    // addOptionCategory appends a visible category with an ellipsis name. addOption adds an option
    // with an empty file name, and index 3 is out of range.
    addOptionCategory(c);
    EXPECT_EQ(c[2].Name, "\u2026");
    EXPECT_TRUE(c[2].Visible);
    ASSERT_TRUE(addOption(c, 2));
    EXPECT_TRUE(c[2].Options[0].FileName.empty());
    EXPECT_FALSE(addOption(c, 3));
    // Moving the new category up puts it at index 1, and deleting index 1 removes it again.
    moveOptionCategoryUp(c, 2);
    EXPECT_EQ(c[1].Name, "\u2026");
    deleteOptionCategory(c, 1);
    EXPECT_EQ(c.size(), 2u);
}

} // namespace
} // namespace rizud
