#pragma once
// The sensor catalog: categories holding sensors, the operations the setup dialog performs on
// it, and its file (".sns", also the ".def" restore file and the ".bak" backups).
// Every operation ignores indices outside the arrays.

#include "catalogs/catalog_io.h"
#include "catalogs/catalog_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizud {

inline constexpr uint8_t kSensorFileVersion = 2;
// A file holding more categories, or more sensors in one category, is not readable.
inline constexpr size_t kMaxCategories = 255;
inline constexpr size_t kMaxSensorsPerCategory = 255;

// The first sensor of the catalog with this identifier (whatever its visibility), or nullptr;
// an empty identifier names none.
const TSensorData* findSensorById(const TCategorys& catalog, const std::string& id);

// The smallest CategoryID not used in the catalog; 0 when all 256 are taken.
uint8_t freeCategoryId(const TCategorys& catalog);

// Add operations refuse (false) what a file could not hold, and bad indices.
bool addCategory(TCategorys& catalog);
void deleteCategory(TCategorys& catalog, int index);
void swapCategories(TCategorys& catalog, int i, int j);
void moveCategoryUp(TCategorys& catalog, int index);
void moveCategoryDown(TCategorys& catalog, int index);

bool addSensor(TCategorys& catalog, int category);
void deleteSensor(TCategorys& catalog, int category, int sensor);
void swapSensors(TCategorys& catalog, int category, int i, int j);
void moveSensorUp(TCategorys& catalog, int category, int sensor);
void moveSensorDown(TCategorys& catalog, int category, int sensor);
// Appends the sensor (same SensorID, Category set to the target's) at the end of the target
// and removes it from the source. False (nothing done) for the same category, bad indices or
// a full target.
bool moveSensorToCategory(TCategorys& catalog, int fromCategory, int sensor, int toCategory);

void deepCopy(TCategorys& target, const TCategorys& source);
void clearCatalog(TCategorys& catalog);

// Parses a catalog file held in memory; on failure the catalog is left empty.
CatalogFileResult parseSensorCatalog(const uint8_t* data, size_t size, TCategorys& catalog);
CatalogFileResult readSensorCatalog(const std::string& path, TCategorys& catalog);

// The file form of a catalog, version 2. An empty catalog gives no bytes.
std::vector<uint8_t> serializeSensorCatalog(const TCategorys& catalog);
// An empty catalog leaves an empty file and fails; a catalog over the limits is refused
// before the file is touched.
bool writeSensorCatalog(const TCategorys& catalog, const std::string& path, std::string& errorText);

} // namespace rizud
