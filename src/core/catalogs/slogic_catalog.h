#pragma once
// The logic-channel catalog: one flat list of settings, its operations and its file
// (".slg", also the ".def" restore file and the ".bak" backups).

#include "catalogs/catalog_io.h"
#include "catalogs/catalog_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

inline constexpr uint8_t kSlogicFileVersion = 2;
inline constexpr size_t kMaxSlogics = 255;

bool addSlogic(TSlogics& list); // false when the list is full
void deleteSlogic(TSlogics& list, int index);
void swapSlogics(TSlogics& list, int i, int j);
void moveSlogicUp(TSlogics& list, int index);
void moveSlogicDown(TSlogics& list, int index);

CatalogFileResult parseSlogicCatalog(const uint8_t* data, size_t size, TSlogics& list);
CatalogFileResult readSlogicCatalog(const std::string& path, TSlogics& list);

std::vector<uint8_t> serializeSlogicCatalog(const TSlogics& list);
bool writeSlogicCatalog(const TSlogics& list, const std::string& path, std::string& errorText);

} // namespace rizud
