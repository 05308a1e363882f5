// Analysis settings: defaults, round trip through the store and clamping.

#include "analysis/sec_settings.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(SecSettings, DefaultsRoundTripAndStoredValuesKept)
{
    IniFile ini;
    SecSettings s;
    s.read(ini);
    EXPECT_DOUBLE_EQ(s.sparkAmpMin, 0.5);
    EXPECT_DOUBLE_EQ(s.sparkAmpMax, 2.0);
    EXPECT_DOUBLE_EQ(s.burnAmpMin, 0.1);
    EXPECT_DOUBLE_EQ(s.burnAmpMax, 0.4);
    EXPECT_FALSE(s.cyclContiguous);
    EXPECT_EQ(s.timeAbsence, 10);
    EXPECT_EQ(s.timePresence, 5);
    EXPECT_EQ(s.timeContShow, 2);
    EXPECT_FALSE(s.lockDraw);

    s.sparkAmpMin = 0.7;
    s.burnAmpMax = 0.35;
    s.cyclContiguous = true;
    s.timeAbsence = 15;
    s.write(ini);
    SecSettings back;
    back.read(ini);
    EXPECT_DOUBLE_EQ(back.sparkAmpMin, 0.7);
    EXPECT_DOUBLE_EQ(back.burnAmpMax, 0.35);
    EXPECT_TRUE(back.cyclContiguous);
    EXPECT_EQ(back.timeAbsence, 15);

    // Values outside the options dialog's ranges are used as stored: clamping them here would
    // silently move the spark decision level.
    ini.writeInteger("Sec", "TimeAbsence", 99);
    ini.writeInteger("Sec", "TimeContShow", 0);
    ini.writeFloat("Sec", "SparkAmpMax", 1e9);
    ini.writeFloat("Sec", "SparkAmpMin", 0.05);
    ini.writeFloat("Sec", "BurnAmpMin", 0.001);
    back.read(ini);
    EXPECT_EQ(back.timeAbsence, 99);
    EXPECT_EQ(back.timeContShow, 0);
    EXPECT_DOUBLE_EQ(back.sparkAmpMax, 1e9);
    EXPECT_DOUBLE_EQ(back.sparkAmpMin, 0.05);
    EXPECT_DOUBLE_EQ(back.burnAmpMin, 0.001);
}

TEST(SecSettings, DamagedEntriesTakeTheDefaults)
{
    IniFile ini;
    ini.parse("[Sec]\nSparkAmpMin=abc\nSparkAmpMax=nan\nBurnAmpMin=inf\n"
              "BurnAmpMax=\nTimeAbsence=12x\nTimePresence=99999999999999999999\n"
              "CyclContiguous=yes\nLockDraw\n=5\n");
    SecSettings s;
    s.sparkAmpMin = 7; // whatever was there before: a damaged key loads the default
    s.read(ini);
    const SecSettings def;
    EXPECT_DOUBLE_EQ(s.sparkAmpMin, def.sparkAmpMin);
    EXPECT_DOUBLE_EQ(s.sparkAmpMax, def.sparkAmpMax);
    EXPECT_DOUBLE_EQ(s.burnAmpMin, def.burnAmpMin);
    EXPECT_DOUBLE_EQ(s.burnAmpMax, def.burnAmpMax);
    EXPECT_EQ(s.timeAbsence, def.timeAbsence);
    EXPECT_EQ(s.timePresence, def.timePresence);
    EXPECT_EQ(s.cyclContiguous, def.cyclContiguous);
    EXPECT_EQ(s.lockDraw, def.lockDraw);
}

} // namespace
} // namespace rizud
