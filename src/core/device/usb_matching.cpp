/*
 * Recognises the instrument by converting the expected product name from UTF-8 to UTF-16 and
 * comparing it unit by unit with the little-endian text of each candidate's string descriptor.
 * selectCandidate filters by vendor and product ID, checks the descriptor header, then uses
 * productMatches; nothing here calls libusb.
 */
#include "device/usb_matching.h"

namespace rizud {

std::u16string utf8ToUtf16(const std::string& utf8)
{
    std::u16string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        // A stray continuation byte or an invalid lead byte matches no branch and stays a one-byte
        // U+FFFD.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text yields U+FFFD and skips only its lead
            // byte.
            if (i + len > utf8.size()) {
                len = 1;
            } else {
                // 0x7F >> len keeps the lead byte's payload bits: "é" is C3 A9, so cp = 0xC3 &
                // 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
                cp = b & (0x7F >> len);
                for (size_t k = 1; k < len; ++k)
                    cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
            }
        }
        // Code points above the BMP become a surrogate pair: U+1F600 gives 0xF600, so 0xD83D then
        // 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

bool productMatches(const uint8_t* utf16le, size_t bytes, const std::string& expected)
{
    const std::u16string want = utf8ToUtf16(expected);
    // The byte count must be exactly twice the unit count, so a shorter or longer name fails
    // before any unit is compared.
    if (bytes != 2 * want.size())
        return false;
    for (size_t i = 0; i < want.size(); ++i) {
        const char16_t unit = static_cast<char16_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
        if (unit != want[i])
            return false;
    }
    return true;
}

int selectCandidate(const std::vector<UsbCandidate>& candidates, uint16_t vendorId,
                    uint16_t productId, const std::string& product)
{
    for (size_t i = 0; i < candidates.size(); ++i) {
        const auto& c = candidates[i];
        if (c.vendorId != vendorId || c.productId != productId)
            continue;
        const auto& d = c.productDescriptor;
        // bLength, bDescriptorType 3 (string), then the UTF-16LE text.
        if (d.size() < 2 || d[1] != 3 || d[0] > d.size() || d[0] < 2)
            continue;
        if (productMatches(d.data() + 2, d[0] - 2u, product))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace rizud
