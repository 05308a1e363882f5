// The checks made before an analysis may start.

#include "analysis/start_checks.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// Builds a recording that passes every check: all channels on, 250 kHz and five seconds of
// samples, so any line or refusal in a test comes from the one field it changes.
StartCheckInput goodRecording()
{
    StartCheckInput in;
    in.channelOn.fill(true);
    in.sampleRate = 250000;
    in.sampleCount = 250000 * 5;
    return in;
}

TEST(StartChecks, RecordingRateLengthAndMode)
{
    SecControls c;
    ResultList list;
    StartCheckInput in = goodRecording();
    EXPECT_TRUE(runStartChecks(c, in, list));
    EXPECT_TRUE(list.lines().empty());

    // At 100 kHz the start still goes ahead with one "/!\" warning, while 50 kHz is refused with
    // an "(!)" line; the list holds only the latest call's lines, so earlier results do not pile
    // up.
    in.sampleRate = 100000;
    in.sampleCount = 500000;
    EXPECT_TRUE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], std::string("/!\\ ") + sec_text::kRateLow);

    in.sampleRate = 50000;
    EXPECT_FALSE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kRateTooLow);

    in = goodRecording();
    // 0.95 s at 250 kHz is 237500 samples, which is refused as too little data.
    in.sampleCount = 0.95 * in.sampleRate;
    EXPECT_FALSE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], "(!) Не достаточно данных для выполнения анализа.");

    in = goodRecording();
    in.recorderStream = false;
    // Only the unsupported-mode line appears although 1000 Hz would fail the rate check, so the
    // mode check ends the checks before the recording checks run.
    in.sampleRate = 1000; // further recording checks do not apply
    EXPECT_FALSE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kUnsupportedMode);

    in = goodRecording();
    in.channelOn[0] = false;
    EXPECT_FALSE(runStartChecks(c, in, list));
    EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kChannelOff);
}

TEST(StartChecks, SyncOrderAndChannels)
{
    ResultList list;
    SecControls c;
    // A sync channel on input 2 is refused in the default general mode.
    c.chTrigger = 2;
    EXPECT_FALSE(runStartChecks(c, goodRecording(), list));
    EXPECT_EQ(list.lines().at(0), std::string("(!) ") + sec_text::kUnsupportedSync);

    c.mode = SecMode::SingleCylinder; // the sync list is disabled outside the general mode
    EXPECT_TRUE(runStartChecks(c, goodRecording(), list));

    c = SecControls();
    StartCheckInput in = goodRecording();
    in.orderValid = false;
    EXPECT_FALSE(runStartChecks(c, in, list));
    EXPECT_EQ(list.lines().at(0), std::string("(!) ") + sec_text::kBadOrder);

    // Classic ignition ignores the positive input being off; DIS does not.
    in = goodRecording();
    in.channelOn[1] = false;
    EXPECT_TRUE(runStartChecks(c, in, list));
    c.ignitionType = IgnitionType::Dis;
    EXPECT_FALSE(runStartChecks(c, in, list));

    // Online: a switched-off sync channel marks its list red.
    c = SecControls();
    c.chTrigger = 3;
    in = goodRecording();
    in.online = true;
    // With the sync channel off online, two lines appear in a fixed order: the channel line first,
    // then the sync line.
    in.channelOn[3] = false;
    EXPECT_FALSE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 2u);
    EXPECT_EQ(list.lines()[0], std::string("(!) ") + sec_text::kChannelOff);
    EXPECT_EQ(list.lines()[1], std::string("(!) ") + sec_text::kUnsupportedSync);
}

TEST(StartChecks, DisPolarityAndSensors)
{
    struct Case {
        bool polarity[4];
        bool warned;
    };
    // In the cases without a warning, inputs i and i + 2 have opposite polarity; where such a pair
    // matches, one warning line is added.
    const Case cases[] = {
        {{false, false, true, true}, false},
        {{false, true, true, false}, false},
        {{false, false, false, true}, true},
        {{true, true, true, true}, true}, // both pairs wrong: still one line
    };
    for (const Case& k : cases) {
        SecControls c;
        c.ignitionType = IgnitionType::Dis;
        for (int i = 0; i < 4; ++i)
            c.positive[i] = k.polarity[i];
        ResultList list;
        EXPECT_TRUE(runStartChecks(c, goodRecording(), list));
        EXPECT_EQ(list.lines().size(), k.warned ? 1u : 0u);
        if (k.warned) {
            EXPECT_EQ(list.lines()[0], std::string("/!\\ ") + sec_text::kBadPolarity);
        }
    }

    SecControls c;
    c.ignitionType = IgnitionType::Dis;
    StartCheckInput in = goodRecording();
    in.negativeText = "1. ВВ-";
    in.positiveText = "2. ВВ+";
    // Different texts and sensor ids on the two inputs give one warning that quotes both texts.
    in.negativeSensorId = "A";
    in.positiveSensorId = "B";
    ResultList list;
    EXPECT_TRUE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    // rfind with position 0 only matches at the start, so this checks the prefix of the line.
    EXPECT_EQ(list.lines()[0].rfind("/!\\ Заданы разные настройки", 0), 0u);
    EXPECT_NE(list.lines()[0].find("\"1. ВВ-\" и \"2. ВВ+\"."), std::string::npos);
    // A differing positivePrefix turns the same mismatch into a refusal.
    in.positivePrefix = 3;
    EXPECT_FALSE(runStartChecks(c, in, list));
    EXPECT_EQ(list.lines()[0].rfind("(!) Заданы разные настройки", 0), 0u);
}

} // namespace
} // namespace rizud
