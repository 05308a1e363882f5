/*
 * Checks sanitizeDataFileContent, which repairs read file content in place, and boxPlacePixels,
 * which turns stored box places into chart pixels. soundContent builds content with valid values
 * for every checked field. A first block proves that sound content keeps its checked values. The
 * table then damages one field per case, sanitizes, and checks the repaired field.
 */
#include "files/data_file_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rizud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A valid channel record with axis -5..5, positions 10..60 and every box place unplaced; the cases
// below damage one of its fields.
TFileChannelRecord channelRecord(uint8_t channel)
{
    TFileChannelRecord c{};
    c.Channel = channel;
    c.RangeKnob = 5;
    c.StartPosition = 10;
    c.EndPosition = 60;
    c.Maximum = 5;
    c.Minimum = -5;
    c.Shift = 0.5;
    c.Scale = 1;
    c.SeriesWidth = 2;
    c.SignalBoxOptions = 0x03;
    c.MarkerBoxOptions = 0x01;
    c.SignalBoxPlace = c.MarkerBoxPlace = c.CaptionBoxPlace = unplacedBox();
    return c;
}

// Two channels, 0 and 3, with trigger channel 2 and active tab 3, all in range, so sanitizing must
// leave them as they are.
DataFileContent soundContent()
{
    DataFileContent c;
    c.view.RangeMin = -0.05;
    c.view.RangeMax = 0.95;
    c.view.RangeSpan = 1;
    c.view.ViewPos = 0.25;
    c.view.ViewWidth = 0.5;
    c.view.RateKnob = 20000;
    c.view.RecordLength = 1000;
    c.view.PreTrigger = 50;
    c.view.TriggerOn = 1;
    c.view.TriggerChannel = 2;
    c.view.TriggerLevel = 0.5;
    c.channelHead.ActiveTab = 3;
    c.channels = {channelRecord(0), channelRecord(3)};
    c.channelHead.Count = 2;
    return c;
}

