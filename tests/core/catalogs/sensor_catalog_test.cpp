/*
 * Tests the sensor catalog file format and the in-memory catalog operations. A file holds a
 * version byte and a category count. Each category then has a sensor count, a length-prefixed
 * category record block and icon block, and then a record block and icon block for each sensor.
 * Reading accepts versions 1 and 2, caps categories and sensors per category at 255, and leaves
 * the output catalog empty on each failure tested here. The operation tests cover identifier
 * choice, limits, and checks that out-of-range indices change nothing.
 */
#include "catalogs/sensor_catalog.h"

#include "base/bytes.h"
#include "catalog_test_support.h"
#include "catalogs/catalog_io.h"
#include "catalogs/record_codec.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rizud {
namespace {

using test::TempFolder;

// Parses bytes held in memory, so the file-format cases need no folder.
CatalogFileResult parse(const std::vector<uint8_t>& bytes, TCategorys& catalog)
{
    return parseSensorCatalog(bytes.data(), bytes.size(), catalog);
}

TEST(SensorCatalogFile, RoundTripKeepsCyrillicTextsIconsAndEveryField)
{
    TempFolder dir;
    const TCategorys catalog = test::sampleSensorCatalog();
    std::string error;
    ASSERT_TRUE(writeSensorCatalog(catalog, dir.file("Sensors.sns"), error)) << error;

    const std::vector<uint8_t> bytes = test::readBytes(dir.file("Sensors.sns"));
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 2);                     // version
    EXPECT_EQ(readLE<int32_t>(&bytes[1]), 2);   // categories
    EXPECT_EQ(readLE<int32_t>(&bytes[5]), 2);   // sensors of the first one
    EXPECT_EQ(readLE<int32_t>(&bytes[9]), 367); // category record block
    EXPECT_EQ(bytes[13], 8);                    // "Давление": 8 bytes in code page 1251
    EXPECT_EQ(bytes[14], 0xC4);                 // 'Д'

    // back starts non-empty, to show that reading replaces the catalog rather than appending to
    // it.
    TCategorys back{TCategoryData{}};
    const CatalogFileResult r = readSensorCatalog(dir.file("Sensors.sns"), back);
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(back, catalog);
}

// A version-1 file: 445-byte sensor records without XShift.
std::vector<uint8_t> versionOneFile(const TCategorys& catalog)
{
    // Category records are written whole; only the sensor records are cut to SizeV1.
    CatalogWriter out;
    out.writeByte(1);
    out.writeInt32(static_cast<int32_t>(catalog.size()));
    for (const TCategoryData& c : catalog) {
        out.writeInt32(static_cast<int32_t>(c.Sensors.size()));
        out.writeRecordBlock(encodeCategory(c));
        out.writeImageBlock(c.Image);
        for (const TSensorData& s : c.Sensors) {
            out.writeRecordBlock(encodeSensor(s).data(), catalog_layout::sensor::SizeV1);
            out.writeImageBlock(s.Image);
        }
    }
    return out.bytes();
}

TEST(SensorCatalogFile, VersionOneLoadsWithZeroXShift)
{
    TCategorys catalog = test::sampleSensorCatalog();
    TCategorys back;
    const CatalogFileResult r = parse(versionOneFile(catalog), back);
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.version, 1);
    // XShift does not exist in version 1, so the expected catalog has it zeroed.
    for (TCategoryData& c : catalog) {
        for (TSensorData& s : c.Sensors)
            s.XShift = 0;
    }
    EXPECT_EQ(back, catalog);
}

TEST(SensorCatalogFile, CategoryAndSensorCountLimits)
{
    TCategorys catalog(255);
    TCategorys back;
    // 255 empty categories round-trip. A 256th makes the parse fail and empties back.
    EXPECT_TRUE(parse(serializeSensorCatalog(catalog), back).ok);
    EXPECT_EQ(back.size(), 255u);

    catalog.emplace_back();
    EXPECT_FALSE(parse(serializeSensorCatalog(catalog), back).ok);
    EXPECT_TRUE(back.empty());

    TCategorys sensors(1);
    // The same cap of 255 holds for the sensors in one category.
    sensors[0].Sensors.resize(255);
    EXPECT_TRUE(parse(serializeSensorCatalog(sensors), back).ok);
    sensors[0].Sensors.emplace_back();
    EXPECT_FALSE(parse(serializeSensorCatalog(sensors), back).ok);

    // Writing refuses what could not be read back, and leaves the old file alone.
    TempFolder dir;
    test::writeBytes(dir.file("x.sns"), {1, 2, 3});
    std::string error;
    // catalog still has 256 categories at this point, so the write is refused.
    EXPECT_FALSE(writeSensorCatalog(catalog, dir.file("x.sns"), error));
    EXPECT_EQ(test::readBytes(dir.file("x.sns")).size(), 3u);
}

