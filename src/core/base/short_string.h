#pragma once
// string[N] fields: one length byte and N code page 1251 bytes, N+1 bytes on disk.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizud {

// Reads a string[N] at p (N+1 bytes) and returns it as UTF-8. A length byte above N is
// clamped to N, so a damaged field never reads past its N bytes.
std::string readShortString(const uint8_t* p, size_t n);

// Writes utf8 as a string[N] at p (N+1 bytes), cut to N bytes; bytes past the length are zero.
void writeShortString(uint8_t* p, size_t n, const std::string& utf8);

} // namespace rizud
