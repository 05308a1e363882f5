#include "device/calibration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>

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
    EXPECT_EQ(t.GainA[0][0], 0.0320046216060081);
    EXPECT_EQ(t.OffsetB[7][0], -2.42462010573806);
    EXPECT_EQ(t.LogicGain[5], 0.000591462371792354);
    EXPECT_EQ(t.LogicOffset[0], -1006.38189415042);
    // Other channels: per-unit values close to channel 0's.
    for (int r0 = 0; r0 < 8; ++r0) {
        for (int ch = 1; ch < 8; ++ch) {
            EXPECT_NEAR(t.GainA[r0][ch] / t.GainA[r0][0], 1.0, 0.015);
            EXPECT_NEAR(t.OffsetB[r0][ch] / t.OffsetB[r0][0], 1.0, 0.015);
        }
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
    EXPECT_EQ(kept.tables.GainB[3][0], 0.00271435570798628);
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
    EXPECT_EQ(workingCalibration().GainA[0][0], 0.0320046216060081);
    EXPECT_EQ(currentCalibrationRecord().Signature, "RI Zud");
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
