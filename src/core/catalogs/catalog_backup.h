#pragma once
// Backups of a catalog file before it is overwritten: the old file is kept under a name
// that tells which file version it held.

#include <cstdint>
#include <string>

namespace rizud {

// "Sensors.sns" -> "Sensors.bak" when the last file read had the current version, else
// "Sensors_v0.1.bak" from the version's high and low nibble ("_v0.0" when none was read).
std::string backupFileName(const std::string& catalogPath, uint8_t lastVersion,
                           uint8_t currentVersion);

// The file name with its extension (if any) replaced; the folder part is kept.
std::string replaceExtension(const std::string& path, const std::string& newExtension);

// Deletes an old backup and renames the catalog file to the backup name; the rename happens
// only when lastVersion is not 0 (a file was read from it). False when a step failed.
bool rotateCatalogBackup(const std::string& catalogPath, uint8_t lastVersion,
                         uint8_t currentVersion, std::string& errorText);

enum class CatalogSaveStep { Write, Skip, Fail };

// What to do before a catalog is written at shutdown. A catalog file that exists but failed
// to load is never lost: it is left alone (Skip) unless the catalog was replaced since, and
// then it is kept under the "_v0.0.bak" name before the new one is written. Otherwise the
// usual rotation runs.
CatalogSaveStep prepareCatalogSave(const std::string& catalogPath, uint8_t lastVersion,
                                   uint8_t currentVersion, bool loadFailed, bool dataReplaced,
                                   std::string& errorText);

} // namespace rizud
