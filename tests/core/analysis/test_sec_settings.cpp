// Analysis settings, firing orders, the snapshot and the start checks.

#include "analysis/sec_settings.h"
#include "analysis/sec_snapshot.h"
#include "analysis/start_checks.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

// The test reads defaults from an empty IniFile, writes changed values and reads them back into a
// new object, then writes out-of-range values straight into the file to check that read clamps
// them.
TEST(SecSettings, DefaultsRoundTripAndClamp)
{
    IniFile ini;
    SecSettings s;
    // An empty ini has no keys, so every value checked below must come from the default that read
    // falls back to.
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
    // A separate object is used so the checked values can only come from the ini, not from fields
    // still set in s.
    SecSettings back;
    back.read(ini);
    EXPECT_DOUBLE_EQ(back.sparkAmpMin, 0.7);
    EXPECT_DOUBLE_EQ(back.burnAmpMax, 0.35);
    EXPECT_TRUE(back.cyclContiguous);
    EXPECT_EQ(back.timeAbsence, 15);

    // These writes skip SecSettings entirely, so the clamping seen after the next read is done by
    // read itself: 99 comes back as 20 and 1e9 as 50000.
    ini.writeInteger("Sec", "TimeAbsence", 99);
    ini.writeFloat("Sec", "SparkAmpMax", 1e9);
    back.read(ini);
    EXPECT_EQ(back.timeAbsence, 20);
    EXPECT_DOUBLE_EQ(back.sparkAmpMax, 50000.0);
}

// The cases reject duplicates, gaps in the numbering, empty fields, a non-digit and the empty
// string; three and thirteen cylinders fail while four and twelve pass, and an odd count passes
// only for Classic.
TEST(FiringOrder, ParsingRules)
{
    struct Case {
        const char* text;
        IgnitionType type;
        bool valid;
    };
    const Case cases[] = {
        {"1-3-4-2", IgnitionType::Classic, true},
        {"1-3-4-2", IgnitionType::Dis, true},
        {"1-3-4-2", IgnitionType::Individual, true},
        {"1-2-4-5-3", IgnitionType::Classic, true},
        {"1-2-4-5-3", IgnitionType::Dis, false}, // odd count
        {"1-2-2-4", IgnitionType::Classic, false},
        {"1-2-3-5", IgnitionType::Classic, false},
        {"1-2-3", IgnitionType::Classic, false},
        {"1-2-3-4-5-6-7-8-9-10-11-12", IgnitionType::Dis, true},
        {"1-2-3-4-5-6-7-8-9-10-11-12-13", IgnitionType::Classic, false},
        {"1--3-4-2", IgnitionType::Classic, false},
        {"1-3-4-", IgnitionType::Classic, false},
        {"1-3-x-2", IgnitionType::Classic, false},
        {"", IgnitionType::Classic, false},
    };
    for (const Case& c : cases) {
        // The sentinel {9} shows whether a failed parse wrote anything into the output.
        std::vector<int> order{9};
        EXPECT_EQ(parseFiringOrder(c.text, c.type, order), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(order, std::vector<int>{9}) << "an invalid order must not change the result";
        }
    }
    // Every predefined order must parse as Classic, the type that also accepts the odd count
    // above.
    for (const auto& text : predefinedFiringOrders()) {
        std::vector<int> order;
        EXPECT_TRUE(parseFiringOrder(text, IgnitionType::Classic, order)) << text;
    }
}

