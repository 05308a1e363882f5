#pragma once
// Setup files (".cfg") keep the channels' bindings from one run to the next: per channel its
// slot number, the bound identifier as string[32] and, for sensors, the 256-bit set of
// accepted categories. No header and no count.

#include "catalogs/catalog_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

struct SetupEntry {
    uint32_t order = 0;
    std::string id;
    CategorySet categories = allCategories(); // only stored with sensor entries

    bool operator==(const SetupEntry&) const = default;
};

enum class SetupKind { Sensor, Slogic };

size_t setupEntrySize(SetupKind kind); // 69 for sensors, 37 for logic channels

std::vector<uint8_t> encodeSetupEntries(const std::vector<SetupEntry>& entries, SetupKind kind);
// Reads at most maxEntries whole entries and stops at the first incomplete one.
std::vector<SetupEntry> parseSetupEntries(const uint8_t* data, size_t size, SetupKind kind,
                                          size_t maxEntries);

// No entries: nothing is written and the result is false.
bool writeSetupFile(const std::string& path, const std::vector<SetupEntry>& entries, SetupKind kind,
                    std::string& errorText);
// False when the file cannot be read; entries holds whatever complete entries were there.
bool readSetupFile(const std::string& path, SetupKind kind, size_t maxEntries,
                   std::vector<SetupEntry>& entries);

} // namespace rizud
