/*
 * Converts length-prefixed code page 1251 fields to and from UTF-8.
 */
#include "short_string.h"

#include "cp1251.h"

#include <algorithm>
#include <cstring>

namespace rizud {

std::string readShortString(const uint8_t* p, size_t n)
{
    const size_t len = std::min<size_t>(p[0], n);
    return cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), len));
}

void writeShortString(uint8_t* p, size_t n, const std::string& utf8)
{
    const std::string bytes = utf8ToCp1251(utf8);
    // The cut is made after conversion, so it counts code page 1251 bytes, one per character.
    const size_t len = std::min(bytes.size(), n);
    // All n+1 bytes are cleared first so no old bytes remain past the new length.
    std::memset(p, 0, n + 1);
    p[0] = static_cast<uint8_t>(len);
    std::memcpy(p + 1, bytes.data(), len);
}

} // namespace rizud
