#pragma once
// Key conventions shared by every window that keeps settings: set-valued keys (one Boolean
// key per enumeration member) and folder keys (full paths with a trailing separator).

#include "base/ini_file.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rizud {

// A set over an enumeration of at most 64 members; bit n is member n.
using SetBits = uint64_t;

// "<key>.<member>" for each member, in member order. A member whose key is missing keeps its
// current membership.
void ReadSetKey(const IniFile& store, const std::string& section, const std::string& key,
                std::span<const std::string_view> memberNames, SetBits& set);
void WriteSetKey(IniFile& store, const std::string& section, const std::string& key,
                 std::span<const std::string_view> memberNames, SetBits set);

// The folder with exactly one trailing '/', or "" for "".
std::string withTrailingSeparator(std::string folder);

// Makes sure the default folder exists, reads the key with it as default and falls back to
// the default when the stored folder does not exist. Always ends with '/'.
std::string ReadFolderKey(const IniFile& store, const std::string& section, const std::string& key,
                          const std::string& defaultFolder);
void WriteFolderKey(IniFile& store, const std::string& section, const std::string& key,
                    const std::string& folder);

} // namespace rizud
