/*
 * Converts the catalog records to and from fixed-size byte arrays laid out by catalog_layout. Each
 * encoder starts from a zero-filled array and writes every field at its offset, so the Image,
 * Sensors and FileName slots stay zero; each decoder reads the same offsets back. Strings go
 * through writeShortString and readShortString with their capacity, and numbers through writeLE
 * and readLE. Options and option categories share one layout and one encoding helper.
 */
#include "catalogs/record_codec.h"

#include "base/bytes.h"
#include "base/short_string.h"

namespace rizud {

namespace L = catalog_layout;

namespace {

// Booleans are stored as 0/1; any non-zero byte reads as true.
bool readBool(const uint8_t* p)
{
    return *p != 0;
}

} // namespace

SensorRecordBytes encodeSensor(const TSensorData& s)
{
    // The b{} initialisation zero-fills, which leaves the four-byte Image slot at 357 as zeros.
    SensorRecordBytes b{};
    uint8_t* p = b.data();
    writeShortString(p + L::sensor::Name, 100, s.Name);
    writeShortString(p + L::sensor::Hint, 255, s.Hint);
    writeShortString(p + L::sensor::SensorID, 32, s.SensorID);
    // Booleans are always written as exactly 0 or 1, although any non-zero byte reads back as
    // true.
    p[L::sensor::Visible] = s.Visible ? 1 : 0;
    p[L::sensor::Category] = s.Category;
    p[L::sensor::Conversion] = s.Conversion;
    writeLE(p + L::sensor::MinIn, s.MinIn);
    writeLE(p + L::sensor::MaxIn, s.MaxIn);
    writeLE(p + L::sensor::MinOut, s.MinOut);
    writeLE(p + L::sensor::MaxOut, s.MaxOut);
    writeLE(p + L::sensor::Prefix, s.Prefix);
    writeShortString(p + L::sensor::Dimension, 10, s.Dimension);
    p[L::sensor::Powering] = s.Powering ? 1 : 0;
    // XShift sits at 445, the first byte past SizeV1, so a version-1 block of 445 bytes holds no
    // XShift.
    writeLE(p + L::sensor::XShift, s.XShift);
    return b;
}

// Image is left alone here; the parser reads it from its own block after the record.
void decodeSensor(const SensorRecordBytes& b, TSensorData& s)
{
    const uint8_t* p = b.data();
    s.Name = readShortString(p + L::sensor::Name, 100);
    s.Hint = readShortString(p + L::sensor::Hint, 255);
    s.SensorID = readShortString(p + L::sensor::SensorID, 32);
    s.Visible = readBool(p + L::sensor::Visible);
    // Category and Conversion are single raw bytes, so each is limited to 0..255.
    s.Category = p[L::sensor::Category];
    s.Conversion = p[L::sensor::Conversion];
    s.MinIn = readLE<double>(p + L::sensor::MinIn);
    s.MaxIn = readLE<double>(p + L::sensor::MaxIn);
    s.MinOut = readLE<double>(p + L::sensor::MinOut);
    s.MaxOut = readLE<double>(p + L::sensor::MaxOut);
    s.Prefix = readLE<int32_t>(p + L::sensor::Prefix);
    s.Dimension = readShortString(p + L::sensor::Dimension, 10);
    s.Powering = readBool(p + L::sensor::Powering);
    s.XShift = readLE<double>(p + L::sensor::XShift);
}

// The four-byte Sensors slot at 363 stays zero; sensors are written as separate records after the
// category.
CategoryRecordBytes encodeCategory(const TCategoryData& c)
{
    CategoryRecordBytes b{};
    uint8_t* p = b.data();
    writeShortString(p + L::category::Name, 100, c.Name);
    writeShortString(p + L::category::Hint, 255, c.Hint);
    // CategoryID takes one byte, which is why freeCategoryId searches a 256-entry table.
    p[L::category::CategoryID] = c.CategoryID;
    p[L::category::Visible] = c.Visible ? 1 : 0;
    return b;
}

void decodeCategory(const CategoryRecordBytes& b, TCategoryData& c)
{
    const uint8_t* p = b.data();
    c.Name = readShortString(p + L::category::Name, 100);
    c.Hint = readShortString(p + L::category::Hint, 255);
    c.CategoryID = p[L::category::CategoryID];
    c.Visible = readBool(p + L::category::Visible);
}

// PulseDetector sits at 411, the byte that a version-1 slogic record of SizeV1 bytes lacks.
SlogicRecordBytes encodeSlogic(const TSlogicData& s)
{
    SlogicRecordBytes b{};
    uint8_t* p = b.data();
    writeShortString(p + L::slogic::Name, 100, s.Name);
    writeShortString(p + L::slogic::Hint, 255, s.Hint);
    writeShortString(p + L::slogic::SlogicID, 32, s.SlogicID);
    p[L::slogic::Visible] = s.Visible ? 1 : 0;
    writeLE(p + L::slogic::Range, s.Range);
    writeLE(p + L::slogic::Threshold, s.Threshold);
    p[L::slogic::PulseDetector] = s.PulseDetector ? 1 : 0;
    return b;
}

void decodeSlogic(const SlogicRecordBytes& b, TSlogicData& s)
{
    const uint8_t* p = b.data();
    s.Name = readShortString(p + L::slogic::Name, 100);
    s.Hint = readShortString(p + L::slogic::Hint, 255);
    s.SlogicID = readShortString(p + L::slogic::SlogicID, 32);
    s.Visible = readBool(p + L::slogic::Visible);
    s.Range = readLE<double>(p + L::slogic::Range);
    s.Threshold = readLE<double>(p + L::slogic::Threshold);
    s.PulseDetector = readBool(p + L::slogic::PulseDetector);
}

namespace {

// Visible goes at 361; the Image slot at 357..360 and the FileName slot at 362..365 stay zero.
OptionRecordBytes encodeOptionCommon(const std::string& name, const std::string& hint, bool visible)
{
    OptionRecordBytes b{};
    uint8_t* p = b.data();
    writeShortString(p + L::option::Name, 100, name);
    writeShortString(p + L::option::Hint, 255, hint);
    p[L::option::Visible] = visible ? 1 : 0;
    return b;
}

} // namespace

OptionRecordBytes encodeOption(const TOptionData& o)
{
    return encodeOptionCommon(o.Name, o.Hint, o.Visible);
}

// FileName is not touched; parseOptionCatalog reads it as a separate text block after the icon.
void decodeOption(const OptionRecordBytes& b, TOptionData& o)
{
    const uint8_t* p = b.data();
    o.Name = readShortString(p + L::option::Name, 100);
    o.Hint = readShortString(p + L::option::Hint, 255);
    o.Visible = readBool(p + L::option::Visible);
}

OptionRecordBytes encodeOptionCategory(const TCtgrOptnData& c)
{
    return encodeOptionCommon(c.Name, c.Hint, c.Visible);
}

// Reads the same offsets as decodeOption because both record kinds share the option layout.
void decodeOptionCategory(const OptionRecordBytes& b, TCtgrOptnData& c)
{
    const uint8_t* p = b.data();
    c.Name = readShortString(p + L::option::Name, 100);
    c.Hint = readShortString(p + L::option::Hint, 255);
    c.Visible = readBool(p + L::option::Visible);
}

} // namespace rizud
