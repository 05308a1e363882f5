#include "device/calibration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace rizud;

namespace {

// Every character of `text` fits `pattern`: 'H' an upper-case hex digit, 'd' a digit, else
// itself.
bool fits(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = pattern[i] == 'H'   ? (std::isdigit(c) || (c >= 'A' && c <= 'F'))
                        : pattern[i] == 'd' ? std::isdigit(c) != 0
                                            : c == pattern[i];
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

TEST(Calibration, BuiltInRecord)
{
    CalibrationRecord r;
    MakeDefaultCalibration(r, false);
    EXPECT_EQ(r.Signature, "RI Zud");
    EXPECT_TRUE(fits(r.RecordId, std::string(32, 'H')));
    EXPECT_TRUE(fits(r.RecordDate, "dd/dd/dddd"));
    const auto& t = r.tables;
    EXPECT_TRUE(t == builtInCalibrationTables());
    // What the nominal tables must mean for the instrument's ranges, whatever their digits:
    // the 12-bit counts (left-justified) span a little more than the range, mid-scale reads
    // about 0 V, and channels 1..7 and converter B are per-unit values close to channel 0's.
    for (int range = 0; range < 8; ++range) {
        const double fs = kRangeFullScale[range];
        SCOPED_TRACE("range " + std::to_string(range));
        for (int ch = 0; ch < 8; ++ch) {
            for (auto conv : {Converter::A, Converter::B}) {
                const double low = CountsToVolts(t, conv, range, ch, 0);
                const double high = CountsToVolts(t, conv, range, ch, 0xFFF0);
                EXPECT_LT(low, -fs) << ch;
                EXPECT_GT(high, fs) << ch;
                EXPECT_LT(high - low, 1.5 * 2 * fs) << ch;
                EXPECT_LT(std::fabs(CountsToVolts(t, conv, range, ch, 32768)), 0.015 * (high - low))
                    << ch;
            }
            EXPECT_NEAR(t.GainA[range][ch] / t.GainA[range][0], 1.0, 0.015);
            EXPECT_NEAR(t.OffsetA[range][ch] / t.OffsetA[range][0], 1.0, 0.015);
            EXPECT_NEAR(t.GainB[range][ch] / t.GainA[range][ch], 1.0, 0.015);
            EXPECT_NEAR(t.OffsetB[range][ch] / t.OffsetA[range][ch], 1.0, 0.015);
        }
        // The logic input: 0 V about mid-scale, the whole range inside the counts.
        EXPECT_NEAR(ThresholdToCounts(t, range, 0.0), 32768, 0.01 * 65536);
        EXPECT_GT(ThresholdToCounts(t, range, -fs), 0);
        EXPECT_LT(ThresholdToCounts(t, range, fs), 0xFFF0);
    }
    // Count 32768 in range 0 on channel 0, converter A: about -3.18 V.
    EXPECT_NEAR(CountsToVolts(t, Converter::A, 0, 0, 32768), -3.18, 0.01);

    // Keeping the identity rewrites only the tables.
    CalibrationRecord kept;
    kept.Signature = "X";
    kept.RecordId = "ID";
    MakeDefaultCalibration(kept, true);
    EXPECT_EQ(kept.Signature, "X");
    EXPECT_EQ(kept.RecordId, "ID");
    EXPECT_TRUE(kept.tables == builtInCalibrationTables());
}

TEST(Calibration, RecordBytesAtTheirOffsets)
{
    CalibrationRecord r;
    MakeDefaultCalibration(r, false);
    r.RecordDate = "01/02/2024";
    r.tables.OffsetA[2][3] = 1.5;
    r.tables.GainB[7][7] = 2.5;
    r.tables.LogicGain[7] = 3.5;
    const auto b = r.toBytes();
    ASSERT_EQ(b.size(), 2480u);
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1]), 6), "RI Zud");
    EXPECT_EQ(b[256], 32);
    EXPECT_EQ(b[289], 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[290]), 10), "01/02/2024");
    double v;
    std::memcpy(&v, &b[304 + 8 * (2 * 8 + 3)], 8);
    EXPECT_EQ(v, 1.5);
    std::memcpy(&v, &b[1840 + 8 * 63], 8);
    EXPECT_EQ(v, 2.5);
    std::memcpy(&v, &b[2416 + 8 * 7], 8);
    EXPECT_EQ(v, 3.5);
    const auto back = CalibrationRecord::fromBytes(b);
    EXPECT_EQ(back.RecordId, r.RecordId);
    EXPECT_EQ(back.tables.OffsetA[2][3], 1.5);
}