TEST(SensorCatalogFile, EmptyCatalogWritesZeroLengthFileThatFailsToRead)
{
    TempFolder dir;
    std::string error;
    // An empty catalog is reported as a failure, yet the file is still created at zero bytes, and
    // a zero-length file is rejected on read.
    EXPECT_FALSE(writeSensorCatalog({}, dir.file("Sensors.sns"), error));
    ASSERT_TRUE(std::filesystem::exists(dir.file("Sensors.sns")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("Sensors.sns")), 0u);
    TCategorys back(1);
    EXPECT_FALSE(readSensorCatalog(dir.file("Sensors.sns"), back).ok);
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(readSensorCatalog(dir.file("missing.sns"), back).ok);
}

TEST(SensorCatalogFile, LargerRecordBlocksAreSkippedSmallerOnesZeroFilled)
{
    TSensorData sensor = test::sampleSensorCatalog()[0].Sensors[0];
    sensor.Image.clear();
    TCategoryData category;
    category.Name = "Категория";
    category.CategoryID = 5;

    // Record blocks are read up to the known record size and any extra bytes are skipped. A
    // shorter block leaves its missing bytes zero.
    CatalogWriter out;
    out.writeByte(2);
    out.writeInt32(1);
    out.writeInt32(2);
    std::vector<uint8_t> longCategory(400, 0xEE); // 33 bytes more than a category record
    const CategoryRecordBytes cr = encodeCategory(category);
    std::copy(cr.begin(), cr.end(), longCategory.begin());
    out.writeRecordBlock(longCategory.data(), longCategory.size());
    out.writeImageBlock({});
    const SensorRecordBytes sr = encodeSensor(sensor);
    out.writeRecordBlock(sr.data(), 437); // ends inside Dimension's places: tail left zero
    out.writeImageBlock({});
    out.writeRecordBlock(sr.data(), sr.size());
    out.writeImageBlock({});

    TCategorys back;
    const CatalogFileResult r = parse(out.bytes(), back);
    ASSERT_TRUE(r.ok) << r.errorText;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Name, "Категория");
    EXPECT_EQ(back[0].CategoryID, 5);
    ASSERT_EQ(back[0].Sensors.size(), 2u);
    // Powering at 444 and XShift at 445 lie beyond the 437 bytes written, so they decode as false
    // and 0.
    EXPECT_EQ(back[0].Sensors[0].Prefix, sensor.Prefix);
    EXPECT_EQ(back[0].Sensors[0].Dimension, "бар"); // 3 bytes fit in the 4 stored places
    EXPECT_FALSE(back[0].Sensors[0].Powering);
    EXPECT_EQ(back[0].Sensors[0].XShift, 0.0);
    EXPECT_EQ(back[0].Sensors[1], sensor);
}

TEST(SensorCatalogFile, UnknownVersionFailsOnlyAtTheFirstSensor)
{
    TCategorys noSensors(2);
    std::vector<uint8_t> bytes = serializeSensorCatalog(noSensors);
    // With no sensors the version byte is never checked, so version 3 parses.
    bytes[0] = 3;
    TCategorys back;
    EXPECT_TRUE(parse(bytes, back).ok);

    bytes = serializeSensorCatalog(test::sampleSensorCatalog());
    bytes[0] = 3;
    EXPECT_FALSE(parse(bytes, back).ok);
    EXPECT_TRUE(back.empty());
}

TEST(SensorCatalogFile, DamagedFilesGiveAnEmptyCatalogAndFailure)
{
    const std::vector<uint8_t> good = serializeSensorCatalog(test::sampleSensorCatalog());
    TCategorys back;
    // Every strict prefix of a good file, the empty one included, must fail and empty back.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        back.assign(1, TCategoryData{});
        EXPECT_FALSE(parse(cut, back).ok) << "truncated at " << n;
        EXPECT_TRUE(back.empty());
    }

    struct Patch {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // Version, category count, sensor count, record length and 367 record bytes add up to 380,
    // where the first category's icon length sits.
    const size_t categoryImageLength = 1 + 4 + 4 + 4 + 367;
    const Patch patches[] = {
        {"category count far past the file", 1, 0x7FFFFFFF},
        {"negative category count", 1, -1},
        {"sensor count far past the file", 5, 0x7FFFFFFF},
        {"record length far past the file", 9, 0x7FFFFFF0},
        {"negative record length", 9, -4},
        {"image length far past the file", categoryImageLength, 0x7FFFFFFF},
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = good;
        // Each patch overwrites one 32-bit little-endian field in a copy of the good file.
        writeLE(&bad[p.offset], p.value);
        back.assign(1, TCategoryData{});
        EXPECT_FALSE(parse(bad, back).ok) << p.what;
        EXPECT_TRUE(back.empty()) << p.what;
    }

    // An image block of the right length whose bytes are not a bitmap.
    std::vector<uint8_t> bogus = good;
    // Offset 384 is the first byte of the first category's icon, just past its length field.
    bogus[categoryImageLength + 4] = 'X';
    EXPECT_FALSE(parse(bogus, back).ok);
    EXPECT_TRUE(back.empty());
}

