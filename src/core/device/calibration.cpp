/*
 * Encodes and decodes the instrument's calibration record, builds a built-in set of nominal
 * tables, keeps the process-wide working tables with their status flags, and converts between
 * counts, volts and sensor units. ReadCalibration fetches the raw block and hands it to
 * applyCalibration. That function decodes the record and either replaces it whole, with a fresh
 * identity, when its first GainA entry is NaN, infinite or zero, or patches only the unusable
 * offset/gain pairs from the built-in tables. The record, tables and flags are then stored
 * together under g_mutex. The conversion functions take the tables as an argument, so any table
 * set can be used with them. SensorScale turns volts into sensor units and can fold that mapping
 * into a calibration pair.
 */
#include "device/calibration.h"

#include "base/bytes.h"
#include "base/record_id.h"
#include "base/short_string.h"
#include "device/device_link.h"

#include <cmath>
#include <ctime>
#include <mutex>

namespace rizud {

namespace {

// Nominal channel-0 values per range: OffsetA, OffsetB, GainA, GainB.
constexpr double kNominal[8][4] = {
    {-1051.91190063547, -1052.69562715765, 0.0320046216060081, 0.0318757192174914},
    {-540.170542865618, -540.505967503693, 0.0164342924948087, 0.0163663220088626},
    {-214.740330188679, -214.825419748738, 0.00653301886792453, 0.00650463778325701},
    {-89.6069035083403, -89.6524546790789, 0.00272597549574374, 0.00271435570798628},
    {-33.9293822203227, -33.9467253623654, 0.0010322543887821, 0.00102784160389786},
    {-19.9358770342309, -19.9465938395702, 0.000606700352802834, 0.000604141334616915},
    {-6.73919145843279, -6.74247294323141, 0.000205014254926736, 0.000204139733818551},
    {-2.42331126595617, -2.42462010573806, 0.0000736991352711898, 0.0000733869475033509},
};

// Logic-input calibration is per range only and is used without any per-channel factor.
constexpr double kLogicOffset[8] = {-1006.38189415042, -521.028373702422, -206.828991644729,
                                    -86.5193928366213, -33.2723576682942, -19.2851333589275,
                                    -6.53300289950744, -2.35388051022927};
constexpr double kLogicGain[8] = {0.0308635097493036,   0.0159746251441753,   0.00634084926176033,
                                  0.00265274851561004,  0.00102088452658392,  0.000591462371792354,
                                  0.000200284697501479, 0.0000720505502914082};

// Per-unit spread of channels 1..7 against channel 0, as a factory record shows it.
constexpr double kOffsetFactor[8] = {1.0, 1.0042, 0.9957, 1.0071, 0.9932, 1.0018, 0.9979, 1.0096};
// Channel 0's factors are 1.0, so channel 0 keeps the nominal values exactly.
constexpr double kGainFactor[8] = {1.0, 0.9968, 1.0053, 0.9911, 1.0087, 0.9986, 1.0124, 0.9949};

// Each built-in analog entry is the nominal value for its range times its channel's factor; for
// example, range 0, channel 1 OffsetA is -1051.9119 * 1.0042, about -1056.33.
CalibrationTables makeBuiltIn()
{
    CalibrationTables t{};
    for (int r = 0; r < 8; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            t.OffsetA[r][ch] = kNominal[r][0] * kOffsetFactor[ch];
            t.OffsetB[r][ch] = kNominal[r][1] * kOffsetFactor[ch];
            t.GainA[r][ch] = kNominal[r][2] * kGainFactor[ch];
            t.GainB[r][ch] = kNominal[r][3] * kGainFactor[ch];
        }
        t.LogicOffset[r] = kLogicOffset[r];
        t.LogicGain[r] = kLogicGain[r];
    }
    return t;
}

// Produces the "dd/mm/yyyy" form of the 10-character RecordDate field; tm_mon counts from 0 and
// tm_year from 1900, hence the corrections.
std::string todayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    return text;
}

// Reads count consecutive little-endian doubles 8 bytes apart; called with &table[0][0] and 64, it
// fills an [8][8] table row by row, range-major.
void readTable(const uint8_t* p, double* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = readLE<double>(p + 8 * i);
}

void writeTable(uint8_t* p, const double* in, int count)
{
    for (int i = 0; i < count; ++i)
        writeLE<double>(p + 8 * i, in[i]);
}

int nearest(double v)
{
    // Ties to even, as every float-to-count conversion of the program.
    return static_cast<int>(std::nearbyint(v));
}

// A pair converts only with a finite, non-zero gain (it is divided by) and a finite offset.
// An exactly zero offset is a blank entry: no bipolar range reads 0 V at count 0.
bool usablePair(double offset, double gain)
{
    return std::isfinite(offset) && offset != 0.0 && std::isfinite(gain) && gain != 0.0;
}

