/*
 * Formats numbers for display: engineering values scaled to a prefix and written in fixed-width
 * patterns or as rounded decimals, angles as degrees with optional minutes and seconds, and plain
 * decimals grouped by thousands. Decimal text comes from std::to_chars, which ignores the C
 * locale. replaceDot or formatDecimals then put in the separators, which numberSeparatorsOf reads
 * from a named locale.
 */
#include "numbers/eng_format.h"

#include "base/unit_texts.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace rizud {

namespace {

// printf's "%.*f" and "%.*g" without the C locale's decimal separator.
std::string fixedText(double value, int decimals)
{
    // 400 bytes hold the 309 integer digits of the largest double plus the decimals used here; a
    // failure writes "?".
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

std::string generalText(double value, int precision)
{
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

// "%-W.Pf": padded on the right to W characters.
std::string leftAligned(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string replaceDot(std::string text, const std::string& decimalSep)
{
    // Only the first dot is replaced, and nothing changes when the separator is itself ".".
    const auto dot = text.find('.');
    if (dot != std::string::npos && decimalSep != ".")
        text.replace(dot, 1, decimalSep);
    return text;
}

// The shortest decimal text of a value that has already been rounded.
std::string shortestDecimal(double value)
{
    // 15 significant digits drop binary noise, so 0.1 + 0.2 writes as "0.3". "-0" becomes "0", so
    // a value rounded to zero carries no sign.
    std::string text = generalText(value, 15);
    if (text == "-0")
        text = "0";
    return text;
}

// The patterns "%-7.3f" .. "%-3.1f" for digits 3 .. 7: width by digits, decimals by the
// magnitude (>= 100, >= 10, below).
constexpr size_t kPatternWidths[5] = {7, 6, 5, 4, 3};
constexpr int kPatternDecimals[5][3] = {{3, 4, 5}, {2, 3, 4}, {1, 2, 3}, {0, 1, 2}, {0, 0, 1}};

int magnitudeColumn(double value)
{
    const double a = std::fabs(value);
    // Column 0 is for 100 and up, column 1 for 10 and up, and column 2 for anything below.
    return a >= 100 ? 0 : (a >= 10 ? 1 : 2);
}

double writtenValue(const std::string& text)
{
    double value = 0;
    // Unparsable text, such as "?", reads as 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value in its row's pattern, unpadded. The magnitude is that of the number as written:
// 9.9996 rounds to "10.00", not "10.000", so a column of such numbers keeps one width.
std::string patternText(double value, int row)
{
    const int column = magnitudeColumn(value);
    std::string text = fixedText(value, kPatternDecimals[row][column]);
    const int written = magnitudeColumn(writtenValue(text));
    // In row 0, 99.99996 first writes "100.0000" with four decimals. It is then rewritten with
    // column 0's three decimals as "100.000", which fills the width of 7.
    if (written < column)
        text = fixedText(value, kPatternDecimals[row][written]);
    return text;
}

} // namespace

NumberSeparators numberSeparatorsOf(const std::string& localeName, bool* known)
{
    NumberSeparators seps{".", ""};
    // Only LC_NUMERIC is loaded, and an empty name takes the environment's locale. An unknown name
    // leaves known false and keeps the defaults: "." and no thousands separator.
    const locale_t loc = ::newlocale(LC_NUMERIC_MASK, localeName.c_str(), locale_t(0));
    if (known)
        *known = loc != locale_t(0);
    if (loc == locale_t(0))
        return seps;
    if (const char* radix = ::nl_langinfo_l(RADIXCHAR, loc); radix && *radix)
        seps.decimal = radix;
    // A locale without grouping (C, POSIX) writes thousands without a separator.
    const char* grouping = ::nl_langinfo_l(GROUPING, loc);
    // A first group of 0 or CHAR_MAX means no grouping.
    const bool groups = grouping && grouping[0] > 0 && grouping[0] != CHAR_MAX;
    // The texts are copied into seps before the locale is freed, since nl_langinfo_l's pointers
    // belong to it.
    if (const char* sep = ::nl_langinfo_l(THOUSEP, loc); groups && sep)
        seps.thousands = sep;
    ::freelocale(loc);
    return seps;
}

const NumberSeparators& userNumberSeparators()
{
    // Read once on first use, so later locale changes are not seen.
    static const NumberSeparators seps = numberSeparatorsOf("");
    return seps;
}

const char* engPrefix(int n)
{
    // Out-of-range exponents clamp to the ends of the table, at indices 0..8.
    return unit_text::EngPrefixes[std::clamp(n, -4, 4) + 4];
}

int ScaleEng(double& value, int baseExp)
{
    // baseExp / 3 truncates toward zero, so -4 gives -1. Values of 1000 and up are divided, and
    // values up to 0.1 multiplied, by 1000 while n stays within -4..4. For example, 12345 at n 0
    // becomes 12.345 at n 1, 0.05 becomes 50 at n -1, and 0 runs n down to -4.
    int n = std::clamp(baseExp / 3, -4, 4);
    if (std::fabs(value) >= 1000) {
        while (std::fabs(value) >= 1000 && n < 4) {
            value /= 1000;
            ++n;
        }
    } else if (std::fabs(value) <= 0.1) {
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
    // NaN writes "-". Values under eps write a bare 0, with sep only when the prefix is appended,
    // and leave prefixOut empty.
    if (std::isnan(value))
        return "-";
    if (std::fabs(value) < eps)
        return prefixOut ? "0" : "0" + sep;
    int n = ScaleEng(value, baseExp);
    std::string number;
    if (digits > 0) {
        // digits are clamped to 3..7, which gives rows 0..4.
        const int row = std::clamp(digits, 3, 7) - 3;
        std::string text = patternText(value, row);
        // 999.96 would write as "1000.0": the next prefix holds it, while there is one.
        if (std::fabs(writtenValue(text)) >= 1000 && n < 4) {
            value /= 1000;
            ++n;
            // With 5 digits, 999.96 becomes 0.99996 under the next prefix and writes "1.000".
            text = patternText(value, row);
        }
        number = replaceDot(leftAligned(text, kPatternWidths[row]), decimalSep);
    } else {
        // digits <= 0 rounds to -digits decimals: -2 gives factor 100, so 12.3456 writes "12.35";
        // 0 rounds to a whole number.
        const double factor = std::pow(10.0, -digits);
        const double rounded = std::nearbyint(value * factor) / factor;
        number = replaceDot(shortestDecimal(rounded), decimalSep);
    }
    // With prefixOut the caller gets the prefix separately, and sep is not used.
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
    // Below one arcsecond the angle is "0°".
    if (std::fabs(value) < 1.0 / 3600)
        return "0°";
    const auto has = [&](char c) { return flags.find(c) != std::string::npos; };
    const double a = std::fabs(value);
    // When minutes or seconds follow, the degrees are truncated and the rest becomes whole
    // seconds. For example, 12.5125 with "dms" gives 12 and 1845 s, written 12°30'45".
    const double whole = (has('m') || has('s')) ? std::trunc(a) : std::nearbyint(a);
    const long long secs = std::llround(std::nearbyint((a - whole) * 3600));
    const long long minutes = secs / 60;
    const long long seconds = secs % 60;

    std::string text;
    if (has('D')) {
        double scaled = whole;
        int n = 0;
        while (std::fabs(scaled) >= 1000 && n < 4) {
            scaled /= 1000;
            ++n;
        }
        // 'D' scales the degrees by thousands under a prefix, rounded to three decimals, so 12345
        // writes "12.345", then prefix 1 and "°".
        const double rounded = std::nearbyint(scaled * 1000) / 1000;
        text = replaceDot(shortestDecimal(rounded), decimalSep) + engPrefix(n) + "°";
    } else if (has('d')) {
        text = fixedText(whole, 0) + "°";
    }
    char buf[64];
    if (has('m')) {
        // Written with at least two digits, so 5 minutes become "05'".
        std::snprintf(buf, sizeof buf, "%.2lld'", minutes);
        text += buf;
    }
    if (has('s')) {
        std::snprintf(buf, sizeof buf, "%.2lld\"", seconds);
        text += buf;
    }
    // The sign goes in front once. When no flag writes anything, the result is empty.
    if (!text.empty() && value < 0)
        text = "-" + text;
    return text;
}

namespace {

// value with between minDecimals and maxDecimals decimals (trailing zeros beyond the minimum
// dropped), the integer part grouped by thousands when grouped.
std::string formatDecimals(double value, int minDecimals, int maxDecimals, bool grouped,
                           const NumberSeparators& seps)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    const double a = std::fabs(value);
    // Beyond 18 significant digits a double only shows noise.
    const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
    // 12345.6 has 5 integer digits, so it gets at most 13 decimals; numbers with 18 or more
    // integer digits get none.
    const int decimals = std::clamp(18 - intDigits, 0, std::max(maxDecimals, 0));
    minDecimals = std::clamp(minDecimals, 0, decimals);

    const std::string digits = fixedText(a, decimals);
    std::string intPart = digits;
    std::string fracPart;
    if (const auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        fracPart = digits.substr(dot + 1);
        // Trailing zeros past minDecimals are dropped. If no decimals remain, no decimal separator
        // is written.
        while (fracPart.size() > size_t(minDecimals) && fracPart.back() == '0')
            fracPart.pop_back();
    }
    std::string text;
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        text += intPart[i];
        const size_t left = n - 1 - i;
        // left counts the digits still to come, so "1234567" becomes "1,234,567" with "," as the
        // separator.
        if (grouped && left > 0 && left % 3 == 0)
            text += seps.thousands;
    }
    if (!fracPart.empty())
        text += seps.decimal + fracPart;
    // A value that writes as all zeros loses its sign, so -0.0004 with 3 decimals is "0".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero)
        text = "-" + text;
    return text;
}

} // namespace

std::string formatGrouped(double value, int extraDecimals, const NumberSeparators& seps)
{
    // No fixed decimals, and at most 3 plus extraDecimals, so 1234.5 writes "1,234.5" with "," and
    // ".".
    return formatDecimals(value, 0, 3 + std::max(extraDecimals, 0), true, seps);
}

std::string formatNumberPattern(double value, const std::string& pattern,
                                const NumberSeparators& seps)
{
    const auto dot = pattern.find('.');
    const std::string intPart = pattern.substr(0, dot);
    int minDecimals = 0;
    int maxDecimals = 0;
    if (dot != std::string::npos) {
        // Decimals are counted from the '0' and '#' after the dot, up to the first other
        // character. Each '0' raises the minimum to all decimals so far, so "#,##0.00#" gives 2 to
        // 3 and "0.#0" gives 2 to 2. A ',' before the dot turns on grouping.
        for (size_t i = dot + 1; i < pattern.size(); ++i) {
            if (pattern[i] == '0')
                minDecimals = ++maxDecimals;
            else if (pattern[i] == '#')
                ++maxDecimals;
            else
                break;
        }
    }
    return formatDecimals(value, minDecimals, maxDecimals, intPart.find(',') != std::string::npos,
                          seps);
}

} // namespace rizud
