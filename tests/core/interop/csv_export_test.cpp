// A recording out as CSV and read back by the CSV reader: the exact values, logic and times;
// a failure leaves no file.

#include "capture_test_support.h"

#include "interop/csv_capture_reader.h"
#include "interop/csv_export.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rizud {
namespace {

using CsvExport = test::ImportedRecording;

// The file is read back with rate 0, so the written time column supplies rate and start. Analog
// values must match the recording exactly, and the logic input comes back as the third column.
TEST_F(CsvExport, CsvHoldsTheShownValuesAndTimes)
{
    std::string error;
    ASSERT_TRUE(writeCsv(rec, dir.path("out.csv"), error)) << error;
    CsvCaptureReader csv;
    ASSERT_TRUE(csv.openFile(dir.path("out.csv"), 0, error)) << error;
    const auto all = readAll(csv);
    EXPECT_NEAR(csv.rate(), 20000, 1e-6);
    EXPECT_DOUBLE_EQ(csv.startTime(), -0.05);
    ASSERT_EQ(csv.channels().size(), 3u);
    EXPECT_EQ(csv.channels()[0].name, "Канал 1");
    EXPECT_EQ(csv.channels()[0].unit, "В");
    ASSERT_EQ(all[0].size(), rec.samples());
    EXPECT_EQ(all[0], values[0]);
    EXPECT_EQ(all[1], values[1]);
    for (size_t i = 0; i < rec.samples(); ++i)
        ASSERT_EQ(all[2][i], logic[i]) << i;
}

TEST_F(CsvExport, AFailedWriteLeavesNoFile)
{
    std::string error;
    // A path under a missing folder must fail with a message.
    EXPECT_FALSE(writeCsv(rec, dir.path("no-such-folder/out.csv"), error));
    EXPECT_FALSE(error.empty());
    RecordingBlocks broken;
    ASSERT_TRUE(openDamaged(broken));
    // The damaged recording opens, so writeCsv fails only part way through writing, and the partly
    // written file must be gone.
    EXPECT_FALSE(writeCsv(broken, dir.path("broken.csv"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path("broken.csv")));
}

} // namespace
} // namespace rizud
