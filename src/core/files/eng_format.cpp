/*
 * Turns doubles into display text: engineering notation after ScaleEng has moved the value by
 * thousands and engPrefix has named the step, degree/minute/second angles, and grouped table
 * numbers. FormatEngValue and FormatDegrees print through printf patterns or shortestDecimal, then
 * replaceDot swaps the '.' for the caller's separator. formatGrouped splits and groups the digits
 * itself. NaN gives "-" in the first two and "NAN" in formatGrouped.
 */
#include "files/eng_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rizud {

namespace {

// Only the first '.' is replaced, which is the single point printf writes. If the C locale already
// prints another character, nothing is found and the text comes back unchanged.
std::string replaceDot(std::string text, const std::string& decimalSep)
{
    const auto dot = text.find('.');
    if (dot != std::string::npos && decimalSep != ".")
        text.replace(dot, 1, decimalSep);
    return text;
}

// The shortest decimal text of a value that has already been rounded.
std::string shortestDecimal(double value)
{
    char buf[64];
    // %.15g hides the binary tail that rounding leaves, so a rounded 1.23 prints as "1.23"; very
    // large or very small values come out in exponent form.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string text = buf;
    // A negative value that rounded to zero would print "-0", so it is shown without a sign.
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace

const char* engPrefix(int n)
{
    static const char* const prefixes[9] = {"п", "н", "мк", "м", "", "К", "М", "Г", "Т"};
    // An out-of-range n is clamped to the nearest end, so n = 6 still gives the last prefix.
    return prefixes[std::clamp(n, -4, 4) + 4];
}

int ScaleEng(double& value, int baseExp)
{
    // Integer division truncates toward zero, so baseExp -2 starts at index 0 and baseExp -3 at
    // -1.
    int n = std::clamp(baseExp / 3, -4, 4);
    if (std::fabs(value) >= 1000) {
        while (std::fabs(value) >= 1000 && n < 4) {
            value /= 1000;
            ++n;
        }
    } else if (std::fabs(value) <= 0.1) {
        // This loop stops once n reaches -4, so a zero value runs down to -4 unchanged. For
        // example, 0.05 with baseExp 0 becomes 50 with n = -1.
        while (std::fabs(value) <= 0.1 && n >= -3) {
            value *= 1000;
            --n;
        }
    }
    return n;
}

std::string FormatEngValue(double value, int baseExp, int digits, double eps,
                           const std::string& sep, std::string* prefixOut,
                           const std::string& decimalSep)
{
    if (prefixOut)
        prefixOut->clear();
    if (std::isnan(value))
        return "-";
    // A value below eps prints as a bare zero with no prefix: "0" alone when prefixOut is given,
    // otherwise "0" plus sep.
    if (std::fabs(value) < eps)
        return prefixOut ? "0" : "0" + sep;
    const int n = ScaleEng(value, baseExp);
    std::string number;
    if (digits > 0) {
        static const char* const patterns[5][3] = {{"%-7.3f", "%-7.4f", "%-7.5f"},
                                                   {"%-6.2f", "%-6.3f", "%-6.4f"},
                                                   {"%-5.1f", "%-5.2f", "%-5.3f"},
                                                   {"%-4.0f", "%-4.1f", "%-4.2f"},
                                                   {"%-3.0f", "%-3.0f", "%-3.1f"}};
        // The row comes from digits, clamped to 3..7, and the column from the magnitude, so wider
        // integer parts get fewer decimals. For example, digits 5 and 250 select "%-5.1f" and give
        // "250.0".
        const int row = std::clamp(digits, 3, 7) - 3;
        const double a = std::fabs(value);
        const int column = a >= 100 ? 0 : (a >= 10 ? 1 : 2);
        char buf[400];
        std::snprintf(buf, sizeof buf, patterns[row][column], value);
        number = replaceDot(buf, decimalSep);
    } else {
        // With digits <= 0 the value is rounded to -digits decimals. For example, digits -2 turns
        // 1.2345 into 123.45, nearbyint makes that 123, and the result is 1.23.
        const double factor = std::pow(10.0, -digits);
        const double rounded = std::nearbyint(value * factor) / factor;
        number = replaceDot(shortestDecimal(rounded), decimalSep);
    }
    if (prefixOut) {
        *prefixOut = engPrefix(n);
        return number;
    }
    return number + sep + engPrefix(n);
}

std::string FormatDegrees(const std::string& flags, double value, const std::string& decimalSep)
{
    if (std::isnan(value))
        return "-";
    if (std::fabs(value) < 1.0 / 3600)
        return "0°";
    const auto has = [&](char c) { return flags.find(c) != std::string::npos; };
    const double a = std::fabs(value);
    // When minutes or seconds are shown, the degrees are truncated so that the remainder carries
    // the fraction; otherwise they are rounded.
    const double whole = (has('m') || has('s')) ? std::trunc(a) : std::nearbyint(a);
    // The fraction is counted in whole seconds, so 30.5 gives 1800 s, which is 30 minutes and 0
    // seconds.
    const long long secs = std::llround(std::nearbyint((a - whole) * 3600));
    const long long minutes = secs / 60;
    const long long seconds = secs % 60;

    std::string text;
    // 'D' takes precedence over 'd'. It scales the degrees by thousands and rounds to three
    // decimals, so 12345 gives "12.345К°".
    if (has('D')) {
        double scaled = whole;
        int n = 0;
        while (std::fabs(scaled) >= 1000 && n < 4) {
            scaled /= 1000;
            ++n;
        }
        const double rounded = std::nearbyint(scaled * 1000) / 1000;
        text = replaceDot(shortestDecimal(rounded), decimalSep) + engPrefix(n) + "°";
    } else if (has('d')) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f°", whole);
        text = buf;
    }
    char buf[64];
    if (has('m')) {
        std::snprintf(buf, sizeof buf, "%.2lld'", minutes);
        text += buf;
    }
    if (has('s')) {
        std::snprintf(buf, sizeof buf, "%.2lld\"", seconds);
        text += buf;
    }
    // The sign goes in front of the whole text; flags that name no part give an empty result with
    // no sign.
    if (!text.empty() && value < 0)
        text = "-" + text;
    return text;
}

std::string formatGrouped(double value, int extraDecimals, const NumberSeparators& seps)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    int decimals = 3 + std::max(extraDecimals, 0);
    const double a = std::fabs(value);
    // Beyond 18 significant digits a double only shows noise.
    const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
    // 1e20 has 21 integer digits and so gets no decimals; a value below 1 counts no integer
    // digits.
    decimals = std::clamp(18 - intDigits, 0, decimals);

    std::string digits(512, '\0');
    int len = std::snprintf(digits.data(), digits.size(), "%.*f", decimals, a);
    digits.resize(size_t(std::max(len, 0)));
    std::string intPart = digits;
    std::string fracPart;
    if (const auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        fracPart = digits.substr(dot + 1);
        // Trailing zeros are dropped, so 1234.5, printed as "1234.500", keeps only the "5".
        while (!fracPart.empty() && fracPart.back() == '0')
            fracPart.pop_back();
    }
    std::string grouped;
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        grouped += intPart[i];
        const size_t left = n - 1 - i;
        // left counts the digits after this one, and a separator follows whenever left is a
        // positive multiple of 3, so "1234567" becomes "1,234,567".
        if (left > 0 && left % 3 == 0)
            grouped += seps.thousands;
    }
    std::string text = grouped;
    if (!fracPart.empty())
        text += seps.decimal + fracPart;
    // A result made only of zeros gets no minus sign, so -0.0001 prints "0".
    const bool zero = intPart.find_first_not_of('0') == std::string::npos && fracPart.empty();
    if (value < 0 && !zero)
        text = "-" + text;
    return text;
}

} // namespace rizud
