#pragma once
// Which parts of a data file are applied when it is opened; kept in "Main" as a set-valued key.

#include "settings/settings_keys.h"

#include <array>
#include <string_view>

namespace rizud {

enum TReadDataFileMode : int { rmReadPrm, rmAxisAddPrm, rmAxisSecPrm, rmOscRuler };

// Bit n set = member n included.
using TReadDataFileSet = SetBits;

inline constexpr std::array<std::string_view, 4> kReadDataFileModeNames = {
    "rmReadPrm", "rmAxisAddPrm", "rmAxisSecPrm", "rmOscRuler"};

constexpr TReadDataFileSet readDataFileBit(TReadDataFileMode mode)
{
    return TReadDataFileSet(1) << mode;
}

inline constexpr TReadDataFileSet kDefaultReadDataFileSet =
    readDataFileBit(rmReadPrm) | readDataFileBit(rmAxisAddPrm) | readDataFileBit(rmOscRuler);

} // namespace rizud
