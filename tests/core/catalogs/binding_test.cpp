/*
 * Tests how SensorBinding ties one channel to a sensor in a SensorCatalogBox. The binding looks up
 * its identifier in the box's categories, and it re-runs that look-up after each setData or
 * setAcceptedCategories call. A dropped binding gives untitledSensor() and clears the identifier.
 * The tests also cover how setup files encode per-slot entries (order, identifier, accepted
 * category set) and how savedChannelSensors rebuilds channel sensors from a folder without writing
 * any file.
 */
#include "catalog_test_support.h"
#include "catalogs/saved_bindings.h"
#include "catalogs/sensor_binding.h"
#include "catalogs/sensor_box.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/setup_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rizud {
namespace {

// A 32-character identifier of upper-case hex digits, the full length a binding keeps.
constexpr const char* kId = "0123456789ABCDEF0123456789ABCDEF";

TSensorData sensor(const std::string& name, const std::string& id, bool visible = true)
{
    TSensorData s;
    s.Name = name;
    s.SensorID = id;
    s.Visible = visible;
    return s;
}

// A loaded box without files: categories 10 and 20, each with one sensor of identifier kId.
struct BindingFixture {
    SensorCatalogBox box;
    SensorBinding item;
    int itemChanges = 0;

    BindingFixture()
    {
        // An empty data file name lets load() finish without reading or writing any file.
        box.setDataFileName("");
        item.setBox(&box);
        box.load();
        TCategorys catalog(2);
        catalog[0].CategoryID = 10;
        catalog[0].Sensors = {sensor("first", kId), sensor("other", "X")};
        catalog[1].CategoryID = 20;
        catalog[1].Sensors = {sensor("second", kId)};
        box.setData(catalog);
        item.setId(kId);
        // The listener is added last, so the set-up above does not count as a change.
        item.addChangeListener([this] { ++itemChanges; });
    }

