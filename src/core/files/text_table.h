#pragma once
// The fixed-width text table of series over an x range (clipboard text and ".txt" export).

#include "files/plain_series.h"
#include "numbers/eng_format.h"

#include <cstddef>
#include <string>

namespace rizud {

// The table stops growing once it would pass this many bytes.
constexpr size_t kTextTableCeiling = 32u * 1024 * 1024;

// One row per step of the series with the smallest next x; cells are width characters plus a
// space, rows end with CR LF. The result is UTF-8; numbers take the user's separators unless
// others are given.
std::string BuildTextTable(const SeriesList& series, const std::string& xTitle, bool header,
                           int width, bool xColumn, double min, double max,
                           const NumberSeparators& seps = userNumberSeparators(),
                           size_t ceiling = kTextTableCeiling);

// Writes BuildTextTable to fileName in code page 1251 (created or overwritten). Nothing is
// written when series is empty. A thousands separator the code page lacks (the narrow no-break
// space of some locales) is written as the no-break space. On failure error holds the text for
// the caller's box.
bool SaveTextTable(const std::string& fileName, const SeriesList& series, const std::string& xTitle,
                   int width, bool xColumn, bool header, double min, double max, std::string& error,
                   const NumberSeparators& seps = userNumberSeparators());

} // namespace rizud
