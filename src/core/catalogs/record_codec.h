#pragma once
// Byte forms of the catalog records as they are stored in the catalog files: packed,
// little-endian, strings as string[N] in code page 1251. Icon and list references inside
// the raw records carry nothing and are written as zeros.

#include "catalogs/catalog_records.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rizud::catalog_layout {

// TSensorData
namespace sensor {
inline constexpr size_t Name = 0, Hint = 101, Image = 357, SensorID = 361, Visible = 394,
                        Category = 395, Conversion = 396, MinIn = 397, MaxIn = 405, MinOut = 413,
                        MaxOut = 421, Prefix = 429, Dimension = 433, Powering = 444, XShift = 445;
inline constexpr size_t SizeV1 = 445; // file version 1 ends after Powering
inline constexpr size_t Size = 453;
static_assert(Hint == Name + 101 && Image == Hint + 256 && SensorID == Image + 4);
static_assert(Visible == SensorID + 33 && Category == Visible + 1 && Conversion == Category + 1);
static_assert(MinIn == Conversion + 1 && MaxIn == MinIn + 8 && MinOut == MaxIn + 8);
static_assert(MaxOut == MinOut + 8 && Prefix == MaxOut + 8 && Dimension == Prefix + 4);
static_assert(Powering == Dimension + 11 && SizeV1 == Powering + 1 && XShift == SizeV1);
static_assert(Size == XShift + 8);
} // namespace sensor

// TCategoryData
namespace category {
inline constexpr size_t Name = 0, Hint = 101, Image = 357, CategoryID = 361, Visible = 362,
                        Sensors = 363;
inline constexpr size_t Size = 367;
static_assert(Hint == Name + 101 && Image == Hint + 256 && CategoryID == Image + 4);
static_assert(Visible == CategoryID + 1 && Sensors == Visible + 1 && Size == Sensors + 4);
} // namespace category

// TSlogicData
namespace slogic {
inline constexpr size_t Name = 0, Hint = 101, Image = 357, SlogicID = 361, Visible = 394,
                        Range = 395, Threshold = 403, PulseDetector = 411;
inline constexpr size_t SizeV1 = 411; // file version 1 ends before PulseDetector
inline constexpr size_t Size = 412;
static_assert(Hint == Name + 101 && Image == Hint + 256 && SlogicID == Image + 4);
static_assert(Visible == SlogicID + 33 && Range == Visible + 1 && Threshold == Range + 8);
static_assert(PulseDetector == Threshold + 8 && SizeV1 == PulseDetector && Size == SizeV1 + 1);
} // namespace slogic

// TOptionData and TCtgrOptnData share one layout; the last field is a reference in both.
namespace option {
inline constexpr size_t Name = 0, Hint = 101, Image = 357, Visible = 361, FileName = 362;
inline constexpr size_t Size = 366;
static_assert(Hint == Name + 101 && Image == Hint + 256 && Visible == Image + 4);
static_assert(FileName == Visible + 1 && Size == FileName + 4);
} // namespace option

} // namespace rizud::catalog_layout

namespace rizud {

using SensorRecordBytes = std::array<uint8_t, catalog_layout::sensor::Size>;
using CategoryRecordBytes = std::array<uint8_t, catalog_layout::category::Size>;
using SlogicRecordBytes = std::array<uint8_t, catalog_layout::slogic::Size>;
using OptionRecordBytes = std::array<uint8_t, catalog_layout::option::Size>;

// Encoders write every field; Image, Sensors and FileName stay out (icons, lists and file
// names travel in their own blocks). Decoders fill every field except those.
SensorRecordBytes encodeSensor(const TSensorData& s);
void decodeSensor(const SensorRecordBytes& b, TSensorData& s);

CategoryRecordBytes encodeCategory(const TCategoryData& c);
void decodeCategory(const CategoryRecordBytes& b, TCategoryData& c);

SlogicRecordBytes encodeSlogic(const TSlogicData& s);
void decodeSlogic(const SlogicRecordBytes& b, TSlogicData& s);

OptionRecordBytes encodeOption(const TOptionData& o);
void decodeOption(const OptionRecordBytes& b, TOptionData& o);
OptionRecordBytes encodeOptionCategory(const TCtgrOptnData& c);
void decodeOptionCategory(const OptionRecordBytes& b, TCtgrOptnData& c);

} // namespace rizud
