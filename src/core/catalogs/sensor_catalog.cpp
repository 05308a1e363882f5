/*
 * Edits, parses and writes the sensor catalog: categories with a one-byte CategoryID, an icon and
 * their sensors. Counts are bounded by kMaxCategories and kMaxSensorsPerCategory when adding,
 * moving, parsing and writing. The file holds a version byte and a category count. Each category
 * then holds its sensor count, its record and its icon, followed by each sensor's record and icon.
 * Version-1 sensor records are shorter and carry no XShift. Any parse failure clears the catalog.
 */
#include "catalogs/sensor_catalog.h"

#include "base/text_args.h"
#include "catalogs/catalog_texts.h"

#include "catalogs/catalog_io.h"
#include "catalogs/list_ops.h"
#include "catalogs/record_codec.h"

#include <array>

namespace rizud {

namespace L = catalog_layout;

// Searches every category and ignores the Visible flags, unlike SensorCatalogBox::findSensor; the
// first match in catalog order wins.
const TSensorData* findSensorById(const TCategorys& catalog, const std::string& id)
{
    if (id.empty())
        return nullptr;
    for (const TCategoryData& category : catalog)
        for (const TSensorData& sensor : category.Sensors)
            if (sensor.SensorID == id)
                return &sensor;
    return nullptr;
}

// Marks each CategoryID in use and returns the lowest unused one. Example: IDs {0, 1, 3} give 2.
// When all 256 values are in use, the result is 0.
uint8_t freeCategoryId(const TCategorys& catalog)
{
    std::array<bool, 256> used{};
    for (const TCategoryData& c : catalog)
        used[c.CategoryID] = true;
    for (size_t id = 0; id < used.size(); ++id) {
        if (!used[id])
            return static_cast<uint8_t>(id);
    }
    return 0;
}

bool addCategory(TCategorys& catalog)
{
    // At the limit, nothing is added and the result is false.
    if (catalog.size() >= kMaxCategories)
        return false;
    catalog.push_back(newCategory(freeCategoryId(catalog)));
    return true;
}

void deleteCategory(TCategorys& catalog, int index)
{
    list_ops::erase(catalog, index);
}

void swapCategories(TCategorys& catalog, int i, int j)
{
    list_ops::swap(catalog, i, j);
}

void moveCategoryUp(TCategorys& catalog, int index)
{
    list_ops::moveUp(catalog, index);
}

void moveCategoryDown(TCategorys& catalog, int index)
{
    list_ops::moveDown(catalog, index);
}

bool addSensor(TCategorys& catalog, int category)
{
    if (!list_ops::valid(catalog, category))
        return false;
    TCategoryData& c = catalog[static_cast<size_t>(category)];
    if (c.Sensors.size() >= kMaxSensorsPerCategory)
        return false;
    // The new sensor gets its category's CategoryID, so its Category field matches the category
    // that holds it.
    c.Sensors.push_back(newSensor(c.CategoryID));
    return true;
}

void deleteSensor(TCategorys& catalog, int category, int sensor)
{
    if (list_ops::valid(catalog, category))
        list_ops::erase(catalog[static_cast<size_t>(category)].Sensors, sensor);
}

void swapSensors(TCategorys& catalog, int category, int i, int j)
{
    if (list_ops::valid(catalog, category))
        list_ops::swap(catalog[static_cast<size_t>(category)].Sensors, i, j);
}

void moveSensorUp(TCategorys& catalog, int category, int sensor)
{
    if (list_ops::valid(catalog, category))
        list_ops::moveUp(catalog[static_cast<size_t>(category)].Sensors, sensor);
}

void moveSensorDown(TCategorys& catalog, int category, int sensor)
{
    if (list_ops::valid(catalog, category))
        list_ops::moveDown(catalog[static_cast<size_t>(category)].Sensors, sensor);
}

// Also refused when the target category is already full. The moved sensor's Category is rewritten
// to the target's CategoryID so it matches its new category.
bool moveSensorToCategory(TCategorys& catalog, int fromCategory, int sensor, int toCategory)
{
    if (fromCategory == toCategory || !list_ops::valid(catalog, fromCategory) ||
        !list_ops::valid(catalog, toCategory))
        return false;
    TSensors& from = catalog[static_cast<size_t>(fromCategory)].Sensors;
    TCategoryData& to = catalog[static_cast<size_t>(toCategory)];
    if (!list_ops::valid(from, sensor) || to.Sensors.size() >= kMaxSensorsPerCategory)
        return false;
    TSensorData moved = std::move(from[static_cast<size_t>(sensor)]);
    from.erase(from.begin() + sensor);
    moved.Category = to.CategoryID;
    to.Sensors.push_back(std::move(moved));
    return true;
}

// Copying a catalog onto itself does nothing.
void deepCopy(TCategorys& target, const TCategorys& source)
{
    // Icons are held by value, so a copy never shares a bitmap with its source.
    if (&target != &source)
        target = source;
}

void clearCatalog(TCategorys& catalog)
{
    catalog.clear();
}

namespace {

// Clears the catalog so a failed parse keeps none of the partly read categories, and returns a
// result that carries only the text.
CatalogFileResult failed(TCategorys& catalog, std::string text)
{
    catalog.clear();
    CatalogFileResult r;
    r.errorText = std::move(text);
    return r;
}

} // namespace

CatalogFileResult parseSensorCatalog(const uint8_t* data, size_t size, TCategorys& catalog)
{
    catalog.clear();
    CatalogReader in(data, size);
    uint8_t version = 0;
    int32_t categoryCount = 0;
    if (!in.readByte(version) || !in.readInt32(categoryCount))
        return failed(catalog, catalog_text::SensorFileShort);
    // The signed count is compared as unsigned, so -1 becomes 4294967295 and is refused along with
    // any count above kMaxCategories.
    if (static_cast<uint32_t>(categoryCount) > kMaxCategories)
        return failed(catalog, catalog_text::SensorTooManyCategories);

    // Every category is created up front; the check above bounds how many there can be.
    catalog.resize(static_cast<size_t>(categoryCount));
    for (TCategoryData& category : catalog) {
        int32_t sensorCount = 0;
        CategoryRecordBytes record;
        if (!in.readInt32(sensorCount) || !in.readRecordBlock(record, L::category::Size) ||
            !in.readImageBlock(category.Image))
            return failed(catalog, catalog_text::SensorBadCategory);
        decodeCategory(record, category);
        // The sensor count is checked only after the category record has been read and decoded.
        if (static_cast<uint32_t>(sensorCount) > kMaxSensorsPerCategory)
            return failed(catalog, catalog_text::SensorTooManySensors);
        // The version is checked only when there are sensors to read, so a file whose categories
        // are all empty loads with any version byte. Example: version 7 with zero sensors per
        // category passes.
        if (sensorCount > 0 && version != 1 && version != 2)
            return failed(catalog, catalog_text::SensorUnknownVersion);
        // Version-1 sensor blocks are read as SizeV1 (445 bytes) and every other version as Size
        // (453 bytes).
        const size_t expected = version == 1 ? L::sensor::SizeV1 : L::sensor::Size;
        category.Sensors.resize(static_cast<size_t>(sensorCount));
        for (TSensorData& sensor : category.Sensors) {
            SensorRecordBytes sensorRecord;
            if (!in.readRecordBlock(sensorRecord, expected) || !in.readImageBlock(sensor.Image))
                return failed(catalog, catalog_text::SensorBadRecord);
            decodeSensor(sensorRecord, sensor);
        }
    }
    CatalogFileResult r;
    r.ok = true;
    r.version = version;
    return r;
}

// readWholeFile's error text is passed through as it is; a parse error gets the path appended on a
// new line in double quotes.
CatalogFileResult readSensorCatalog(const std::string& path, TCategorys& catalog)
{
    catalog.clear();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error))
        return failed(catalog, error);
    CatalogFileResult r = parseSensorCatalog(bytes.data(), bytes.size(), catalog);
    if (!r.ok)
        r.errorText += "\r\n\"" + path + "\"";
    return r;
}

