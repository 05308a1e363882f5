/*
 * Tests the catalog boxes for sensors, slogics and option settings. Each box is pointed at a
 * folder with setFolder, then loads its catalog file there, which yields the delivered catalog
 * when the file is missing. Bindings registered with a box are restored from its setup file on
 * load. A save rewrites the catalog in the current version, writes the .def and .cfg files, and
 * makes a backup named by backupFileName. A catalog that failed to load is never overwritten until
 * new data has been set.
 */
#include "catalog_test_support.h"
#include "catalogs/catalog_backup.h"
#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/option_box.h"
#include "catalogs/option_catalog.h"
#include "catalogs/record_codec.h"
#include "catalogs/sensor_binding.h"
#include "catalogs/sensor_box.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/slogic_binding.h"
#include "catalogs/slogic_box.h"
#include "catalogs/slogic_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rizud {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

TEST(CatalogBackup, Names)
{
    struct Case {
        const char* path;
        uint8_t last, current;
        const char* expected;
    };
    const Case cases[] = {
        {"Sensors.sns", 2, 2, "Sensors.bak"},
        {"Sensors.sns", 1, 2, "Sensors_v0.1.bak"},
        {"Sensors.sns", 0, 2, "Sensors_v0.0.bak"},
        {"/a.b/WorkSpace.opt", 1, 1, "/a.b/WorkSpace.bak"},
        {"/a.b/WorkSpace.opt", 0x23, 1, "/a.b/WorkSpace_v2.3.bak"},
        {"/a.b/noext", 2, 2, "/a.b/noext.bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backupFileName(c.path, c.last, c.current), c.expected) << c.path;
}

// A sensor box over a private folder with three channel bindings.
struct SensorBoxFixture {
    TempFolder dir;
    SensorCatalogBox box;
    SensorBinding channels[3];

    SensorBoxFixture()
    {
        box.setFolder(dir.path());
        // Each channel registers with the box and so gets the next order number.
        for (SensorBinding& c : channels)
            c.setBox(&box);
    }
};

TEST(SensorCatalogBox, VersionOneCatalogIsBackedUpAndRewrittenAsVersionTwo)
{
    SensorBoxFixture f;
    TCategorys catalog = test::sampleSensorCatalog();
    CatalogWriter out; // a version-1 file: 445-byte sensor records

    out.writeByte(1);
    out.writeInt32(static_cast<int32_t>(catalog.size()));
    for (const TCategoryData& c : catalog) {
        out.writeInt32(static_cast<int32_t>(c.Sensors.size()));
        out.writeRecordBlock(encodeCategory(c));
        out.writeImageBlock(c.Image);
        for (const TSensorData& s : c.Sensors) {
            // Each sensor record is cut to the version-1 length to build the older layout.
            out.writeRecordBlock(encodeSensor(s).data(), catalog_layout::sensor::SizeV1);
            out.writeImageBlock(s.Image);
        }
    }
    test::writeBytes(f.dir.file("Sensors.sns"), out.bytes());

    f.box.load();
    EXPECT_EQ(f.box.fileVersion(), 1);
    ASSERT_EQ(f.box.data().size(), 2u);
    // XShift is absent from the shorter version-1 record, so it loads as 0.0.
    EXPECT_EQ(f.box.data()[0].Sensors[0].XShift, 0.0);
    ASSERT_TRUE(f.box.save()) << f.box.errorText();

    // The first save after a version change keeps the old file under the versioned backup name.
    EXPECT_EQ(test::readBytes(f.dir.file("Sensors_v0.1.bak")), out.bytes());
    const std::vector<uint8_t> written = test::readBytes(f.dir.file("Sensors.sns"));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], 2);
    EXPECT_TRUE(fs::exists(f.dir.file("Sensors.def")));
    EXPECT_TRUE(fs::exists(f.dir.file("Sensors.cfg")));

    // The next exit rotates the plain backup.
    SensorCatalogBox next;
    next.setFolder(f.dir.path());
    next.load();
    EXPECT_EQ(next.fileVersion(), 2);
    ASSERT_TRUE(next.save());
    EXPECT_EQ(test::readBytes(f.dir.file("Sensors.bak")), written);
    // The plain backup is rotated once per box: the second save leaves it holding the same bytes.
    EXPECT_TRUE(next.save()); // once only: the backup is not rotated again
    EXPECT_EQ(test::readBytes(f.dir.file("Sensors.bak")), written);
}

