#pragma once
// Counting and cutting UTF-8 text by characters, for fixed-width text columns.

#include <cstddef>
#include <string>

namespace rizud {

inline bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline size_t utf8CharCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += isUtf8Continuation(c) ? 0 : 1;
    return n;
}

// The first count characters of s (all of it when shorter).
inline std::string utf8FirstChars(const std::string& s, size_t count)
{
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isUtf8Continuation(s[i])) {
            if (chars == count)
                return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

} // namespace rizud
