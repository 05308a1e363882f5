#pragma once
// How a device is recognised as the instrument; kept apart from libusb so it can be tested
// against made-up descriptor lists.

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

// UTF-8 to UTF-16 code units (invalid bytes become U+FFFD).
std::u16string utf8ToUtf16(const std::string& utf8);

// `utf16le` is the text of string descriptor 2 (without its 2-byte header), `bytes` long.
// It matches when it has exactly the expected number of units and each one is equal.
bool productMatches(const uint8_t* utf16le, size_t bytes, const std::string& expected);

struct UsbCandidate {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<uint8_t> productDescriptor; // raw string descriptor 2, header included
};

// Index of the first candidate with these IDs whose product string matches, or -1.
int selectCandidate(const std::vector<UsbCandidate>& candidates, uint16_t vendorId,
                    uint16_t productId, const std::string& product);

} // namespace rizud
