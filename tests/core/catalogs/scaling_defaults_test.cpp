/*
 * Covers the sensor scaling helpers, the built-in default catalogs and the bitmap header check.
 * sensorScale reduces a linear record to units = c × volts + d, and falls back to c = 1, d = 0
 * when no finite gain can be formed. The default-catalog tests check rules that every built-in
 * record must keep, and check that the restore files are written and read back equal to the
 * defaults. The bitmap test damages one header field at a time.
 */
#include "catalog_test_support.h"
#include "catalogs/bmp_image.h"
#include "catalogs/channel_conversion.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/option_catalog.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/sensor_scaling.h"
#include "catalogs/slogic_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace rizud {
namespace {

// A linear record with only the four limits set; every other field keeps its default.
TSensorData linear(double minIn, double maxIn, double minOut, double maxOut)
{
    TSensorData s;
    s.Conversion = 1;
    s.MinIn = minIn;
    s.MaxIn = maxIn;
    s.MinOut = minOut;
    s.MaxOut = maxOut;
    return s;
}

TEST(SensorScaling, GainOffsetAndInverse)
{
    const SensorScale vacuum = sensorScale(linear(-1, 1, 0.5, 4.5));
    // c = (1 − (−1)) / (4.5 − 0.5) = 0.5 units per volt, and d = −1 − 0.5 × 0.5 = −1.25.
    EXPECT_DOUBLE_EQ(vacuum.c, 0.5);
    EXPECT_DOUBLE_EQ(vacuum.d, -1.25);
    EXPECT_DOUBLE_EQ(vacuum.toUnits(0.5), -1);
    EXPECT_DOUBLE_EQ(vacuum.toUnits(4.5), 1);
    // levelToVolts inverts the scale: (0 + 1.25) / 0.5 = 2.5 V. deltaToVolts gives a width, so
    // −0.5 units comes back as 1 V.
    EXPECT_DOUBLE_EQ(vacuum.levelToVolts(0), 2.5);
    EXPECT_DOUBLE_EQ(vacuum.deltaToVolts(-0.5), 1);

    double offset = -2.0;
    double gain = 0.001;
    // Folding applies the scale to a calibration pair: offset becomes c × offset + d, and gain
    // becomes c × gain.
    vacuum.fold(offset, gain);
    EXPECT_DOUBLE_EQ(offset, 0.5 * -2.0 - 1.25);
    EXPECT_DOUBLE_EQ(gain, 0.0005);

    // Limiting records and degenerate linear ones show volts instead of dividing by zero.
    TSensorData limiting = linear(-1, 1, 0.5, 4.5);
    limiting.Conversion = 0;
    // A limiting record, equal outputs, equal inputs and an infinite limit all fall back to volts.
    const TSensorData degenerate[] = {limiting, linear(-1, 1, 2, 2), linear(3, 3, 0, 5),
                                      linear(0, std::numeric_limits<double>::infinity(), 0, 5)};
    for (const TSensorData& s : degenerate) {
        const SensorScale scale = sensorScale(s);
        EXPECT_EQ(scale.c, 1.0);
        EXPECT_EQ(scale.d, 0.0);
    }
}

TEST(SensorScaling, EdgeReversalFollowsTheSignOfTheGain)
{
    // The edge reverses when exactly one of the input range and the output range falls.
    EXPECT_FALSE(sensorReversesEdge(linear(0, 10, 0, 5)));
    EXPECT_TRUE(sensorReversesEdge(linear(0, 10, 5, 0)));
    EXPECT_TRUE(sensorReversesEdge(linear(10, 0, 0, 5)));
    EXPECT_FALSE(sensorReversesEdge(linear(10, 0, 5, 0)));
}

TEST(SensorScaling, UnitTextAndAxisLimits)
{
    const struct {
        int32_t prefix;
        const char* expected;
    } cases[] = {{-12, "пВ"}, {-9, "нВ"}, {-6, "мкВ"}, {-3, "мВ"}, {0, "В"},
                 {3, "КВ"},   {6, "МВ"},  {9, "ГВ"},   {12, "ТВ"}, {5, "В"}};
    // Multiples of three from −12 to 12 get their prefix letter. Any other value, such as 5, gives
    // the bare unit.
    for (const auto& c : cases) {
        TSensorData s;
        s.Prefix = c.prefix;
        s.Dimension = "В";
        EXPECT_EQ(unitText(s), c.expected) << c.prefix;
    }
    // A reversed input range is reordered into its minimum and maximum.
    const AxisLimits reversed = sensorAxisLimits(linear(35, -5, 0, 1));
    EXPECT_EQ(reversed.minimum, -5);
    EXPECT_EQ(reversed.maximum, 35);
    const AxisLimits untitled = sensorAxisLimits(untitledSensor());
    EXPECT_EQ(untitled.minimum, -1000);
    EXPECT_EQ(untitled.maximum, 1000);
}

TEST(DefaultCatalogs, AreValidWithinLimitsAndHaveUniqueIdentifiers)
{
    const TCategorys sensors = defaultSensorCatalog();
    ASSERT_FALSE(sensors.empty());
    // A single set holds both sensor and slogic identifiers, so identifiers must be unique across
    // the two catalogs.
    std::set<std::string> ids;
    std::set<int> categoryIds;
    for (const TCategoryData& c : sensors) {
        EXPECT_TRUE(isBmpFile(c.Image)) << c.Name;
        EXPECT_TRUE(categoryIds.insert(c.CategoryID).second) << c.Name;
        for (const TSensorData& s : c.Sensors) {
            EXPECT_TRUE(isBmpFile(s.Image)) << s.Name;
            EXPECT_EQ(s.Category, c.CategoryID) << s.Name;
            EXPECT_EQ(s.SensorID.size(), 32u) << s.Name;
            EXPECT_TRUE(ids.insert(s.SensorID).second) << s.Name;
            // 200 bytes allows a Name of 100 places filled with two-byte characters.
            EXPECT_LE(s.Name.size(), 2u * 100) << s.Name;
            // Only records marked linear must have a usable linear conversion.
            if (s.Conversion == 1) {
                EXPECT_TRUE(hasLinearConversion(s)) << s.Name;
            }
        }
    }
    for (const TSlogicData& s : defaultSlogicCatalog()) {
        EXPECT_TRUE(isBmpFile(s.Image)) << s.Name;
        EXPECT_TRUE(ids.insert(s.SlogicID).second) << s.Name;
        // A slogic's threshold must lie within ±Range.
        EXPECT_LE(std::fabs(s.Threshold), s.Range) << s.Name;
    }
    const OptionCatalog options = defaultOptionCatalog();
    EXPECT_FALSE(options.DefaultFileName.empty());
    // Every option file name must start with Options/WorkSpace/.
    for (const TCtgrOptnData& c : options.Categories) {
        for (const TOptionData& o : c.Options)
            EXPECT_EQ(o.FileName.rfind("Options/WorkSpace/", 0), 0u) << o.Name;
    }
}

TEST(DefaultCatalogs, HighVoltagePickupReadsItsOwnVolts)
{
    // The analysis' default spark levels (0.5..2) are in the pickup's output volts; a pickup
    // shown in kilovolts would put a 10 kV spark at 10 000 base units, far above them.
    const TCategorys catalog = defaultSensorCatalog();
    // The pickup is looked up in the default catalog by its fixed identifier.
    const TSensorData* pickup = findSensorById(catalog, "BD19A90F641843CC8CC6CF26CFF84CAB");
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->Prefix, 0);
    EXPECT_EQ(unitText(*pickup), "В");
    const ChannelConversion conversion = ChannelConversion::of(*pickup);
    EXPECT_DOUBLE_EQ(conversion.toUnits(1.0), 1.0); // 1 V at the input (10 kV on the lead)
}