TEST(SensorCatalogOperations, AddingRespectsLimitsAndFreeIdentifiers)
{
    TCategorys catalog;
    // New categories get an ellipsis name and the smallest free identifier.
    ASSERT_TRUE(addCategory(catalog));
    ASSERT_TRUE(addCategory(catalog));
    EXPECT_EQ(catalog[0].Name, "\u2026");
    EXPECT_EQ(catalog[0].CategoryID, 0);
    EXPECT_EQ(catalog[1].CategoryID, 1);
    // Deleting the category with ID 0 frees that ID; the remaining category keeps 1.
    deleteCategory(catalog, 0);
    ASSERT_TRUE(addCategory(catalog));
    EXPECT_EQ(catalog[1].CategoryID, 0); // the smallest free identifier

    // The sensor's Category is its category's ID, 1, not the index 0, and its SensorID is 32
    // upper-case hex digits.
    ASSERT_TRUE(addSensor(catalog, 0));
    const TSensorData& s = catalog[0].Sensors[0];
    EXPECT_EQ(s.Category, 1);
    EXPECT_EQ(s.SensorID.size(), 32u);
    EXPECT_EQ(s.SensorID.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Index 5 is out of range, so nothing is added.
    EXPECT_FALSE(addSensor(catalog, 5));

    while (catalog.size() < 255)
        ASSERT_TRUE(addCategory(catalog));
    EXPECT_FALSE(addCategory(catalog));
    EXPECT_EQ(catalog.size(), 255u);

    // 254 sensors leave room for exactly one more before the cap of 255.
    catalog[2].Sensors.resize(254);
    EXPECT_TRUE(addSensor(catalog, 2));
    EXPECT_FALSE(addSensor(catalog, 2));
    EXPECT_EQ(catalog[2].Sensors.size(), 255u);
}

TEST(SensorCatalogOperations, MovingSensorsBetweenCategories)
{
    TCategorys catalog = test::sampleSensorCatalog();
    const TCategorys before = catalog;
    // Moving to the same category, moving sensor 7 and moving to category 9 all fail and leave the
    // catalog unchanged.
    EXPECT_FALSE(moveSensorToCategory(catalog, 0, 0, 0));
    EXPECT_FALSE(moveSensorToCategory(catalog, 0, 7, 1));
    EXPECT_FALSE(moveSensorToCategory(catalog, 0, 0, 9));
    EXPECT_EQ(catalog, before);

    const std::string id = catalog[0].Sensors[0].SensorID;
    // The moved sensor goes to the end of the target category, takes its CategoryID and keeps its
    // icon.
    ASSERT_TRUE(moveSensorToCategory(catalog, 0, 0, 1));
    ASSERT_EQ(catalog[0].Sensors.size(), 1u);
    ASSERT_EQ(catalog[1].Sensors.size(), 2u);
    EXPECT_EQ(catalog[1].Sensors[1].SensorID, id);
    EXPECT_EQ(catalog[1].Sensors[1].Category, catalog[1].CategoryID);
    EXPECT_EQ(catalog[1].Sensors[1].Image, before[0].Sensors[0].Image);

    catalog[0].Sensors.resize(255);
    EXPECT_FALSE(moveSensorToCategory(catalog, 1, 0, 0)); // target full
}

TEST(SensorCatalogOperations, ReorderingAndBadIndices)
{
    TCategorys catalog = test::sampleSensorCatalog();
    const TCategorys before = catalog;
    // Each call here is an edge move or uses an out-of-range index, so none of them changes
    // anything.
    moveCategoryUp(catalog, 0);
    moveCategoryDown(catalog, 1);
    swapCategories(catalog, 0, 5);
    deleteCategory(catalog, -1);
    deleteSensor(catalog, 0, 2);
    moveSensorUp(catalog, 0, 0);
    moveSensorDown(catalog, 0, 1);
    swapSensors(catalog, 3, 0, 1);
    EXPECT_EQ(catalog, before);

    // moveCategoryDown followed by moveCategoryUp on the same pair restores the original order.
    moveCategoryDown(catalog, 0);
    EXPECT_EQ(catalog[1].Name, before[0].Name);
    moveCategoryUp(catalog, 1);
    EXPECT_EQ(catalog, before);
    moveSensorDown(catalog, 0, 0);
    EXPECT_EQ(catalog[0].Sensors[0].SensorID, before[0].Sensors[1].SensorID);
    // After the swap, deleting the first sensor brings the original first sensor back to index 0.
    deleteSensor(catalog, 0, 0);
    EXPECT_EQ(catalog[0].Sensors[0].SensorID, before[0].Sensors[0].SensorID);

    TCategorys copy;
    // deepCopy makes copy equal to before; clearCatalog then empties it.
    deepCopy(copy, before);
    EXPECT_EQ(copy, before);
    clearCatalog(copy);
    EXPECT_TRUE(copy.empty());
}

} // namespace
} // namespace rizud