// Replaces each unusable pair of `t` with the built-in one; returns how many were replaced.
int replaceUnusablePairs(CalibrationTables& t, const CalibrationTables& builtIn)
{
    int replaced = 0;
    // Counts pairs, not values, so at most 8 * 8 * 2 + 8 = 136 replacements.
    auto mend = [&](double& offset, double& gain, double builtInOffset, double builtInGain) {
        if (usablePair(offset, gain))
            return;
        offset = builtInOffset;
        gain = builtInGain;
        ++replaced;
    };
    for (int r = 0; r < 8; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            mend(t.OffsetA[r][ch], t.GainA[r][ch], builtIn.OffsetA[r][ch], builtIn.GainA[r][ch]);
            mend(t.OffsetB[r][ch], t.GainB[r][ch], builtIn.OffsetB[r][ch], builtIn.GainB[r][ch]);
        }
        // The logic pair is checked once per range, outside the channel loop.
        mend(t.LogicOffset[r], t.LogicGain[r], builtIn.LogicOffset[r], builtIn.LogicGain[r]);
    }
    return replaced;
}

// Guards the status flags, g_record and writes to g_tables; workingCalibration returns g_tables
// without taking it.
std::mutex g_mutex;
// Starts as the built-in tables, so conversions have values before any read.
CalibrationTables g_tables = makeBuiltIn();
CalibrationRecord g_record;
bool g_readFailed = false;
bool g_defaultsUsed = false;
CalibrationFallback g_fallback = CalibrationFallback::None;
int g_entriesReplaced = 0;

} // namespace

// Each string field takes one length byte plus N characters, which the offsets confirm: 256 + 1 +
// 32 = 289 and 289 + 1 + 10 = 300.
CalibrationRecord CalibrationRecord::fromBytes(const CalibrationBytes& b)
{
    namespace o = calibration_offset;
    CalibrationRecord r;
    r.Signature = readShortString(b.data() + o::Signature, 255);
    r.RecordId = readShortString(b.data() + o::RecordId, 32);
    r.RecordDate = readShortString(b.data() + o::RecordDate, 10);
    r.Reserved = readLE<uint32_t>(b.data() + o::Reserved);
    readTable(b.data() + o::OffsetA, &r.tables.OffsetA[0][0], 64);
    readTable(b.data() + o::OffsetB, &r.tables.OffsetB[0][0], 64);
    readTable(b.data() + o::GainA, &r.tables.GainA[0][0], 64);
    readTable(b.data() + o::GainB, &r.tables.GainB[0][0], 64);
    readTable(b.data() + o::LogicOffset, r.tables.LogicOffset, 8);
    readTable(b.data() + o::LogicGain, r.tables.LogicGain, 8);
    return r;
}

// The array is zero-filled first, so every byte no field writes is 0; the last table ends at 2416
// + 64 = 2480, the whole record.
CalibrationBytes CalibrationRecord::toBytes() const
{
    namespace o = calibration_offset;
    CalibrationBytes b{};
    writeShortString(b.data() + o::Signature, 255, Signature);
    writeShortString(b.data() + o::RecordId, 32, RecordId);
    writeShortString(b.data() + o::RecordDate, 10, RecordDate);
    writeLE<uint32_t>(b.data() + o::Reserved, Reserved);
    writeTable(b.data() + o::OffsetA, &tables.OffsetA[0][0], 64);
    writeTable(b.data() + o::OffsetB, &tables.OffsetB[0][0], 64);
    writeTable(b.data() + o::GainA, &tables.GainA[0][0], 64);
    writeTable(b.data() + o::GainB, &tables.GainB[0][0], 64);
    writeTable(b.data() + o::LogicOffset, tables.LogicOffset, 8);
    writeTable(b.data() + o::LogicGain, tables.LogicGain, 8);
    return b;
}

const CalibrationTables& builtInCalibrationTables()
{
    // A function-local static is built once, on first call, and C++ makes that initialisation
    // thread-safe.
    static const CalibrationTables tables = makeBuiltIn();
    return tables;
}

// With keepIdentity true only the tables change; with false every field of the record is
// overwritten.
void MakeDefaultCalibration(CalibrationRecord& record, bool keepIdentity)
{
    if (!keepIdentity) {
        record.Signature = "RI Zud";
        record.RecordId = newRecordId();
        record.RecordDate = todayText();
        record.Reserved = 0;
    }
    record.tables = builtInCalibrationTables();
}

const CalibrationTables& workingCalibration()
{
    // The tables change only when the calibration is read, before any acquisition starts.
    return g_tables;
}

void setWorkingCalibration(const CalibrationTables& tables)
{
    std::lock_guard lock(g_mutex);
    g_tables = tables;
}

bool calibrationReadFailed()
{
    std::lock_guard lock(g_mutex);
    return g_readFailed;
}

bool calibrationDefaultsUsed()
{
    std::lock_guard lock(g_mutex);
    return g_defaultsUsed;
}