TEST(SensorCatalogBox, CatalogThatFailsToLoadIsNeverLost)
{
    SensorBoxFixture f;
    const std::vector<uint8_t> damaged = {2, 1, 0, 0, 0, 9};
    test::writeBytes(f.dir.file("Sensors.sns"), damaged);
    f.box.load();
    EXPECT_TRUE(f.box.loadFailed());
    EXPECT_TRUE(f.box.data().empty());
    // Saving after a failed load succeeds without touching the damaged file.
    EXPECT_TRUE(f.box.save());
    EXPECT_EQ(test::readBytes(f.dir.file("Sensors.sns")), damaged);

    // When the user has replaced the catalog since, the damaged file is kept aside.
    SensorCatalogBox edited;
    edited.setFolder(f.dir.path());
    edited.load();
    edited.setData(test::sampleSensorCatalog());
    ASSERT_TRUE(edited.save()) << edited.errorText();
    // A failed load counts as version 0, so the damaged bytes are kept as Sensors_v0.0.bak.
    EXPECT_EQ(test::readBytes(f.dir.file("Sensors_v0.0.bak")), damaged);
    TCategorys back;
    ASSERT_TRUE(readSensorCatalog(f.dir.file("Sensors.sns"), back).ok);
    EXPECT_EQ(back, test::sampleSensorCatalog());
}

TEST(SensorCatalogBox, MissingCatalogStartsFromTheDeliveredOne)
{
    SensorBoxFixture f;
    bool createdBeforeReading = false;
    f.box.addCreateListener([&] { createdBeforeReading = f.box.data().empty(); });
    f.box.load();
    // The create listener runs before the delivered catalog is put in place.
    EXPECT_TRUE(createdBeforeReading);
    EXPECT_EQ(f.box.fileVersion(), 0);
    EXPECT_FALSE(f.box.loadFailed());
    EXPECT_EQ(f.box.data(), defaultSensorCatalog());
    ASSERT_TRUE(f.box.save());
    TCategorys back;
    ASSERT_TRUE(readSensorCatalog(f.dir.file("Sensors.sns"), back).ok);
    EXPECT_EQ(back, defaultSensorCatalog());
    // There was no earlier file, so no backup is made.
    EXPECT_FALSE(fs::exists(f.dir.file("Sensors_v0.0.bak")));
}

TEST(SensorCatalogBox, SetupFileKeepsBindingsBetweenRuns)
{
    TempFolder dir;
    const TCategorys catalog = test::sampleSensorCatalog();
    const std::string first = catalog[0].Sensors[0].SensorID;
    {
        SensorCatalogBox box;
        box.setFolder(dir.path());
        SensorBinding a, b;
        a.setBox(&box);
        b.setBox(&box);
        // Order numbers follow registration order, starting at 1.
        EXPECT_EQ(a.order(), 1u);
        EXPECT_EQ(b.order(), 2u);
        box.load();
        box.setData(catalog);
        b.setId(first);
        CategorySet accepted = allCategories();
        accepted.reset(200);
        b.setAcceptedCategories(accepted);
        ASSERT_EQ(b.record().Name, catalog[0].Sensors[0].Name);
        ASSERT_TRUE(box.save());
    }
    // Two channels give two 69-byte entries.
    EXPECT_EQ(fs::file_size(dir.file("Sensors.cfg")), 2u * 69);

    SensorCatalogBox box;
    box.setFolder(dir.path());
    SensorBinding b, a, extra;
    // setOrder before setBox fixes the slot number, so entries are matched by that number
    // regardless of registration order.
    b.setOrder(2); // registered in another order: entries match by slot number
    b.setBox(&box);
    a.setOrder(1);
    a.setBox(&box);
    extra.setBox(&box);
    // An unset binding takes the number after the highest one in use.
    EXPECT_EQ(extra.order(), 3u);
    box.load();
    EXPECT_EQ(b.id(), first);
    EXPECT_EQ(b.record(), catalog[0].Sensors[0]);
    EXPECT_FALSE(b.acceptedCategories().test(200));
    EXPECT_TRUE(a.id().empty());
    // A slot without a saved entry accepts every category.
    EXPECT_TRUE(extra.acceptedCategories().all());
}

