/*
 * Checks whether bytes hold a BMP whose headers are consistent, and builds uncompressed 24-bit BMP
 * files. isBmpFile reads the file header and either an OS/2 core header or a Windows info header
 * of a known size, then checks size, planes, bit depth and compression, and that the pixel rows
 * fit in the data.
 */
#include "catalogs/bmp_image.h"

#include "base/bytes.h"

#include <cstdlib>

namespace rizud {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

} // namespace

bool isBmpFile(const uint8_t* data, size_t size)
{
    // 26 bytes cover the file header and a 12-byte core header, so the reads below are in range
    // before the info size is known.
    if (data == nullptr || size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t pixelOffset = readLE<uint32_t>(data + 10);
    const uint32_t infoSize = readLE<uint32_t>(data + 14);
    const uint8_t* info = data + kFileHeaderSize;
    int64_t width = 0, height = 0;
    uint32_t planes = 0, bits = 0, compression = kBiRgb;
    // The core header's width and height are 16-bit and unsigned.
    if (infoSize == 12) { // OS/2 core header
        width = readLE<uint16_t>(info + 4);
        height = readLE<uint16_t>(info + 6);
        planes = readLE<uint16_t>(info + 8);
        bits = readLE<uint16_t>(info + 10);
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
               infoSize == 124) {
        // The whole info header must be present before compression, at offset 16, is read.
        if (size < kFileHeaderSize + infoSize)
            return false;
        width = readLE<int32_t>(info + 4);
        height = readLE<int32_t>(info + 8);
        planes = readLE<uint16_t>(info + 12);
        bits = readLE<uint16_t>(info + 14);
        compression = readLE<uint32_t>(info + 16);
    } else {
        return false;
    }
    if (kFileHeaderSize + infoSize > size || pixelOffset < kFileHeaderSize + infoSize ||
        pixelOffset >= size)
        return false;
    // A negative height marks top-down rows, so only its magnitude is limited.
    if (width <= 0 || height == 0 || planes != 1 || width > 65535 || std::llabs(height) > 65535)
        return false;
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    // For RLE data no size check is made; only the matching depth is required.
    if (compression == kBiRle8 || compression == kBiRle4)
        return (compression == kBiRle8 && bits == 8) || (compression == kBiRle4 && bits == 4);
    if (compression != kBiRgb && compression != kBiBitfields)
        return false;
    // Rows are padded to 4 bytes: a width of 3 at 24 bits needs (72+31)/32 = 3 words, 12 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    const uint64_t pixelBytes = stride * static_cast<uint64_t>(std::llabs(height));
    // The limits above keep stride times height well within 64 bits.
    return pixelOffset + pixelBytes <= size;
}

// Each pixel is 0x00RRGGBB: the low byte is written first, as BMP's blue. Width and height are
// expected to be positive.
TBitmapBytes makeBmp24(int width, int height, const uint32_t* pixelsTopDown)
{
    const size_t stride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    const size_t pixelOffset = kFileHeaderSize + 40;
    // For 3×2 pixels: stride 12, so 54 + 24 = 78 bytes in all.
    const size_t total = pixelOffset + stride * static_cast<size_t>(height);
    TBitmapBytes b(total, 0);
    uint8_t* p = b.data();
    p[0] = 'B';
    p[1] = 'M';
    writeLE(p + 2, static_cast<uint32_t>(total));
    writeLE(p + 10, static_cast<uint32_t>(pixelOffset));
    writeLE(p + 14, uint32_t{40});
    writeLE(p + 18, static_cast<int32_t>(width));
    writeLE(p + 22, static_cast<int32_t>(height));
    writeLE(p + 26, uint16_t{1});
    writeLE(p + 28, uint16_t{24});
    // The compression field (offset 30) stays zero from the buffer's fill, meaning uncompressed.
    writeLE(p + 34, static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    writeLE(p + 38, int32_t{2835}); // 72 dpi
    writeLE(p + 42, int32_t{2835});
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        uint8_t* row = p + pixelOffset + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixelsTopDown[static_cast<size_t>(y) * width + x];
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return b;
}

} // namespace rizud
