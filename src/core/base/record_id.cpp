/*
 * Builds random version-4 GUIDs from a per-thread 64-bit Mersenne Twister and renders them as
 * upper-case hexadecimal.
 */
#include "record_id.h"

#include <random>

namespace rizud {

Guid newGuid()
{
    // Each thread seeds its own engine once, from eight random_device words, so no locking is
    // needed.
    static thread_local std::mt19937_64 engine = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    Guid g{};
    // Two engine outputs fill the 16 bytes, each written low byte first.
    for (size_t i = 0; i < g.size(); i += 8) {
        uint64_t v = engine();
        for (size_t k = 0; k < 8; ++k)
            g[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    // Data3 is stored little-endian: its high nibble (the version) is in byte 7.
    g[7] = static_cast<uint8_t>((g[7] & 0x0F) | 0x40);
    // The top two bits of byte 8 become 10, the RFC 4122 variant.
    g[8] = static_cast<uint8_t>((g[8] & 0x3F) | 0x80);
    return g;
}

std::string guidToHex(const Guid& guid)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(32);
    for (uint8_t b : guid) {
        s += kDigits[b >> 4];
        s += kDigits[b & 0x0F];
    }
    return s;
}

std::string newRecordId()
{
    return guidToHex(newGuid());
}

} // namespace rizud