    // Returns a copy of the box's catalog that a test can edit and pass back to setData.
    TCategorys edited() const { return box.data(); }
};

TEST(SensorBinding, BindsTheFirstVisibleMatchInCatalogOrder)
{
    BindingFixture f;
    EXPECT_EQ(f.item.record().Name, "first");

    TCategorys c = f.edited();
    c[0].Sensors[0].Visible = false;
    f.box.setData(c);
    // With the first sensor hidden, the next match in catalog order is in category 20. The
    // identifier stays the same, because only the matched record changed.
    EXPECT_EQ(f.item.record().Name, "second");
    EXPECT_EQ(f.item.id(), kId);

    c = f.edited();
    c[0].Sensors[0].Visible = true;
    std::swap(c[0], c[1]);
    f.box.setData(c);
    // With category 20 now first, its sensor wins even though "first" is visible again.
    EXPECT_EQ(f.item.record().Name, "second");
}

TEST(SensorBinding, HiddenDeletedOrFilteredSensorIsDropped)
{
    struct Case {
        const char* what;
        void (*edit)(TCategorys&);
        bool filterBoth;
    };
    const Case cases[] = {
        {"sensors hidden",
         [](TCategorys& c) { c[0].Sensors[0].Visible = c[1].Sensors[0].Visible = false; }, false},
        {"category hidden", [](TCategorys& c) { c[0].Visible = c[1].Visible = false; }, false},
        {"sensors deleted",
         [](TCategorys& c) {
             c[0].Sensors.erase(c[0].Sensors.begin());
             c[1].Sensors.clear();
         },
         false},
        {"categories filtered", [](TCategorys&) {}, true},
    };
    for (const Case& k : cases) {
        BindingFixture f;
        ASSERT_EQ(f.item.record().Name, "first");
        if (k.filterBoth) {
            CategorySet accepted = allCategories();
            // Removing both categories that hold kId from the accepted set leaves no match at all.
            accepted.reset(10);
            accepted.reset(20);
            f.item.setAcceptedCategories(accepted);
        } else {
            TCategorys c = f.edited();
            k.edit(c);
            f.box.setData(c);
        }
        EXPECT_EQ(f.item.record(), untitledSensor()) << k.what;
        EXPECT_TRUE(f.item.id().empty()) << k.what;
        // Losing the binding is announced exactly once.
        EXPECT_EQ(f.itemChanges, 1) << k.what;

        // The binding is gone for good: showing the sensor again does not bring it back.
        f.box.setData(f.box.data());
        f.item.setAcceptedCategories(allCategories());
        EXPECT_TRUE(f.item.id().empty()) << k.what;
    }
}

TEST(SensorBinding, IdentifiersAreCutAndMatchedExactly)
{
    BindingFixture f;
    f.item.setId(std::string(kId) + "EXTRA"); // cut to 32: the same identifier
    EXPECT_EQ(f.item.record().Name, "first");
    // Cutting to 32 characters leaves the identifier unchanged, so no change is announced.
    EXPECT_EQ(f.itemChanges, 0);

    std::string lower = kId;
    // kId holds 'A' at index 10. Writing the lower-case letter there gives a different identifier,
    // because matching is case-sensitive.
    lower[10] = 'a';
    f.item.setId(lower);
    EXPECT_EQ(f.item.record(), untitledSensor());
    EXPECT_TRUE(f.item.id().empty());
    EXPECT_EQ(f.itemChanges, 1);
}

TEST(SensorBinding, ChangeAnnouncementOrderAndBoxLifetime)
{
    std::vector<std::string> log;
    auto box = std::make_unique<SensorCatalogBox>();
    box->setDataFileName("");
    SensorBinding item;
    item.untitledHint = "Нет датчика";
    item.setBox(box.get());
    // The box has not loaded yet, so the identifier is kept without a look-up.
    item.setId(kId); // not loaded yet: stored only
    EXPECT_EQ(item.id(), kId);
    box->load(); // no catalog file: nothing is bound
    EXPECT_EQ(item.hint(), "Нет датчика");

    box->addChangeListener([&] { log.push_back("box:" + item.record().Name); });
    item.addChangeListener([&] { log.push_back("item:" + item.record().Name); });
    TCategorys catalog(1);
    catalog[0].Sensors = {sensor("a", kId)};
    catalog[0].Sensors[0].Hint = "подсказка";
    item.restoreBinding(
        {item.order(), kId, allCategories()}); // as the setup file does: no look-up yet
    box->setData(catalog);
    EXPECT_TRUE(box->menuNeedsRebuild());
    // The box's listeners run before the channels bind again.
    ASSERT_EQ(log.size(), 2u);
    // The box listener runs first and sees an empty name, because the item has not rebound yet.
    EXPECT_EQ(log[0], "box:");
    EXPECT_EQ(log[1], "item:a");
    EXPECT_EQ(item.hint(), "подсказка");

    box.reset();
    // Destroying the box detaches the binding, which then gives the untitled record.
    EXPECT_EQ(item.box(), nullptr);
    EXPECT_EQ(item.record(), untitledSensor());
}

TEST(SetupFile, EntriesRoundTripAndStopAtTheFirstShortOne)
{
    std::vector<SetupEntry> entries(3);
    entries[0] = {1, kId, allCategories()};
    entries[1].order = 9;
    // Entry 1 keeps the default empty identifier and accepts only categories 0 and 255.
    entries[1].categories.reset();
    entries[1].categories.set(0);
    entries[1].categories.set(255);
    entries[2] = {4, "Ж", allCategories()};
    std::vector<uint8_t> bytes = encodeSetupEntries(entries, SetupKind::Sensor);
    // A sensor entry takes 69 bytes. Its 256-bit category set takes 32 of them, starting at byte
    // 37 of the entry.
    ASSERT_EQ(bytes.size(), 3u * 69);
    EXPECT_EQ(bytes[69 + 37], 0x01);      // bit 0 of the set
    // Bit 255 is the top bit of the set's last byte, at offset 37 + 31 = 68 of the entry.
    EXPECT_EQ(bytes[69 + 37 + 31], 0x80); // bit 255

    EXPECT_EQ(parseSetupEntries(bytes.data(), bytes.size(), SetupKind::Sensor, 9), entries);
    // The last argument caps the number of entries read: 9 allows all three, and 2 stops after
    // two.
    EXPECT_EQ(parseSetupEntries(bytes.data(), bytes.size(), SetupKind::Sensor, 2).size(), 2u);
    // Removing one byte leaves the third entry short, so parsing stops with the first two.
    EXPECT_EQ(parseSetupEntries(bytes.data(), bytes.size() - 1, SetupKind::Sensor, 9).size(), 2u);

    bytes = encodeSetupEntries(entries, SetupKind::Slogic);
    // A slogic entry takes 37 bytes, which is 69 minus the 32-byte category set.
    ASSERT_EQ(bytes.size(), 3u * 37);
    const auto logic = parseSetupEntries(bytes.data(), bytes.size(), SetupKind::Slogic, 9);
    ASSERT_EQ(logic.size(), 3u);
    EXPECT_EQ(logic[2].id, "Ж");

    test::TempFolder dir;
    std::string error;
    // Writing an empty entry list reports failure and leaves no content in the file.
    EXPECT_FALSE(writeSetupFile(dir.file("none.cfg"), {}, SetupKind::Sensor, error));
    EXPECT_TRUE(test::readBytes(dir.file("none.cfg")).empty());
}

TEST(SavedChannelSensors, BindsAsThePanelWillWithoutWritingFiles)
{
    test::TempFolder dir;
    const TCategorys catalog = test::sampleSensorCatalog();
    std::string error;
    ASSERT_TRUE(writeSensorCatalog(catalog, dir.file("Sensors.sns"), error)) << error;
    CategorySet withoutFirst = allCategories();
    withoutFirst.reset(catalog[0].CategoryID);
    const std::vector<SetupEntry> entries = {
        {1, catalog[0].Sensors[0].SensorID, allCategories()}, // bound
        {2, catalog[0].Sensors[1].SensorID, allCategories()}, // a hidden sensor
        {3, catalog[1].Sensors[0].SensorID, allCategories()}, // in a hidden category
        {5, catalog[0].Sensors[0].SensorID, withoutFirst},    // its category not accepted
        {8, "NOSUCHSENSOR", allCategories()},
    };
    ASSERT_TRUE(writeSetupFile(dir.file("Sensors.cfg"), entries, SetupKind::Sensor, error))
        << error;

    // The entry with order 1 fills channel 0. The other entries are hidden, outside an accepted
    // category or unknown, so every other channel stays untitled.
    const auto sensors = savedChannelSensors(dir.path());
    EXPECT_EQ(sensors[0], catalog[0].Sensors[0]);
    for (size_t ch = 1; ch < sensors.size(); ++ch)
        EXPECT_EQ(sensors[ch], untitledSensor()) << ch;
    // Only the two files written above: no restore file, no backup, no rewritten setup.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);

    // An empty folder: the delivered table, and nothing bound.
    test::TempFolder empty;
    for (const TSensorData& s : savedChannelSensors(empty.path()))
        EXPECT_EQ(s, untitledSensor());
    // Reading from an empty folder must not create the catalog or any other file.
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

} // namespace
} // namespace rizud
