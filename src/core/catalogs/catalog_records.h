#pragma once
// The records of the sensor, logic-channel and option catalogs as the program holds them.
// Strings are UTF-8 here; the byte forms of the files live in record_codec.h.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

// An icon: the bytes of a complete BMP file, kept exactly as read or made. Empty = no icon.
using TBitmapBytes = std::vector<uint8_t>;

// Texts of a record that the catalog gives to a new entry.
inline constexpr const char* kNewEntryName = "\u2026"; // one ellipsis character

enum class SensorConversion : uint8_t { Limiting = 0, Linear = 1 };

struct TSensorData {
    std::string Name;
    std::string Hint;
    TBitmapBytes Image;
    std::string SensorID;
    bool Visible = true;
    uint8_t Category = 0;
    uint8_t Conversion = 0; // SensorConversion as stored; other values are kept as read
    double MinIn = -1000;
    double MaxIn = 1000;
    double MinOut = -1000;
    double MaxOut = 1000;
    int32_t Prefix = 0;
    std::string Dimension;
    bool Powering = false;
    double XShift = 0;

    bool operator==(const TSensorData&) const = default;
};
using TSensors = std::vector<TSensorData>;

struct TCategoryData {
    std::string Name;
    std::string Hint;
    TBitmapBytes Image;
    uint8_t CategoryID = 0;
    bool Visible = true;
    TSensors Sensors;

    bool operator==(const TCategoryData&) const = default;
};
using TCategorys = std::vector<TCategoryData>;

struct TSlogicData {
    std::string Name;
    std::string Hint;
    TBitmapBytes Image;
    std::string SlogicID;
    bool Visible = true;
    double Range = 1000;
    double Threshold = 500;
    bool PulseDetector = false;

    bool operator==(const TSlogicData&) const = default;
};
using TSlogics = std::vector<TSlogicData>;

struct TOptionData {
    std::string Name;
    std::string Hint;
    TBitmapBytes Image;
    bool Visible = true;
    std::string FileName;

    bool operator==(const TOptionData&) const = default;
};
using TOptions = std::vector<TOptionData>;

struct TCtgrOptnData {
    std::string Name;
    std::string Hint;
    TBitmapBytes Image;
    bool Visible = true;
    TOptions Options;

    bool operator==(const TCtgrOptnData&) const = default;
};
using TCtgrOptns = std::vector<TCtgrOptnData>;

// The option catalog file holds the categories and one default settings file name.
struct OptionCatalog {
    TCtgrOptns Categories;
    std::string DefaultFileName;

    bool operator==(const OptionCatalog&) const = default;
};

// Bit n set: categories with CategoryID n may be used on a channel.
using CategorySet = std::bitset<256>;
CategorySet allCategories();

// The record a channel without a sensor holds: empty name and identifier, limiting, +-1000.
const TSensorData& untitledSensor();
const TSlogicData& untitledSlogic();

// Entries as the catalog creates them when the user adds one.
TSensorData newSensor(uint8_t categoryId); // fresh SensorID
TCategoryData newCategory(uint8_t categoryId);
TSlogicData newSlogic(); // fresh SlogicID
TOptionData newOption();
TCtgrOptnData newOptionCategory();

} // namespace rizud
