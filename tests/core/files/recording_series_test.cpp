// Values of an opened recording as the program shows them: volts, or sensor units where the
// catalog binds the channel's stored sensor.

#include "data_file_fixture.h"
#include "files/channel_views.h"
#include "files/recording_series.h"

#include <gtest/gtest.h>

using namespace rizud;
using namespace rizud::test;

TEST(RecordingSeries, FrameInVoltsAndInTheBoundSensorsUnits)
{
    DataFileContent c;
    c.mode = DataFileMode::Osc;
    c.frameSetup = frameSetup(10); // channels 0 and 3, 50 pre-trigger samples at 1 kHz
    c.frameSetup.PreTrigger = 2;
    c.frameSamples.assign(c.frameSetup.FrameBytes, 0);
    for (size_t i = 0; i < c.frameSamples.size(); i += 2) {
        c.frameSamples[i] = 0x03; // 1000 counts, big-endian
        c.frameSamples[i + 1] = 0xE8;
    }
    const DataFileWriteRequest panel = panelRequest("unused.qx");
    c.channels = {panel.channels[0], panel.channels[3]};
    c.channels[0].Channel = 0;
    c.channels[1].Channel = 3;

    TSensorData pressure = untitledSensor();
    pressure.SensorID = fileString(c.channels[0].SourceId);
    pressure.Conversion = uint8_t(SensorConversion::Linear);
    pressure.MinIn = 0;
    pressure.MaxIn = 100;
    pressure.MinOut = 0;
    pressure.MaxOut = 5;
    pressure.Dimension = "бар";
    TCategoryData category;
    category.Sensors = {pressure};

    ChannelConversions views = channelConversions(c, {category});
    EXPECT_TRUE(views[0].linear);
    EXPECT_DOUBLE_EQ(views[0].scale.c, 20);
    EXPECT_EQ(views[0].unit(), "бар");
    EXPECT_FALSE(views[3].linear);
    EXPECT_EQ(views[3].unit(), "В");

    FileHandle none;
    RecordingSeries rec;
    std::string error;
    ASSERT_TRUE(loadRecordingSeries(c, none, views, 0, 1, 0, 1000, rec, error)) << error;
    ASSERT_EQ(rec.channels, (std::vector<int>{0, 3}));
    EXPECT_DOUBLE_EQ(rec.series[0].y[5], 20 * (1000 * 0.01 - 0.5)); // slot 0, converter A
    EXPECT_DOUBLE_EQ(rec.series[1].y[5], 1000 * 0.02 - 0.5);        // slot 1, converter B
    EXPECT_DOUBLE_EQ(rec.series[0].x[0], -0.002);                   // 0 at the trigger
    EXPECT_DOUBLE_EQ(rec.lastTime, 0.007);
    EXPECT_EQ(rec.series[0].title, "Канал №1 (ВВ)");

    // Without the catalog the same channel shows volts.
    views = channelConversions(c, {});
    ASSERT_TRUE(loadRecordingSeries(c, none, views, 0, 1, 0, 1000, rec, error)) << error;
    EXPECT_DOUBLE_EQ(rec.series[0].y[5], 9.5);
}
