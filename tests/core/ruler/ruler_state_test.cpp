/*
 * Checks the conversion between the ruler's in-memory state and its fixed file record.
 * fileRulerRecord packs a RulerFileState into a TFileRulerRecord, and rulerStateFromFile unpacks
 * it, replacing each bad field on its own.
 */
#include "ruler/ruler_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace rizud {
namespace {

TEST(RulerState, FileRecordRoundTrip)
{
    RulerFileState s;
    s.visible = true;
    s.startPos = 0.125;
    s.endPos = 0.875;
    s.settings.rulerMin = -90;
    s.settings.rulerMax = 630;
    s.settings.angles = {45, 15, 25, 50};
    s.settings.showDP = false;
    s.settings.showIcon = false;
    s.settings.boxAlign = 1;
    s.rulerPlace = {0.25, 0.5, 300, 17, true, false, true, 0, true, false, false, false};
    s.markerPlace = {0.25, 0.45, 144, 13, false, true, false, 5, false, true, false, true};
    const TFileRulerRecord r = fileRulerRecord(s);
    EXPECT_EQ(r.Visible, 1);
    EXPECT_EQ(r.AngleOC, 45);
    EXPECT_EQ(r.ShowDP, 0);
    EXPECT_EQ(r.BoxAlign, 1);
    // Every reserved byte of the record must be written as zero.
    for (uint8_t b : r.Reserved)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(rulerStateFromFile(r), s);
}

TEST(RulerState, BrokenValuesFallBackOneByOne)
{
    RulerFileState good;
    TFileRulerRecord r = fileRulerRecord(good);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    r.StartPos = nan;
    r.RulerMin = r.RulerMax = 100; // a scale of no width
    r.AngleOO = nan;
    // 33 is an acceptable angle, so it survives while its neighbour AngleOO falls back.
    r.AngleCC = 33;
    r.BoxAlign = 7;
    const RulerFileState s = rulerStateFromFile(r);
    EXPECT_EQ(s.startPos, 0.1);
    EXPECT_EQ(s.endPos, 0.9);
    // A scale of no width replaces both ends together, giving 0..720.
    EXPECT_EQ(s.settings.rulerMin, 0);
    EXPECT_EQ(s.settings.rulerMax, 720);
    EXPECT_EQ(s.settings.angles.oo, 20);
    EXPECT_EQ(s.settings.angles.cc, 33);
    EXPECT_EQ(s.settings.boxAlign, 1);
}

} // namespace
} // namespace rizud