TEST(Calibration, ErasedRecordFallsBackToBuiltIn)
{
    CalibrationBytes erased;
    erased.fill(0xFF);
    EXPECT_TRUE(applyCalibration(true, erased));
    EXPECT_TRUE(calibrationDefaultsUsed());
    EXPECT_FALSE(calibrationReadFailed());
    EXPECT_EQ(calibrationFallback(), CalibrationFallback::WholeRecord);
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());
    EXPECT_EQ(currentCalibrationRecord().Signature, "RI Zud");
}

// An instrument's own record: every entry usable and different from the built-in one.
CalibrationRecord ownRecord()
{
    CalibrationRecord own;
    MakeDefaultCalibration(own, false);
    own.RecordId = "0123456789ABCDEF0123456789ABCDEF";
    for (int r = 0; r < 8; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            own.tables.OffsetA[r][ch] *= 1.002;
            own.tables.OffsetB[r][ch] *= 0.998;
            own.tables.GainA[r][ch] *= 1.001;
            own.tables.GainB[r][ch] *= 0.999;
        }
        own.tables.LogicOffset[r] *= 1.003;
        own.tables.LogicGain[r] *= 0.997;
    }
    return own;
}

TEST(Calibration, UnusableEntriesFallBackOneByOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // A damaged entry replaces its converter pair (offset and gain) with the built-in pair;
    // an unusable first gain means erased or blank memory and replaces the whole record.
    struct Case {
        const char* what;
        std::function<void(CalibrationTables&)> damage;
        // What falls back: 0 nothing, 'W' the whole record, else the pair of converter 'A',
        // 'B' or the logic input 'L' at range (and channel).
        char pair;
        int range, ch;
    };
    const Case cases[] = {
        {"intact", [](CalibrationTables&) {}, 0, 0, 0},
        {"zero first gain", [](CalibrationTables& t) { t.GainA[0][0] = 0; }, 'W', 0, 0},
        {"infinite first gain", [&](CalibrationTables& t) { t.GainA[0][0] = inf; }, 'W', 0, 0},
        {"NaN gain B", [&](CalibrationTables& t) { t.GainB[3][5] = nan; }, 'B', 3, 5},
        {"zero gain A", [](CalibrationTables& t) { t.GainA[2][0] = 0; }, 'A', 2, 0},
        {"infinite offset A", [&](CalibrationTables& t) { t.OffsetA[7][2] = -inf; }, 'A', 7, 2},
        {"zero offset B", [](CalibrationTables& t) { t.OffsetB[0][0] = 0; }, 'B', 0, 0},
        {"NaN logic offset", [&](CalibrationTables& t) { t.LogicOffset[1] = nan; }, 'L', 1, 0},
        {"zero logic gain", [](CalibrationTables& t) { t.LogicGain[4] = 0; }, 'L', 4, 0},
    };
    const CalibrationTables& builtIn = builtInCalibrationTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationRecord damaged = ownRecord();
        c.damage(damaged.tables);
        EXPECT_EQ(applyCalibration(true, damaged.toBytes()), c.pair != 0);
        EXPECT_EQ(calibrationDefaultsUsed(), c.pair != 0);
        const CalibrationTables& t = workingCalibration();
        if (c.pair == 'W') {
            EXPECT_EQ(calibrationFallback(), CalibrationFallback::WholeRecord);
            EXPECT_NE(currentCalibrationRecord().RecordId, damaged.RecordId);
            EXPECT_TRUE(t == builtIn);
            continue;
        }
        EXPECT_EQ(currentCalibrationRecord().RecordId, damaged.RecordId);
        EXPECT_EQ(calibrationFallback(),
                  c.pair ? CalibrationFallback::Entries : CalibrationFallback::None);
        EXPECT_EQ(calibrationEntriesReplaced(), c.pair ? 1 : 0);
        // The instrument's own tables with just that pair taken from the built-in ones.
        CalibrationTables expected = ownRecord().tables;
        const int r = c.range, ch = c.ch;
        if (c.pair == 'A') {
            expected.OffsetA[r][ch] = builtIn.OffsetA[r][ch];
            expected.GainA[r][ch] = builtIn.GainA[r][ch];
        } else if (c.pair == 'B') {
            expected.OffsetB[r][ch] = builtIn.OffsetB[r][ch];
            expected.GainB[r][ch] = builtIn.GainB[r][ch];
        } else if (c.pair == 'L') {
            expected.LogicOffset[r] = builtIn.LogicOffset[r];
            expected.LogicGain[r] = builtIn.LogicGain[r];
        }
        EXPECT_TRUE(t == expected);
        // Levels convert to counts about mid-scale again.
        for (auto conv : {Converter::A, Converter::B})
            EXPECT_LT(std::abs(VoltsToCounts(t, conv, r, ch, 0.0) - 32768), 2000);
        EXPECT_LT(std::abs(ThresholdToCounts(t, r, 0.0) - 32768), 2000);
    }
}

