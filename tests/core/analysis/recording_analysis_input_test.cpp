// What an analysis takes from an opened recording: channel sensors, start-check input and the
// scaled stream request.

#include "analysis/recording_analysis_input.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// A linear sensor whose input runs from -10 to 10, with the output range and prefix given by the
// caller.
TSensorData sensor(const std::string& id, int32_t prefix, double minOut, double maxOut)
{
    TSensorData s;
    s.SensorID = id;
    s.Prefix = prefix;
    s.Conversion = static_cast<uint8_t>(SensorConversion::Linear);
    s.MinIn = -10;
    s.MaxIn = 10;
    s.MinOut = minOut;
    s.MaxOut = maxOut;
    return s;
}

// Channels 1, 2 and 4 have records: 1 bound to "HV", 2 to an unknown ID, 4 to none.
class RecordingInput : public ::testing::Test {
protected:
    // Channels are indexed from 0 here, while list texts number them from 1.
    void SetUp() override
    {
        addChannel(0, "Catch", "HV");
        addChannel(1, "Other", "missing");
        addChannel(3, "Bare", "");
        TCategoryData category;
        // Only "HV" is bound to a recorded channel. Its prefix 3 and output range -5..5 are what
        // the start check and stream scale read back.
        category.Sensors = {sensor("P", 0, -1, 1), sensor("HV", 3, -5, 5)};
        catalog = {category};
        content.mode = DataFileMode::Stream;
        content.streamSetup = TAdcStreamSetup{};
        content.streamSetup.Enabled[0] = 1;
        content.streamSetup.Enabled[3] = 1;
        content.streamSetup.Rate = 250000;
        // These byte counts feed SamplesForBytes, which derives the sample count from dataBytes
        // when no count is stored.
        content.streamSetup.StepBytes = 6;
        content.streamSetup.StepBytesPlus = 4;
        content.streamSetup.PairBytesPlus = 2;
        content.dataOffset = 512;
        content.dataBytes = 6000;
    }
    void addChannel(int channel, const char* caption, const char* id)
    {
        TFileChannelRecord rec{};
        rec.Channel = static_cast<uint8_t>(channel);
        setFileString(rec.Caption, caption);
        setFileString(rec.SourceId, id);
        content.channels.push_back(rec);
    }
    DataFileContent content;
    TCategorys catalog;
};

TEST_F(RecordingInput, ChannelSensorsAndListTexts)
{
    struct Case {
        int channel;
        const char* sensorId; // nullptr: no sensor
        const char* text;
    };
    // The list text is always "<index + 1>. <caption>", so a channel with no record still shows
    // its number with an empty caption.
    const Case cases[] = {
        {0, "HV", "1. Catch"},
        {1, nullptr, "2. Other"}, // ID not in the catalog
        {3, nullptr, "4. Bare"},  // no ID stored
        {5, nullptr, "6. "},      // no record
    };
    for (const Case& c : cases) {
        const TSensorData* found = channelSensor(content, catalog, c.channel);
        if (c.sensorId)
            ASSERT_TRUE(found && found->SensorID == c.sensorId) << c.channel;
        else
            EXPECT_EQ(found, nullptr) << c.channel;
        EXPECT_EQ(channelListText(content, c.channel), c.text);
    }
}

TEST_F(RecordingInput, StartCheckInputFollowsTheModeAndTheInputs)
{
    SecControls controls;
    controls.chNegative = 0;
    controls.chPositive = 3;
    // The negative input on channel 0 resolves to the HV sensor and its prefix. The positive input
    // on channel 3 has no ID, so it gets an empty ID and prefix 0.
    StartCheckInput check = recordingStartCheckInput(content, catalog, controls, false);
    EXPECT_TRUE(check.recorderStream);
    EXPECT_FALSE(check.orderValid);
    EXPECT_TRUE(check.channelOn[0] && check.channelOn[3]);
    EXPECT_FALSE(check.channelOn[1]);
    EXPECT_EQ(check.sampleRate, 250000);
    // No stored count: derived from the data bytes.
    EXPECT_EQ(check.sampleCount, SamplesForBytes(content.streamSetup, content.dataBytes));
    EXPECT_GT(check.sampleCount, 0);
    EXPECT_EQ(check.negativeText, "1. Catch");
    EXPECT_EQ(check.positiveText, "4. Bare");
    EXPECT_EQ(check.negativeSensorId, "HV");
    EXPECT_EQ(check.negativePrefix, 3);
    EXPECT_EQ(check.positiveSensorId, "");
    EXPECT_EQ(check.positivePrefix, 0);

    // A stored nonzero SampleCount takes precedence over the count derived from the bytes.
    content.streamSetup.SampleCount = 777;
    EXPECT_EQ(recordingStartCheckInput(content, catalog, controls, true).sampleCount, 777);

    // A frame recording offers no stream channels and no samples.
    content.mode = DataFileMode::Frames;
    check = recordingStartCheckInput(content, catalog, controls, true);
    EXPECT_FALSE(check.recorderStream);
    EXPECT_FALSE(check.channelOn[0]);
    EXPECT_EQ(check.sampleCount, 0);
}

TEST_F(RecordingInput, StreamRequestScalesOnlyLinearSensorChannels)
{
    content.streamSetup.SampleCount = 900;
    // The handle value 42 and the data offset and size pass through unchanged. Only channel 0 has
    // a linear sensor; its scale is (10 - (-10)) / (5 - (-5)) = 2 with shift 0.
    const TStreamReadRequest r = recordingStreamRequest(content, catalog, 42);
    EXPECT_EQ(r.Setup, &content.streamSetup);
    EXPECT_EQ(r.FileHandle, 42);
    EXPECT_EQ(r.DataOffset, 512u);
    EXPECT_EQ(r.FileBytes, 6000u);
    EXPECT_EQ(r.TotalSamples, 900u);
    EXPECT_DOUBLE_EQ(r.Scale[0], 2.0); // -5..5 V onto -10..10 units
    EXPECT_DOUBLE_EQ(r.Shift[0], 0.0);
    // Every other channel gets scale 0, including enabled channel 3, which has no sensor.
    for (int ch = 1; ch < 8; ++ch)
        EXPECT_EQ(r.Scale[ch], 0.0) << ch;
}

} // namespace
} // namespace rizud
