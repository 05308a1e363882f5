/*
 * Decides and carries out what happens to an existing catalog file before a new one is written.
 * backupFileName picks the backup's name from the version last read, and rotateCatalogBackup
 * deletes the old backup and gives the catalog that name. prepareCatalogSave chooses between that
 * rotation, skipping the write, or keeping a file that failed to load under the version-0 name.
 * Each failing step leaves its message in errorText and stops.
 */
#include "catalogs/catalog_backup.h"

#include "base/text_args.h"
#include "catalogs/catalog_texts.h"

#include "catalogs/catalog_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace rizud {

std::string replaceExtension(const std::string& path, const std::string& newExtension)
{
    const size_t slash = path.find_last_of('/');
    // A dot counts only after the last slash: "cat.d/Sensors" has no extension and becomes
    // "cat.d/Sensors.bak", while "Sensors.sns" becomes "Sensors.bak".
    const size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + newExtension;
}

std::string backupFileName(const std::string& catalogPath, uint8_t lastVersion,
                           uint8_t currentVersion)
{
    if (lastVersion == currentVersion)
        return replaceExtension(catalogPath, ".bak");
    char suffix[32];
    // High nibble first, then low: version 0x12 gives "_v1.2.bak", and the longest, 0xFF, gives
    // "_v15.15.bak", well inside the buffer.
    std::snprintf(suffix, sizeof suffix, "_v%d.%d.bak", lastVersion >> 4, lastVersion & 0x0F);
    return replaceExtension(catalogPath, suffix);
}

bool rotateCatalogBackup(const std::string& catalogPath, uint8_t lastVersion,
                         uint8_t currentVersion, std::string& errorText)
{
    // No catalog file means there is nothing to back up, and the catalog will simply be created.
    if (!fileExists(catalogPath))
        return true;
    const std::string backup = backupFileName(catalogPath, lastVersion, currentVersion);
    // The old backup goes first, since a link to a name that exists fails; it is deleted even when
    // lastVersion is 0 and no new backup follows.
    if (fileExists(backup) && std::remove(backup.c_str()) != 0) {
        errorText = textArgs(catalog_text::CannotDelete, {backup, std::strerror(errno)});
        return false;
    }
    // A second name for the old file rather than a rename: the catalog stays in place until
    // its new contents have replaced it whole.
    if (lastVersion != 0 && ::link(catalogPath.c_str(), backup.c_str()) != 0 &&
        std::rename(catalogPath.c_str(), backup.c_str()) != 0) {
        // The link is tried first and the rename only when it fails, so when both fail errno holds
        // the rename's reason.
        errorText = textArgs(catalog_text::CannotRename, {catalogPath, std::strerror(errno)});
        return false;
    }
    return true;
}

CatalogSaveStep prepareCatalogSave(const std::string& catalogPath, uint8_t lastVersion,
                                   uint8_t currentVersion, bool loadFailed, bool dataReplaced,
                                   std::string& errorText)
{
    if (!loadFailed) {
        return rotateCatalogBackup(catalogPath, lastVersion, currentVersion, errorText)
                   ? CatalogSaveStep::Write
                   : CatalogSaveStep::Fail;
    }
    // The load failed and the catalog was not replaced, so the unreadable file is left as it is
    // and nothing is written.
    if (!dataReplaced)
        return CatalogSaveStep::Skip;
    if (!fileExists(catalogPath))
        return CatalogSaveStep::Write;
    // lastVersion 0 yields the "_v0.0.bak" name; only when currentVersion is also 0 does it become
    // plain ".bak".
    const std::string keep = backupFileName(catalogPath, 0, currentVersion);
    if (fileExists(keep) && std::remove(keep.c_str()) != 0) {
        errorText = textArgs(catalog_text::CannotDelete, {keep, std::strerror(errno)});
        return CatalogSaveStep::Fail;
    }
    // Same link-then-rename order as the rotation, so the damaged file keeps its own name until
    // the new contents are written.
    if (::link(catalogPath.c_str(), keep.c_str()) != 0 &&
        std::rename(catalogPath.c_str(), keep.c_str()) != 0) {
        errorText = textArgs(catalog_text::CannotRename, {catalogPath, std::strerror(errno)});
        return CatalogSaveStep::Fail;
    }
    return CatalogSaveStep::Write;
}

} // namespace rizud
