#pragma once
// Numbers with engineering prefixes, angles in degrees/minutes/seconds, and the "#,##0.###"
// number pattern of the exports. Decimal and thousands separators are the caller's locale.

#include <string>

namespace rizud {

// Decimal prefixes for n = -4 .. 4.
const char* engPrefix(int n);

// Scales value by thousands into 0.1 .. 1000 (as far as the prefixes reach) and returns the
// prefix index. baseExp is the power of ten of the value's unit.
int ScaleEng(double& value, int baseExp);

// A number with an engineering prefix. With prefixOut the prefix is returned there and not
// appended. decimalSep replaces the '.' of the printf patterns.
std::string FormatEngValue(double value, int baseExp, int digits, double eps,
                           const std::string& sep, std::string* prefixOut = nullptr,
                           const std::string& decimalSep = ".");

// An angle; flags is a string of the letters "D", "d", "m", "s".
std::string FormatDegrees(const std::string& flags, double value,
                          const std::string& decimalSep = ".");

// Separators for numbers written in tables.
struct NumberSeparators {
    std::string decimal = ".";
    std::string thousands = ",";
};

// The pattern "#,##0.###" with extraDecimals further optional decimals: grouped integer part,
// up to 3 + extraDecimals decimals without trailing zeros.
std::string formatGrouped(double value, int extraDecimals, const NumberSeparators& seps);

} // namespace rizud