TEST(SlogicCatalogBox, LoadBindSaveAndBackup)
{
    TempFolder dir;
    const TSlogics list = test::sampleSlogics();
    std::string error;
    ASSERT_TRUE(writeSlogicCatalog(list, dir.file("Slogics.slg"), error));
    const std::vector<uint8_t> original = test::readBytes(dir.file("Slogics.slg"));
    test::writeBytes(dir.file("Slogics.cfg"), {});
    {
        SlogicCatalogBox box;
        box.setFolder(dir.path());
        SlogicBinding item;
        item.setBox(&box);
        item.setId(list[0].SlogicID); // stored only: the box is not loaded yet
        // Without a loaded box, the record is empty rather than looked up.
        EXPECT_TRUE(item.record().Name.empty());
        box.load();
        EXPECT_EQ(item.record(), list[0]);
        // Sample slogic 1 is hidden, so binding to it drops the identifier.
        item.setId(list[1].SlogicID); // hidden: dropped
        EXPECT_TRUE(item.id().empty());
        item.selectRecord(list[0]);
        ASSERT_TRUE(box.save());
    }
    // The file version did not change, so the backup uses the plain .bak name and holds the
    // original bytes.
    EXPECT_EQ(test::readBytes(dir.file("Slogics.bak")), original);
    // One binding gives a single 37-byte entry.
    EXPECT_EQ(fs::file_size(dir.file("Slogics.cfg")), 37u);
    EXPECT_TRUE(fs::exists(dir.file("Slogics.def")));

    SlogicCatalogBox box;
    box.setFolder(dir.path());
    SlogicBinding item;
    item.setBox(&box);
    box.load();
    EXPECT_EQ(item.id(), list[0].SlogicID);
}

TEST(OptionCatalogBox, ChoosingSettingsFiles)
{
    TempFolder dir;
    OptionCatalog catalog = test::sampleOptionCatalog();
    catalog.DefaultFileName = "missing.ini";
    fs::create_directories(dir.file("Options/WorkSpace"));
    test::writeBytes(dir.file("Options/WorkSpace/Вторичное.ini"), {'[', 'O', ']'});
    std::string error;
    ASSERT_TRUE(writeOptionCatalog(catalog, dir.file("WorkSpace.opt"), error));

    OptionCatalogBox box;
    box.setFolder(dir.path());
    box.load();
    ASSERT_EQ(box.data(), catalog);
    int changes = 0;
    box.addChangeListener([&] { ++changes; });
    EXPECT_FALSE(box.isChosen());

    // Setting (0, 0) of the sample catalog points to the file created above in Options/WorkSpace.
    ASSERT_TRUE(box.chooseSetting(0, 0));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.shown(), OptionCatalogBox::Shown::Setting);
    EXPECT_EQ(box.chosenPath(), dir.file("Options/WorkSpace/Вторичное.ini"));
    EXPECT_TRUE(box.isChosen());

    EXPECT_FALSE(box.chooseDefault());
    // The failed choice announces no change, yet the box falls back to untitled, and its error
    // text names the missing file.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.shown(), OptionCatalogBox::Shown::Untitled);
    EXPECT_FALSE(box.isChosen());
    EXPECT_NE(box.errorText().find("missing.ini"), std::string::npos);
    EXPECT_FALSE(box.chooseSetting(0, 1)); // a setting without a file

    ASSERT_TRUE(box.chooseSetting(0, 0));
    box.acceptSetup(box.data(), "/somewhere");
    // Accepting the setup dialog announces one more change.
    EXPECT_FALSE(box.isChosen()); // "OK" in the setup dialog always returns to untitled
    EXPECT_TRUE(box.chosenFileName().empty());
    EXPECT_EQ(changes, 2);

    ASSERT_TRUE(box.save());
    EXPECT_TRUE(fs::exists(dir.file("WorkSpace.bak")));
}

TEST(OptionCatalogBox, MissingCatalogStartsFromDeliveredOneAndDamagedOneIsKept)
{
    TempFolder dir;
    {
        OptionCatalogBox box;
        box.setFolder(dir.path());
        box.load();
        // The delivered catalog is loaded, and a .def file is written beside it.
        EXPECT_EQ(box.data(), defaultOptionCatalog());
        EXPECT_TRUE(fs::exists(dir.file("WorkSpace.def")));
    }
    const std::vector<uint8_t> damaged = {1, 0xFF, 0xFF, 0xFF, 0x7F};
    test::writeBytes(dir.file("WorkSpace.opt"), damaged);
    OptionCatalogBox box;
    box.setFolder(dir.path());
    box.load();
    EXPECT_TRUE(box.loadFailed());
    EXPECT_TRUE(box.save());
    // As with sensors, a catalog that failed to load is left untouched by save.
    EXPECT_EQ(test::readBytes(dir.file("WorkSpace.opt")), damaged);
}

} // namespace
} // namespace rizud