// Every damaged value comes back as its clamp or default; sound values pass unchanged.
TEST(DataFileChecks, DamagedValuesAreClampedOrDefaulted)
{
    {
        DataFileContent c = soundContent();
        sanitizeDataFileContent(c);
        const DataFileContent sound = soundContent();
        EXPECT_EQ(c.view.ViewPos, sound.view.ViewPos);
        EXPECT_EQ(c.view.RateKnob, sound.view.RateKnob);
        EXPECT_EQ(c.view.TriggerChannel, 2);
        EXPECT_EQ(c.channelHead.ActiveTab, 3);
        ASSERT_EQ(c.channels.size(), 2u);
        EXPECT_EQ(c.channels[1].Maximum, 5);
        EXPECT_EQ(c.channels[1].SignalBoxOptions, 0x03);
    }
    // Each case names the damage, applies it, and judges the repaired content. Plain function
    // pointers suffice because the lambdas capture nothing.
    struct Case {
        const char* what;
        void (*damage)(DataFileContent&);
        bool (*fixed)(const DataFileContent&);
    };
    const Case cases[] = {
        {"NaN rate", [](DataFileContent& c) { c.view.RateKnob = kNaN; },
         [](const DataFileContent& c) { return c.view.RateKnob == kDefaultFileRate; }},
        {"negative rate", [](DataFileContent& c) { c.view.RateKnob = -5; },
         [](const DataFileContent& c) { return c.view.RateKnob == kDefaultFileRate; }},
        {"NaN view", [](DataFileContent& c) { c.view.ViewPos = kNaN; },
         [](const DataFileContent& c) { return c.view.ViewPos == 0; }},
        {"view past the end", [](DataFileContent& c) { c.view.ViewPos = 7; },
         [](const DataFileContent& c) { return c.view.ViewPos == 1; }},
        {"zero view width", [](DataFileContent& c) { c.view.ViewWidth = 0; },
         [](const DataFileContent& c) { return c.view.ViewWidth == 1; }},
        {"infinite range", [](DataFileContent& c) { c.view.RangeMax = kInf; },
         [](const DataFileContent& c) { return c.view.RangeMax == c.view.RangeMin; }},
        {"trigger channel 77", [](DataFileContent& c) { c.view.TriggerChannel = 77; },
         [](const DataFileContent& c) {
             // An out-of-range trigger channel becomes 255 and also switches the trigger off.
             return c.view.TriggerChannel == 255 && c.view.TriggerOn == 0;
         }},
        {"NaN trigger level", [](DataFileContent& c) { c.view.TriggerLevel = kNaN; },
         [](const DataFileContent& c) { return c.view.TriggerLevel == 0; }},
        {"active tab 200", [](DataFileContent& c) { c.channelHead.ActiveTab = 200; },
         [](const DataFileContent& c) { return c.channelHead.ActiveTab == 0; }},
        {"channel 12 and a repeated channel",
         [](DataFileContent& c) {
             // Channel 12 is out of range and the second channel 0 repeats the first, so both
             // records are dropped.
             c.channels.push_back(channelRecord(12));
             c.channels.push_back(channelRecord(0));
         },
         [](const DataFileContent& c) {
             // Count must be recomputed to match the two records that remain.
             return c.channels.size() == 2 && c.channelHead.Count == 2;
         }},
        {"NaN axis", [](DataFileContent& c) { c.channels[0].Maximum = kNaN; },
         [](const DataFileContent& c) {
             // The NaN Maximum comes back as 5, and Minimum stays -5.
             return c.channels[0].Maximum == 5 && c.channels[0].Minimum == -5;
         }},
        {"inverted axis",
         [](DataFileContent& c) {
             c.channels[0].Maximum = -2;
             c.channels[0].Minimum = 4;
         },
         [](const DataFileContent& c) {
             // An inverted axis is swapped rather than reset, so -2..4 comes back as Minimum -2
             // and Maximum 4.
             return c.channels[0].Maximum == 4 && c.channels[0].Minimum == -2;
         }},
        {"equal positions",
         [](DataFileContent& c) { c.channels[0].StartPosition = c.channels[0].EndPosition = 40; },
         [](const DataFileContent& c) {
             // Equal positions reset to the full 0 and 100. An end of 250 on its own is clamped to
             // 100.
             return c.channels[0].StartPosition == 0 && c.channels[0].EndPosition == 100;
         }},
        {"positions outside 0..100", [](DataFileContent& c) { c.channels[0].EndPosition = 250; },
         [](const DataFileContent& c) { return c.channels[0].EndPosition == 100; }},
        {"scale 0 and NaN shift",
         [](DataFileContent& c) {
             c.channels[0].Scale = 0;
             c.channels[0].Shift = kNaN;
         },
         [](const DataFileContent& c) {
             // Scale 0 becomes 0.1, and the NaN shift becomes 0.5.
             return c.channels[0].Scale == 0.1 && c.channels[0].Shift == 0.5;
         }},
        {"NaN knob", [](DataFileContent& c) { c.channels[0].RangeKnob = kNaN; },
         [](const DataFileContent& c) { return c.channels[0].RangeKnob == 0; }},
        {"line width 0", [](DataFileContent& c) { c.channels[0].SeriesWidth = 0; },
         [](const DataFileContent& c) { return c.channels[0].SeriesWidth == 1; }},
        {"empty box options",
         [](DataFileContent& c) {
             c.channels[0].SignalBoxOptions = 0;
             c.channels[0].MarkerBoxOptions = 0xF0;
         },
         [](const DataFileContent& c) {
             // Both 0 and 0xF0 are replaced by their default options.
             return c.channels[0].SignalBoxOptions == kDefaultSignalBoxOptions &&
                    c.channels[0].MarkerBoxOptions == kDefaultMarkerBoxOptions;
         }},
        {"NaN box place",
         [](DataFileContent& c) {
             // A NaN Left makes the whole place unplaced, so even the valid Top of 0.5 reads back
             // as -1.
             c.channels[0].SignalBoxPlace.Left = kNaN;
             c.channels[0].SignalBoxPlace.Top = 0.5;
         },
         [](const DataFileContent& c) { return c.channels[0].SignalBoxPlace.Top == -1; }},
        {"caption length byte 255", [](DataFileContent& c) { c.channels[0].Caption[0] = 255; },
         [](const DataFileContent& c) { return c.channels[0].Caption[0] == 30; }},
    };
    // Each case starts from fresh sound content, so the damage never accumulates from one case to
    // the next.
    for (const Case& k : cases) {
        DataFileContent c = soundContent();
        k.damage(c);
        sanitizeDataFileContent(c);
        EXPECT_TRUE(k.fixed(c)) << k.what;
    }
}

// Places are fractions of the chart: a chart of another size gets the same proportions; -1
// stays unplaced.
TEST(DataFileChecks, BoxPlacesScaleToTheChartAndUnplacedStayHidden)
{
    // unplacedBox has Left and Top at -1, and a box counts as placed only once both are set.
    TFileBoxPlace p = unplacedBox();
    EXPECT_FALSE(boxPlacePixels(p, 800, 600).placed);
    p.Left = 0;
    EXPECT_FALSE(boxPlacePixels(p, 800, 600).placed) << "Top still -1";
    p.Left = 0.25;
    p.Top = 0.5;
    // Pixels are the fractions times the chart size: 0.25 × 400 = 100 and 0.5 × 300 = 150, while a
    // 1000 × 900 chart gives 250 and 450.
    const BoxPixels small = boxPlacePixels(p, 400, 300);
    const BoxPixels large = boxPlacePixels(p, 1000, 900);
    EXPECT_TRUE(small.placed);
    EXPECT_EQ(small.left, 100);
    EXPECT_EQ(small.top, 150);
    EXPECT_EQ(large.left, 250);
    EXPECT_EQ(large.top, 450);
}

} // namespace
} // namespace rizud
