/*
 * Reads and writes fixed-width fields at any alignment in byte buffers. Little-endian fields are
 * copied as the host's own representation, which the assertion ties to a little-endian host.
 * Big-endian fields are assembled byte by byte, most significant first.
 */
#pragma once
// Little- and big-endian field access over raw byte buffers.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "records are stored byte for byte and assume a little-endian host");

namespace rizud {

// memcpy avoids alignment and aliasing problems; p must point to at least sizeof(T) bytes.
template <typename T> T readLE(const void* p)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void writeLE(void* p, T v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(p, &v, sizeof v);
}

inline uint16_t readBE16(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    // Bytes 0x12, 0x34 give 0x1234.
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

inline uint32_t readBE32(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

inline void writeBE16(void* p, uint16_t v)
{
    auto* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}

inline void writeBE32(void* p, uint32_t v)
{
    auto* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

} // namespace rizud
