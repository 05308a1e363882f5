/*
 * Checks the panel's default records and the write request it builds from acquisition parameters
 * and per-input sensors. Freshly made channel and ruler records must come through
 * sanitizeDataFileContent unchanged byte for byte. A level trigger is stored in the source
 * sensor's units, so converting it back yields the volts and edge that were asked for. A channel
 * bound to a sensor carries the sensor's id and a display range converted into its units.
 */
#include "files/data_file_checks.h"
#include "files/panel_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace rizud {
namespace {

// A 32-character sensor id that a bound channel must carry into SourceId.
constexpr const char* kId = "0123456789ABCDEF0123456789ABCDEF";

// 0..100 bar over 0.5..4.5 V: 25 bar a volt, -12.5 bar at 0 V.
TSensorData pressureSensor(bool fallingOutput = false)
{
    TSensorData s = untitledSensor();
    s.SensorID = kId;
    s.Conversion = uint8_t(SensorConversion::Linear);
    s.MinIn = 0;
    s.MaxIn = 100;
    // The falling variant swaps the voltage ends, so the scale becomes -25 bar a volt with 100 bar
    // at 0.5 V.
    s.MinOut = fallingOutput ? 4.5 : 0.5;
    s.MaxOut = fallingOutput ? 0.5 : 4.5;
    s.Dimension = "бар";
    return s;
}

TEST(PanelDefaults, FreshRecordsAreWhatTheFileChecksKeep)
{
    DataFileContent content;
    for (int slot = 0; slot < kFileChannels; ++slot)
        content.channels.push_back(defaultChannelRecord(slot));
    content.ruler = defaultRulerRecord();
    // The check runs on a copy, so any field it would correct shows up in the byte comparison with
    // the originals.
    DataFileContent checked = content;
    sanitizeDataFileContent(checked);
    ASSERT_EQ(checked.channels.size(), content.channels.size());
    for (size_t i = 0; i < content.channels.size(); ++i) {
        // Each record's Channel is its slot index.
        EXPECT_EQ(checked.channels[i].Channel, i);
        EXPECT_EQ(
            std::memcmp(&checked.channels[i], &content.channels[i], sizeof(TFileChannelRecord)), 0)
            << "slot " << i;
    }
    EXPECT_EQ(std::memcmp(&checked.ruler, &content.ruler, sizeof(TFileRulerRecord)), 0);
}

TEST(PanelDefaults, TriggerLevelIsTheMarkerInTheSourceSensorsUnits)
{
    // Each case gives the trigger, its channel, the sensor on input 2, a level in volts, and the
    // expected stored level, delta text and edge. For example, 2.5 V on the pressure sensor is
    // 2.5·25 − 12.5 = 50 bar, and 1.5 V on its falling twin is 100 − 25·(1.5 − 0.5) = 75 bar, with
    // the edge reported as falling.
    struct Case {
        const char* what;
        AdcTrigger trigger;
        uint8_t channel;
        TSensorData sensor;
        double level; // volts at the input, as the command line takes it
        double expectedLevel;
        const char* expectedDelta;
        bool expectedFalling;
    } cases[] = {
        {"absolute, bound sensor", AdcTrigger::Level, 2, pressureSensor(), 2.5, 50, "", false},
        {"absolute, volts", AdcTrigger::Level, 2, untitledSensor(), 2.5, 2.5, "", false},
        {"falling sensor output", AdcTrigger::Level, 2, pressureSensor(true), 1.5, 75, "", true},
        {"differential, bound sensor", AdcTrigger::Differential, 2, pressureSensor(), -0.2, 0, "5",
         false},
        {"differential, volts", AdcTrigger::Differential, 2, untitledSensor(), 0.25, 0, "0,25",
         false},
        {"logic threshold", AdcTrigger::Logic, kLogicInput, untitledSensor(), 1.5, 1.5, "", false},
    };
    for (const Case& c : cases) {
        AcquisitionParams p;
        p.enabled[2] = 1;
        p.rate = 10000;
        p.trigger = c.trigger;
        p.triggerChannel = c.channel;
        p.rising = true;
        p.level = c.level;
        p.logicThreshold = c.level;
        std::array<TSensorData, kAnalogChannels> sensors;
        sensors.fill(untitledSensor());
        sensors[2] = c.sensor;
        const DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Osc, 30, sensors);
        const TFileViewHeader v = r.view;
        EXPECT_DOUBLE_EQ(v.TriggerLevel, c.expectedLevel) << c.what;
        EXPECT_EQ(fileString(v.TriggerDelta), c.expectedDelta) << c.what;
        EXPECT_EQ(v.TriggerFalling != 0, c.expectedFalling) << c.what;
        if (c.trigger != AdcTrigger::Level)
            continue;
        // The panel reads the marker back through the sensor: the instrument gets the volts
        // and the edge the command line asked for.
        const ChannelConversion source = ChannelConversion::of(c.sensor);
        EXPECT_DOUBLE_EQ(source.levelToVolts(v.TriggerLevel), c.level) << c.what;
        EXPECT_EQ((v.TriggerFalling == 0) != source.reversesEdge(), p.rising) << c.what;
    }
}

TEST(PanelDefaults, BoundChannelsNameTheirSensorAndSpanTheRangeInItsUnits)
{
    AcquisitionParams p;
    p.enabled[0] = p.enabled[1] = 1;
    p.rate = 10000;
    std::array<TSensorData, kAnalogChannels> sensors;
    sensors.fill(untitledSensor());
    sensors[1] = pressureSensor(true);
    const DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Stream, 2, sensors);
    EXPECT_EQ(fileString(r.channels[0].SourceId), "");
    EXPECT_EQ(r.channels[0].Minimum, -2);
    EXPECT_EQ(r.channels[0].Maximum, 2);
    EXPECT_EQ(r.channels[0].Inverse, 0);
    EXPECT_EQ(fileString(r.channels[1].SourceId), kId);
    // -25 bar a volt, 112.5 bar at 0 V.
    EXPECT_DOUBLE_EQ(r.channels[1].Minimum, 62.5);
    EXPECT_DOUBLE_EQ(r.channels[1].Maximum, 162.5);
    EXPECT_DOUBLE_EQ(r.channels[1].RangeKnob, 162.5);
    // The logic input gets its own -2..3 span and is switched on, though only inputs 0 and 1 were
    // enabled.
    EXPECT_EQ(r.channels[kLogicInput].Minimum, -2);
    EXPECT_EQ(r.channels[kLogicInput].Maximum, 3);
    EXPECT_EQ(r.channelOn[kLogicInput], 1);
}

} // namespace
} // namespace rizud