TEST(DefaultCatalogs, RestoreFilesAreWrittenWhenMissingAndReadBack)
{
    test::TempFolder dir;
    // A one-byte Slogics.def already exists, so only the other restore files should be written.
    test::writeBytes(dir.file("Slogics.def"), {9}); // present files are left alone
    std::string error;
    ASSERT_TRUE(writeMissingRestoreFiles(dir.path(), error)) << error;
    EXPECT_EQ(test::readBytes(dir.file("Slogics.def")), std::vector<uint8_t>{9});

    TCategorys sensors;
    // Sensors.def and WorkSpace.def go through the normal catalog readers and must equal the
    // in-memory defaults.
    ASSERT_TRUE(readSensorCatalog(dir.file("Sensors.def"), sensors).ok);
    EXPECT_EQ(sensors, defaultSensorCatalog());
    OptionCatalog options;
    ASSERT_TRUE(readOptionCatalog(dir.file("WorkSpace.def"), options).ok);
    EXPECT_EQ(options, defaultOptionCatalog());
}

TEST(BmpImage, AcceptsBitmapsAndRejectsDamagedHeaders)
{
    const TBitmapBytes good = test::smallIcon(0x102030);
    EXPECT_TRUE(isBmpFile(good));
    // A 14-byte file header, a 40-byte info header, and two rows of 3 pixels × 3 bytes = 9, each
    // padded to 12.
    EXPECT_EQ(good.size(), 14u + 40 + 2 * 12);
    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Damage cases[] = {
        {"signature", 1, 'X'},  {"info header size", 14, 41}, {"zero width", 18, 0},
        {"planes", 26, 2},      {"bit count", 28, 7},         {"pixel offset", 10, 0xFF},
        {"compression", 30, 9},
    };
    // Each row breaks one field in a fresh copy of the good bitmap, so each failure comes from
    // that field alone.
    for (const Damage& d : cases) {
        TBitmapBytes bad = good;
        bad[d.offset] = d.value;
        EXPECT_FALSE(isBmpFile(bad)) << d.what;
    }
    // A buffer one byte short of the pixel data fails, as does one shorter than the headers.
    EXPECT_FALSE(isBmpFile(good.data(), good.size() - 1)); // pixels cut short
    EXPECT_FALSE(isBmpFile(good.data(), 20));
}

} // namespace
} // namespace rizud