CalibrationFallback calibrationFallback()
{
    std::lock_guard lock(g_mutex);
    return g_fallback;
}

int calibrationEntriesReplaced()
{
    std::lock_guard lock(g_mutex);
    return g_entriesReplaced;
}

CalibrationRecord currentCalibrationRecord()
{
    std::lock_guard lock(g_mutex);
    return g_record;
}

// fallback starts at WholeRecord and drops only for a successful read with a usable first gain. A
// read with GainA[0][0] == 0 is replaced whole; a read with only GainB[3][2] NaN becomes Entries
// with replaced = 1.
bool applyCalibration(bool readOk, const CalibrationBytes& bytes)
{
    CalibrationRecord record;
    CalibrationFallback fallback = CalibrationFallback::WholeRecord;
    int replaced = 0;
    if (readOk) {
        record = CalibrationRecord::fromBytes(bytes);
        // Erased memory reads as NaN, blank memory as 0: nothing of such a record is kept.
        const double firstGain = record.tables.GainA[0][0];
        if (std::isfinite(firstGain) && firstGain != 0.0) {
            replaced = replaceUnusablePairs(record.tables, builtInCalibrationTables());
            fallback = replaced != 0 ? CalibrationFallback::Entries : CalibrationFallback::None;
        }
    }
    if (fallback == CalibrationFallback::WholeRecord) {
        record = CalibrationRecord{};
        MakeDefaultCalibration(record, false);
    }
    // True for both WholeRecord and Entries.
    const bool defaults = fallback != CalibrationFallback::None;
    // All state is assigned in one locked section, so the locking getters never mix flags from one
    // call with a record from another.
    std::lock_guard lock(g_mutex);
    // A failed read sets this flag, but a blank record read successfully leaves it false while
    // defaults are still used.
    g_readFailed = !readOk;
    g_defaultsUsed = defaults;
    g_fallback = fallback;
    g_entriesReplaced = replaced;
    g_record = record;
    g_tables = record.tables;
    return defaults;
}

bool ReadCalibration()
{
    CalibrationBytes bytes{};
    const bool ok = ReadCalibrationBlock(bytes.data());
    return applyCalibration(ok, bytes);
}

// Range and channel are masked to 0..7, so 9 selects 1; counts is a double, so fractional or
// averaged counts convert too.
double CountsToVolts(const CalibrationTables& t, Converter conv, int range, int channel,
                     double counts)
{
    if (conv == Converter::A)
        return t.OffsetA[range & 7][channel & 7] + t.GainA[range & 7][channel & 7] * counts;
    return t.OffsetB[range & 7][channel & 7] + t.GainB[range & 7][channel & 7] * counts;
}

// Inverts offset + gain * counts; with offset -10 and gain 0.01, 0 V gives (0 + 10) / 0.01 = 1000
// counts.
int VoltsToCounts(const CalibrationTables& t, Converter conv, int range, int channel, double volts)
{
    const int r = range & 7;
    const int ch = channel & 7;
    if (conv == Converter::A)
        return nearest((volts - t.OffsetA[r][ch]) / t.GainA[r][ch]);
    return nearest((volts - t.OffsetB[r][ch]) / t.GainB[r][ch]);
}

// The offset cancels in a difference, so only the gain is divided by.
int DeltaToCounts(const CalibrationTables& t, Converter conv, int range, int channel,
                  double deltaVolts)
{
    const int r = range & 7;
    const int ch = channel & 7;
    return nearest(deltaVolts / (conv == Converter::A ? t.GainA[r][ch] : t.GainB[r][ch]));
}

int ThresholdToCounts(const CalibrationTables& t, int range, double volts)
{
    const int r = range & 7;
    return nearest((volts - t.LogicOffset[r]) / t.LogicGain[r]);
}

// For input 0..100 and output 0..10 V, c = 10 and d = 0; swapping input to 100..0 gives c = -10, d
// = 100 and reversed = true.
SensorScale SensorScale::fromRanges(double minIn, double maxIn, double minOut, double maxOut)
{
    SensorScale s;
    // A sensor whose output span is zero cannot be inverted; it is shown in volts.
    if (maxOut == minOut || !std::isfinite(maxOut - minOut))
        return s;
    s.c = (maxIn - minIn) / (maxOut - minOut);
    s.d = minIn - s.c * minOut;
    // The edge flips when the quantity falls as the voltage rises; with both ranges reversed
    // the slope is positive again and the edge stays.
    s.reversed = s.c < 0;
    return s;
}

// The absolute value keeps a difference level positive when the slope is negative.
double SensorScale::deltaToVolts(double delta) const
{
    return std::fabs(delta / c);
}

// After folding, offset + gain * counts yields sensor units directly, because c * (offset + gain *
// counts) + d expands to the folded pair.
void SensorScale::fold(double& offset, double& gain) const
{
    offset = c * offset + d;
    gain = c * gain;
}

} // namespace rizud
