// A recording out as a sigrok session and read back: the very values the program shows as
// float32, the logic input and the rate, across chunk boundaries; a failure leaves no file.

#include "capture_test_support.h"

#include "interop/sigrok_session_reader.h"
#include "interop/sigrok_session_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rizud {
namespace {

using SigrokSessionWriter = test::ImportedRecording;

TEST_F(SigrokSessionWriter, SigrokSessionHoldsTheShownValues)
{
    std::string error;
    ASSERT_TRUE(writeSigrokSession(rec, dir.path("out.sr"), error)) << error;
    SigrokSessionReader sr;
    ASSERT_TRUE(sr.openFile(dir.path("out.sr"), error)) << error;
    EXPECT_DOUBLE_EQ(sr.rate(), 20000);
    ASSERT_EQ(sr.channels().size(), 3u);
    EXPECT_EQ(sr.channels()[0].name, "L");
    EXPECT_TRUE(sr.channels()[0].logic);
    EXPECT_EQ(sr.channels()[1].name, "Канал 1");
    const auto all = readAll(sr);
    ASSERT_EQ(all[0].size(), rec.samples());
    for (size_t i = 0; i < rec.samples(); ++i) {
        ASSERT_EQ(all[0][i], logic[i]) << i;
        ASSERT_EQ(all[1][i], double(float(values[0][i]))) << i;
        ASSERT_EQ(all[2][i], double(float(values[1][i]))) << i;
    }
}

TEST_F(SigrokSessionWriter, AFailedWriteLeavesNoFile)
{
    std::string error;
    EXPECT_FALSE(writeSigrokSession(rec, dir.path("no-such-folder/out.sr"), error));
    EXPECT_FALSE(error.empty());
    // A damaged stream fails while the archive is written: nothing may stay behind.
    RecordingBlocks broken;
    ASSERT_TRUE(openDamaged(broken));
    EXPECT_FALSE(writeSigrokSession(broken, dir.path("broken.sr"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path("broken.sr")));
}

} // namespace
} // namespace rizud
