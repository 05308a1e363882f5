#pragma once
// The catalogs the program delivers: written as the ".def" restore files when they are
// missing, and used as the start when the catalog files themselves are missing.

#include "catalogs/catalog_records.h"

#include <string>

namespace rizud {

TCategorys defaultSensorCatalog();
TSlogics defaultSlogicCatalog();
OptionCatalog defaultOptionCatalog();

bool writeDefaultSensorCatalog(const std::string& path, std::string& errorText);
bool writeDefaultSlogicCatalog(const std::string& path, std::string& errorText);
bool writeDefaultOptionCatalog(const std::string& path, std::string& errorText);

// Writes "Sensors.def", "Slogics.def" and "WorkSpace.def" into the folder where missing.
bool writeMissingRestoreFiles(const std::string& folder, std::string& errorText);

} // namespace rizud
