#pragma once
// The option catalog (working environments): categories of named settings files plus one
// default settings file, its operations and its file (".opt", ".def", ".bak").

#include "catalogs/catalog_io.h"
#include "catalogs/catalog_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

inline constexpr uint8_t kOptionFileVersion = 1;

void addOptionCategory(TCtgrOptns& catalog);
void deleteOptionCategory(TCtgrOptns& catalog, int index);
void swapOptionCategories(TCtgrOptns& catalog, int i, int j);
void moveOptionCategoryUp(TCtgrOptns& catalog, int index);
void moveOptionCategoryDown(TCtgrOptns& catalog, int index);

bool addOption(TCtgrOptns& catalog, int category);
void deleteOption(TCtgrOptns& catalog, int category, int option);
void swapOptions(TCtgrOptns& catalog, int category, int i, int j);
void moveOptionUp(TCtgrOptns& catalog, int category, int option);
void moveOptionDown(TCtgrOptns& catalog, int category, int option);
// Appends the setting at the end of the target category; false for the same category or
// bad indices.
bool moveOptionToCategory(TCtgrOptns& catalog, int fromCategory, int option, int toCategory);

// The format puts no bound on the counts; a count that cannot fit in the rest of the file
// is refused before anything is allocated for it.
CatalogFileResult parseOptionCatalog(const uint8_t* data, size_t size, OptionCatalog& catalog);
CatalogFileResult readOptionCatalog(const std::string& path, OptionCatalog& catalog);

// No categories and no default name give no bytes.
std::vector<uint8_t> serializeOptionCatalog(const OptionCatalog& catalog);
bool writeOptionCatalog(const OptionCatalog& catalog, const std::string& path,
                        std::string& errorText);

} // namespace rizud
