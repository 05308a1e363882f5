#pragma once
// Numbers with engineering prefixes, angles in degrees/minutes/seconds, and the "#,##0.###"
// number pattern of the exports. Interface texts take the separators of the user's
// LC_NUMERIC; the digits themselves never depend on the process's C locale, so machine-readable
// outputs stay locale-free.

#include <string>

namespace rizud {

// Separators for numbers written in tables.
struct NumberSeparators {
    std::string decimal = ".";
    std::string thousands = ","; // empty: no grouping
};

// The separators of a locale's LC_NUMERIC ("" = the user's, from LC_ALL, LC_NUMERIC or LANG);
// a locale the system does not have gives C's: "." and no grouping, with known = false.
NumberSeparators numberSeparatorsOf(const std::string& localeName, bool* known = nullptr);

// The user's separators, read once: what interface texts and tables use.
const NumberSeparators& userNumberSeparators();

// Decimal prefixes for n = -4 .. 4.
const char* engPrefix(int n);

// Scales value by thousands into 0.1 .. 1000 (as far as the prefixes reach) and returns the
// prefix index. baseExp is the power of ten of the value's unit.
int ScaleEng(double& value, int baseExp);

// A number with an engineering prefix. With prefixOut the prefix is returned there and not
// appended. decimalSep replaces the '.' of the printf patterns.
std::string FormatEngValue(double value, int baseExp, int digits, double eps,
                           const std::string& sep, std::string* prefixOut = nullptr,
                           const std::string& decimalSep = userNumberSeparators().decimal);

// An angle; flags is a string of the letters "D", "d", "m", "s".
std::string FormatDegrees(const std::string& flags, double value,
                          const std::string& decimalSep = userNumberSeparators().decimal);

// The pattern "#,##0.###" with extraDecimals further optional decimals: grouped integer part,
// up to 3 + extraDecimals decimals without trailing zeros.
std::string formatGrouped(double value, int extraDecimals, const NumberSeparators& seps);

// A number by a pattern of the "#,##0.###" kind: a ',' in the integer part groups thousands,
// each '0' after the point is a decimal always written, each '#' one written when not zero.
std::string formatNumberPattern(double value, const std::string& pattern,
                                const NumberSeparators& seps = userNumberSeparators());

} // namespace rizud
