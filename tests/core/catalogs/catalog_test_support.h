#pragma once
// Shared helpers of the catalog tests: a private folder per test and small sample catalogs.

#include "catalogs/catalog_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud::test {

// A fresh folder below RIZUD_TEST_TMP (or the system temporary folder), removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; } // ends with '/'
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A tiny valid 24-bit bitmap of the given colour.
TBitmapBytes smallIcon(uint32_t rgb);

// Two categories with Cyrillic names, icons on some records and every field set.
TCategorys sampleSensorCatalog();
TSlogics sampleSlogics();
OptionCatalog sampleOptionCatalog();

} // namespace rizud::test
