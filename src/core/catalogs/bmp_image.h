#pragma once
// Icons in catalog files are complete Windows BMP files. We keep their bytes as they are and
// only check that they are a decodable bitmap; new icons are written as 24-bit bitmaps.

#include "catalogs/catalog_records.h"

#include <cstddef>
#include <cstdint>

namespace rizud {

// True when the bytes are a BMP file whose headers are consistent and whose pixel data
// lies inside the bytes (uncompressed and bit-field forms; RLE data only has to start inside).
bool isBmpFile(const uint8_t* data, size_t size);
inline bool isBmpFile(const TBitmapBytes& bytes)
{
    return isBmpFile(bytes.data(), bytes.size());
}

// A bottom-up 24-bit BMP file; pixels are given top row first as 0x00RRGGBB values.
TBitmapBytes makeBmp24(int width, int height, const uint32_t* pixelsTopDown);

} // namespace rizud