std::vector<uint8_t> serializeSensorCatalog(const TCategorys& catalog)
{
    // An empty catalog gives zero bytes, not a header with a zero count.
    if (catalog.empty())
        return {};
    CatalogWriter out;
    // The current version byte is always written, and every sensor record is full Size.
    out.writeByte(kSensorFileVersion);
    out.writeInt32(static_cast<int32_t>(catalog.size()));
    for (const TCategoryData& category : catalog) {
        out.writeInt32(static_cast<int32_t>(category.Sensors.size()));
        out.writeRecordBlock(encodeCategory(category));
        out.writeImageBlock(category.Image);
        for (const TSensorData& sensor : category.Sensors) {
            out.writeRecordBlock(encodeSensor(sensor));
            out.writeImageBlock(sensor.Image);
        }
    }
    return out.bytes();
}

bool writeSensorCatalog(const TCategorys& catalog, const std::string& path, std::string& errorText)
{
    // The limits are checked before anything is written, so an oversized catalog leaves the file
    // as it was.
    bool tooLarge = catalog.size() > kMaxCategories;
    for (const TCategoryData& category : catalog)
        tooLarge = tooLarge || category.Sensors.size() > kMaxSensorsPerCategory;
    if (tooLarge) {
        errorText = catalog_text::SensorCatalogTooLarge;
        return false;
    }
    if (!writeWholeFile(path, serializeSensorCatalog(catalog), errorText))
        return false;
    // An empty catalog still writes a zero-byte file, then returns false with the path filled into
    // SensorCatalogEmpty.
    if (catalog.empty()) {
        errorText = textArgs(catalog_text::SensorCatalogEmpty, {path});
        return false;
    }
    return true;
}

} // namespace rizud
