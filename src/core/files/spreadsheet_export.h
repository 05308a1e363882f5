#pragma once
// A one-sheet spreadsheet in the BIFF record form: BOF, DIMENSIONS, LABEL, NUMBER, EOF.

#include "files/plain_series.h"

#include <string>

namespace rizud {

// A sheet holds at most this many values of a series (plus its title row).
constexpr int kSpreadsheetMaxValues = 65534;

// Row 0 holds the titles; with writeX column 0 holds the first series' x values. Values from
// each series' start to end index inclusive. Text is written in code page 1251.
bool SaveSpreadsheet(const std::string& fileName, const SeriesList& series,
                     const std::string& xTitle, bool writeX, double min, double max,
                     std::string& error);

} // namespace rizud
