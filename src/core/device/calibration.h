#pragma once
// The instrument's calibration record, the process-wide working tables taken from it and
// every conversion between converter counts, volts and sensor units.

#include "device/adc_setup.h"

#include <array>
#include <cstdint>
#include <string>

namespace rizud {

constexpr size_t kCalibrationRecordSize = 2480;

// Record offsets (little-endian; strings are string[N] in code page 1251).
namespace calibration_offset {
constexpr size_t Signature = 0;    // string[255]
constexpr size_t RecordId = 256;   // string[32]
constexpr size_t RecordDate = 289; // string[10], "dd/mm/yyyy"
constexpr size_t Reserved = 300;
constexpr size_t OffsetA = 304; // double[8][8], [range][channel]
constexpr size_t OffsetB = 816;
constexpr size_t GainA = 1328;
constexpr size_t GainB = 1840;
constexpr size_t LogicOffset = 2352; // double[8], per range
constexpr size_t LogicGain = 2416;
} // namespace calibration_offset

using CalibrationBytes = std::array<uint8_t, kCalibrationRecordSize>;

// The tables, indexed [range][channel] and [range].
struct CalibrationTables {
    double OffsetA[8][8];
    double OffsetB[8][8];
    double GainA[8][8];
    double GainB[8][8];
    double LogicOffset[8];
    double LogicGain[8];

    bool operator==(const CalibrationTables&) const = default;
};

struct CalibrationRecord {
    std::string Signature;
    std::string RecordId;
    std::string RecordDate;
    uint32_t Reserved = 0;
    CalibrationTables tables{};

    static CalibrationRecord fromBytes(const CalibrationBytes& bytes);
    CalibrationBytes toBytes() const;
};

// The built-in nominal tables (channels 1..7 carry fixed per-unit factors).
const CalibrationTables& builtInCalibrationTables();
// keepIdentity false: also writes "RI Zud", a new RecordId, today's date and Reserved 0.
void MakeDefaultCalibration(CalibrationRecord& record, bool keepIdentity);

// Process-wide working tables and status flags.
const CalibrationTables& workingCalibration();
void setWorkingCalibration(const CalibrationTables& tables);
bool calibrationReadFailed();
// Built-in values are in use: the whole record, or some of its entries (below).
bool calibrationDefaultsUsed();

// How much of the record read was replaced by built-in values. An erased or blank record
// (first gain unusable) is replaced whole, identity included; otherwise only the converter
// pairs (offset and gain of one converter, range and channel, or of the logic input in one
// range) that cannot convert are, and the rest of the instrument's own values stay.
enum class CalibrationFallback { None, WholeRecord, Entries };
CalibrationFallback calibrationFallback();
// Pairs replaced under CalibrationFallback::Entries.
int calibrationEntriesReplaced();
// Identity of the record now in use.
CalibrationRecord currentCalibrationRecord();

// Reads the record from the instrument, validates it, falls back to the built-in record and
// loads the working tables. Returns true when built-in values were used (whole or in part).
bool ReadCalibration();
// The validation and fallback alone, for a record already read (or not: readOk false).
bool applyCalibration(bool readOk, const CalibrationBytes& bytes);

enum class Converter { A, B };

double CountsToVolts(const CalibrationTables& t, Converter conv, int range, int channel,
                     double counts);
// Nearest count of an absolute level.
int VoltsToCounts(const CalibrationTables& t, Converter conv, int range, int channel, double volts);
// Nearest count difference of a level difference.
int DeltaToCounts(const CalibrationTables& t, Converter conv, int range, int channel,
                  double deltaVolts);
// Nearest threshold count of the logic input.
int ThresholdToCounts(const CalibrationTables& t, int range, double volts);

// Linear sensor: input MinIn..MaxIn (sensor units) gives output MinOut..MaxOut (volts).
struct SensorScale {
    double c = 1.0;        // units per volt
    double d = 0.0;        // units at 0 V
    bool reversed = false; // negative slope: the trigger edge flips

    static SensorScale fromRanges(double minIn, double maxIn, double minOut, double maxOut);
    double toUnits(double volts) const { return c * volts + d; }
    // Trigger levels: the inverse of toUnits for a level, |delta / c| for a difference.
    double levelToVolts(double level) const { return (level - d) / c; }
    double deltaToVolts(double delta) const;
    // Folds the sensor into one converter pair: offset' = c*offset + d, gain' = c*gain.
    void fold(double& offset, double& gain) const;
    uint8_t triggerEdge(uint8_t edge) const { return reversed ? uint8_t(edge ? 0 : 1) : edge; }
    bool operator==(const SensorScale&) const = default;
};

} // namespace rizud
