/*
 * Converts between UTF-8 and code page 1251, one character at a time. A byte becomes a code point
 * by a fixed rule for ASCII and 0xC0..0xFF, and through the table for the rest. Encoding decodes
 * UTF-8 by hand and searches the same mapping backwards.
 */
#include "cp1251.h"

#include <array>
#include <cstdint>

namespace rizud {
namespace {

// Unicode code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

char32_t byteToCodePoint(uint8_t b)
{
    if (b < 0x80)
        return b;
    // 0xC1, for example, gives U+0411.
    if (b >= 0xC0)
        return 0x0410 + (b - 0xC0);
    return kHighTable[b - 0x80];
}

// Anything outside ASCII and U+0410..U+044F is looked up linearly among the 64 table entries; code
// points not found, including all above U+FFFF, become '?'.
char codePointToByte(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    for (size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// One- to three-byte forms suffice, because byteToCodePoint returns no code point above U+FFFF;
// U+0411 becomes 0xD0 0x91.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // All continuation bytes must lie inside the input. A truncated or broken sequence becomes
        // one '?' and decoding resumes at the next byte; its stray continuation bytes match no
        // lead pattern, so each becomes '?' as well.
        bool ok = i + static_cast<size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += codePointToByte(cp);
        i += 1 + extra;
    }
    return out;
}

std::string cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    // Each byte needs at most three UTF-8 bytes, so the reservation is only a starting size.
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251)
        appendUtf8(out, byteToCodePoint(static_cast<uint8_t>(c)));
    return out;
}

} // namespace rizud
