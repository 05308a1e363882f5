#pragma once
// Identifiers of catalog and calibration records: a new GUID as 32 upper-case hex digits.

#include <array>
#include <cstdint>
#include <string>

namespace rizud {

using Guid = std::array<uint8_t, 16>;

// A random (version 4) GUID in its in-memory byte order.
Guid newGuid();

// The 16 bytes in memory order, each as two upper-case hexadecimal digits.
std::string guidToHex(const Guid& guid);

std::string newRecordId();

} // namespace rizud
