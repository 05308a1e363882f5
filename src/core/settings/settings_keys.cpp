/*
 * Reads and writes set-valued keys as one Boolean per member, named "<key>.<member>". Also reads
 * and writes folder paths normalized to a single trailing '/'. ReadFolderKey creates the default
 * folder and falls back to it whenever the stored path is not an existing directory.
 */
#include "settings/settings_keys.h"

#include "base/program_folder.h"

#include <filesystem>
#include <system_error>

namespace rizud {
namespace {

std::string memberKey(const std::string& key, std::string_view member)
{
    std::string k = key;
    k += '.';
    k += member;
    return k;
}

} // namespace

void ReadSetKey(const IniFile& store, const std::string& section, const std::string& key,
                std::span<const std::string_view> memberNames, SetBits& set)
{
    // Capped at 64 because shifting a uint64_t by 64 or more is undefined.
    for (size_t i = 0; i < memberNames.size() && i < 64; ++i) {
        const SetBits bit = SetBits(1) << i;
        const bool member =
            store.readBool(section, memberKey(key, memberNames[i]), (set & bit) != 0);
        set = member ? (set | bit) : (set & ~bit);
    }
}

void WriteSetKey(IniFile& store, const std::string& section, const std::string& key,
                 std::span<const std::string_view> memberNames, SetBits set)
{
    for (size_t i = 0; i < memberNames.size() && i < 64; ++i)
        store.writeBool(section, memberKey(key, memberNames[i]), (set >> i) & 1);
}

std::string withTrailingSeparator(std::string folder)
{
    // Example: "data//" becomes "data/" and "data" becomes "data/"; "//" becomes "/".
    while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] == '/')
        folder.pop_back();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ReadFolderKey(const IniFile& store, const std::string& section, const std::string& key,
                          const std::string& defaultFolder)
{
    const std::string def = withTrailingSeparator(defaultFolder);
    ensureFolder(def); // a failure leaves the folder missing; the default is still returned
    const std::string stored = withTrailingSeparator(store.readString(section, key, def));
    std::error_code ec;
    // With the error_code overload, a failed check counts as not a directory. An empty stored
    // value also falls back to the default.
    if (stored.empty() || !std::filesystem::is_directory(stored, ec))
        return def;
    return stored;
}

void WriteFolderKey(IniFile& store, const std::string& section, const std::string& key,
                    const std::string& folder)
{
    store.writeString(section, key, withTrailingSeparator(folder));
}

} // namespace rizud
