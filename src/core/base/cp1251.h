#pragma once
// Conversion between the program's UTF-8 strings and code page 1251 bytes used in files.

#include <string>
#include <string_view>

namespace rizud {

// Characters without a place in code page 1251 become '?'; so do malformed UTF-8 sequences.
std::string utf8ToCp1251(std::string_view utf8);

// Every byte maps to a character; the one unassigned byte 0x98 maps to U+0098.
std::string cp1251ToUtf8(std::string_view cp1251);

} // namespace rizud