TEST(Calibration, ConversionsAreInversesRoundedToNearest)
{
    const auto& t = builtInCalibrationTables();
    for (int range = 0; range < 8; ++range) {
        for (int ch = 0; ch < 8; ch += 3) {
            const double fs = kRangeFullScale[range] * 0.7;
            for (auto conv : {Converter::A, Converter::B}) {
                const int counts = VoltsToCounts(t, conv, range, ch, fs);
                const double back = CountsToVolts(t, conv, range, ch, counts);
                const double gain = conv == Converter::A ? t.GainA[range][ch] : t.GainB[range][ch];
                EXPECT_LE(std::fabs(back - fs), gain / 2 + 1e-12);
            }
        }
    }
    // A difference carries no offset.
    EXPECT_EQ(DeltaToCounts(t, Converter::A, 6, 0, 0.0), 0);
    EXPECT_EQ(DeltaToCounts(t, Converter::B, 6, 0, 100 * t.GainB[6][0]), 100);
    EXPECT_EQ(DeltaToCounts(t, Converter::A, 6, 0, -2.4 * t.GainA[6][0]), -2);
    // Logic threshold.
    EXPECT_EQ(ThresholdToCounts(t, 2, t.LogicOffset[2] + 1234 * t.LogicGain[2]), 1234);
}

TEST(SensorScale, FoldAndInverseForTriggers)
{
    // 0..100 units over 0.5..4.5 V: c = 25, d = -12.5.
    const auto s = SensorScale::fromRanges(0, 100, 0.5, 4.5);
    EXPECT_DOUBLE_EQ(s.c, 25);
    EXPECT_DOUBLE_EQ(s.d, -12.5);
    EXPECT_FALSE(s.reversed);
    EXPECT_DOUBLE_EQ(s.toUnits(2.5), 50);
    EXPECT_DOUBLE_EQ(s.levelToVolts(50), 2.5);
    EXPECT_DOUBLE_EQ(s.deltaToVolts(-10), 0.4);
    double offset = -2, gain = 0.001;
    s.fold(offset, gain);
    EXPECT_DOUBLE_EQ(offset, 25 * -2 - 12.5);
    EXPECT_DOUBLE_EQ(gain, 0.025);
    EXPECT_EQ(s.triggerEdge(1), 1);

    // Output falling with the input: edges flip.
    const auto r = SensorScale::fromRanges(0, 100, 4.5, 0.5);
    EXPECT_TRUE(r.reversed);
    EXPECT_EQ(r.triggerEdge(1), 0);
    EXPECT_EQ(r.triggerEdge(0), 1);
    EXPECT_DOUBLE_EQ(r.levelToVolts(r.toUnits(1.0)), 1.0);

    // A flat output cannot be inverted: shown in volts.
    const auto flat = SensorScale::fromRanges(0, 100, 1, 1);
    EXPECT_EQ(flat.c, 1);
    EXPECT_EQ(flat.d, 0);
}