TEST(FiringOrder, SnapshotKeepsLastValidOrderAndClamps)
{
    SecControls c;
    c.ignitionType = IgnitionType::Dis;
    c.orderText = "1-5-3-6-2-4";
    c.cylinderTrigger = 3;
    c.advance = 120;
    bool valid = false;
    // The {1, 3, 4, 2} argument is expected to appear in the snapshot only when orderText fails to
    // parse, as in the second build below.
    SecSnapshot s = buildSnapshot(c, {1, 3, 4, 2}, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(s.cylinders, 6);
    // currentSlot is the zero-based index of cylinderTrigger in the parsed order: in 1-5-3-6-2-4,
    // cylinder 3 sits at index 2.
    EXPECT_EQ(s.currentSlot, 2); // cylinder 3 is third in the order
    // An advance of 120 comes back as 90, so buildSnapshot caps it.
    EXPECT_DOUBLE_EQ(s.advance, 90.0);
    EXPECT_TRUE(s.twoInputs);
    // Initial polarity: "-" "-" "+" "+" "-" "+"
    const uint8_t expected[6] = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.polarity[i], expected[i]) << i;

    c.orderText = "1-2-4-5-3"; // odd: invalid for DIS
    c.cylinderTrigger = 9;
    // Once "1-2-4-5-3" is rejected for DIS, the fallback order has four cylinders, and trigger
    // cylinder 9, which is not in it, is expected to come out as syncCylinder 4.
    s = buildSnapshot(c, {1, 3, 4, 2}, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(s.cylinders, 4);
    EXPECT_EQ(s.syncCylinder, 4);

    // The controls are otherwise unchanged, so twoInputs turns false only because the two channels
    // now match.
    c.chPositive = c.chNegative; // one channel: no second input
    s = buildSnapshot(c, {1, 3, 4, 2}, valid);
    EXPECT_FALSE(s.twoInputs);
}

// Builds a recording that passes every start check: all channels on, 250 kHz and five seconds of
// samples. The StartChecks tests change one field at a time from here.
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
    // The same list is reused for every call, and each call is expected to leave only its own
    // lines, so runStartChecks starts from an empty list.
    EXPECT_TRUE(runStartChecks(c, in, list));
    EXPECT_TRUE(list.lines().empty());

    // 100 kHz passes with a warning and 50 kHz fails with an error. 500000 samples keep the
    // recording at five seconds at 100 kHz, so only the rate is judged.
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
    // 0.95 * 250000 truncates to 237500 samples, just under one second. This fails with the
    // not-enough-data error even though the rate is fine.
    in.sampleCount = 0.95 * in.sampleRate;
    EXPECT_FALSE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0], "(!) Не достаточно данных для выполнения анализа.");

    in = goodRecording();
    in.recorderStream = false;
    in.sampleRate = 1000; // further recording checks do not apply
    // Only the mode error appears, so the rate checks do not run once the mode is rejected.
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
    // Trigger channel 2 is an unsupported sync source in the default general mode.
    c.chTrigger = 2;
    EXPECT_FALSE(runStartChecks(c, goodRecording(), list));
    EXPECT_EQ(list.lines().at(0), std::string("(!) ") + sec_text::kUnsupportedSync);

    c.mode = SecMode::SingleCylinder; // the sync list is disabled outside the general mode
    EXPECT_TRUE(runStartChecks(c, goodRecording(), list));

    // The controls are reset so the trigger channel set above cannot add its own error to the
    // bad-order case.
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
    in.channelOn[3] = false;
    // Two errors are expected, in this order: the channel-off line first, then the sync line for
    // the same channel.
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
    // The accepted patterns have one positive among positions 0 and 2 and one among positions 1
    // and 3; the flagged patterns do not.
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
        // Wrong polarity is only a warning, so the checks still pass.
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
    // Different sensor ids on the negative and positive inputs produce a warning that quotes both
    // channel texts. Setting positivePrefix below turns the same message into an error that fails
    // the checks.
    in.negativeSensorId = "A";
    in.positiveSensorId = "B";
    ResultList list;
    EXPECT_TRUE(runStartChecks(c, in, list));
    ASSERT_EQ(list.lines().size(), 1u);
    // rfind with position 0 can only match at the start, so this checks the prefix of the line.
    EXPECT_EQ(list.lines()[0].rfind("/!\\ Заданы разные настройки", 0), 0u);
    EXPECT_NE(list.lines()[0].find("\"1. ВВ-\" и \"2. ВВ+\"."), std::string::npos);
    in.positivePrefix = 3;
    EXPECT_FALSE(runStartChecks(c, in, list));
    EXPECT_EQ(list.lines()[0].rfind("(!) Заданы разные настройки", 0), 0u);
}

TEST(ResultList, ReportKeepsPrefixesInOrder)
{
    ResultList list;
    list.addInfo("Начало анализа: 10:00:00");
    list.addWarning("w");
    list.addError("e");
    EXPECT_TRUE(list.hasError());
    EXPECT_EQ(list.reportText(), "{i} Начало анализа: 10:00:00\r\n/!\\ w\r\n(!) e\r\n");
}

} // namespace
} // namespace rizud
