/*
 * Exercises the device link against the scripted FakeTransport. It checks how a command is split
 * into a vendor control request and a data stage, and how detached or missing transports and short
 * reads fail with a status and text. It also checks how sent stream and frame commands update the
 * configuration cache, how memory reads are cut into numbered blocks, and how a calibration read
 * falls back to built-in tables. The fixture installs the fake as the process-wide transport
 * before each test and clears it afterwards, so each fixture test starts detached until OpenDevice
 * is called.
 */
#include "device/calibration.h"
#include "device/config_cache.h"
#include "device/device_link.h"
#include "fake_transport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rizud;
using rizud::test::FakeTransport;
using Bytes = std::vector<uint8_t>;

namespace {

class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakeTransport>();
        setDeviceTransport(fake);
        // The fake's open ignores the IDs and product string, so any identity serves here.
        setDeviceIdentity({0x1234, 0x5678, "x"});
    }
    // Dropping the transport keeps the shared fake, with its recorded requests and queued replies,
    // out of later tests.
    void TearDown() override { setDeviceTransport(nullptr); }

    std::shared_ptr<FakeTransport> fake;
};

} // namespace

TEST_F(DeviceLinkTest, CommandTravelsAsVendorRequestWithDataStage)
{
    ASSERT_TRUE(OpenDevice());
    const Bytes cmd = memoryReadCommand(1, 0x1234, 0x0D40);
    // A memory read for page 1, address 0x1234 and size 0x0D40. The size appears both in bytes
    // 1..2 and in the last two bytes.
    EXPECT_EQ(cmd, (Bytes{0x07, 0x0D, 0x40, 0x07, 0x03, 0x01, 0x12, 0x34, 0x0D, 0x40}));
    ASSERT_TRUE(SendCommand(cmd));
    ASSERT_EQ(fake->requests.size(), 1u);
    const auto& r = fake->requests[0];
    // The setup packet is request type 0x40 followed by the first five command bytes in order.
    // Then comes wLength 5, little-endian, for the remaining five bytes, which travel as the data
    // stage.
    EXPECT_EQ(r.setup, (SetupPacket{0x40, 0x07, 0x0D, 0x40, 0x07, 0x03, 0x05, 0x00}));
    EXPECT_EQ(r.data, (Bytes{0x01, 0x12, 0x34, 0x0D, 0x40}));

    // A bare 5-byte command has no data stage; shorter ones are refused.
    ASSERT_TRUE(SendCommand({1, 2, 3, 4, 5}));
    EXPECT_TRUE(fake->requests.back().data.empty());
    // setup[6] is the low byte of wLength, which is zero when nothing follows the first five
    // bytes.
    EXPECT_EQ(fake->requests.back().setup[6], 0);
    EXPECT_FALSE(SendCommand({1, 2, 3, 4}));
}

TEST_F(DeviceLinkTest, DetachedDeviceFailsEveryCallWithText)
{
    uint8_t buffer[4];
    // OpenDevice was never called, so the fake is installed but not attached, and each call fails
    // with NotAttached and some text.
    EXPECT_FALSE(SendCommand(calibrationReadCommand()));
    EXPECT_FALSE(deviceErrorText().empty());
    EXPECT_EQ(deviceStatus(), int(UsbStatus::NotAttached));
    EXPECT_FALSE(ReadPipe(buffer, 4, 10));
    EXPECT_FALSE(ReadDeviceMemory(buffer, 4, 0, MemoryReadMode::Simple));

    // With no transport at all, even reset and halt fail, and so does OpenDevice.
    setDeviceTransport(nullptr);
    EXPECT_FALSE(SendCommand(calibrationReadCommand()));
    EXPECT_FALSE(ResetDevice(0));
    EXPECT_FALSE(HaltPipe());
    EXPECT_FALSE(OpenDevice());
}

TEST_F(DeviceLinkTest, ShortReadIsAFailure)
{
    ASSERT_TRUE(OpenDevice());
    fake->replies.push_back(Bytes(10, 0xAA));
    uint8_t buffer[16];
    // The fake delivers 10 of the 16 requested bytes. A partial transfer counts as a failure, and
    // its text names the 10 bytes received.
    EXPECT_FALSE(ReadPipe(buffer, 16, 200));
    EXPECT_EQ(deviceStatus(), int(UsbStatus::ShortTransfer));
    EXPECT_NE(deviceErrorText().find("10"), std::string::npos);

    fake->replies.push_back(Bytes(16, 0xAA));
    EXPECT_TRUE(ReadPipe(buffer, 16, 200));
}

TEST_F(DeviceLinkTest, CacheTakesSentValuesAndResetsOnAttach)
{
    // Stale values are preset so the test can see OpenDevice's attach hook replace them with zero
    // ranges and threshold 0xC000.
    setConfigCache({{1, 2, 3, 4}, 0x1234});
    ASSERT_TRUE(OpenDevice());
    EXPECT_EQ(configCache().rangeWord, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(configCache().threshold, 0xC000);

    // Full stream command: threshold and ranges taken.
    Bytes stream(24, 0);
    // In this stream command the threshold sits little-endian at bytes 18..19 (0x1234), and the
    // range word at bytes 20..23 (9, 0, 0, 7).
    stream[0] = 0x08;
    stream[1] = 23;
    stream[2] = 0x0C;
    stream[18] = 0x34;
    stream[19] = 0x12;
    stream[20] = 9;
    stream[23] = 7;
    ASSERT_TRUE(SendCommand(stream));
    EXPECT_EQ(configCache().rangeWord, (std::array<uint8_t, 4>{9, 0, 0, 7}));
    EXPECT_EQ(configCache().threshold, 0x1234);

    // A failed send leaves the cache alone.
    fake->failSend = true;
    stream[20] = 1;
    EXPECT_FALSE(SendCommand(stream));
    EXPECT_EQ(configCache().rangeWord[0], 9);
    fake->failSend = false;

    // Shortened frame command (29 bytes): only the threshold travelled.
    Bytes frame(29, 0);
    // This 29-byte frame command ends with the threshold at bytes 27..28. It carries no range
    // word, so the ranges cached from the stream command survive.
    frame[0] = 0x07;
    frame[3] = 26;
    frame[4] = 0x0B;
    frame[27] = 0x78;
    frame[28] = 0x56;
    ASSERT_TRUE(SendCommand(frame));
    EXPECT_EQ(configCache().threshold, 0x5678);
    EXPECT_EQ(configCache().rangeWord, (std::array<uint8_t, 4>{9, 0, 0, 7}));
}

TEST(MemoryRead, BlockSizesOfEachMode)
{
    using M = MemoryReadMode;
    using V = std::vector<uint32_t>;
    // The four blocks sum to 200000. The second, 3392 bytes, is the only short one, and it comes
    // before the remaining full 64 KiB blocks.
    EXPECT_EQ(memoryReadBlocks(200000, 0x1234, M::TriggeredMultiPage),
              (V{65536, 3392, 65536, 65536}));
    EXPECT_EQ(memoryReadBlocks(4000, 0x1234, M::TriggeredMultiPage), (V{4000}));
    // PageWise puts the remainder first: 100000 = 34464 + 65536. An exact multiple such as 131072
    // gives full blocks only, and Simple puts its remainder last (70000 = 65536 + 4464).
    EXPECT_EQ(memoryReadBlocks(100000, 0, M::PageWise), (V{34464, 65536}));
    EXPECT_EQ(memoryReadBlocks(131072, 0, M::PageWise), (V{65536, 65536}));
    EXPECT_EQ(memoryReadBlocks(70000, 0, M::Simple), (V{65536, 4464}));
    // WithinPage ends the first block at the 64 KiB boundary, since 0xF000 + 4096 = 0x10000, which
    // leaves 5904 bytes for the next block.
    EXPECT_EQ(memoryReadBlocks(10000, 0xF000, M::WithinPage), (V{4096, 5904}));
    // Zero bytes yields no blocks at all.
    EXPECT_EQ(memoryReadBlocks(0, 0, M::Simple), V{});
}

TEST_F(DeviceLinkTest, MemoryReadCommandsAdvancePageAndOffset)
{
    ASSERT_TRUE(OpenDevice());
    const uint32_t sizes[] = {65536, 3392, 65536, 65536};
    // Each reply is filled with the low byte of its size, so 65536-byte blocks read as 0x00 and
    // the 3392-byte block as 0x40. This marks where each block lands in the buffer.
    for (uint32_t s : sizes)
        fake->replies.push_back(Bytes(s, uint8_t(s)));
    std::vector<uint8_t> buffer(200000);
    ASSERT_TRUE(
        ReadDeviceMemory(buffer.data(), 200000, 0x1234, MemoryReadMode::TriggeredMultiPage));
    ASSERT_EQ(fake->requests.size(), 4u);
    // Byte 5 counts the page from 0 to 3. Bytes 6..7 start at 0x1234 and move to 0x1F74 after the
    // 3392-byte (0x0D40) block. The size fields of a 65536-byte block carry only its low 16 bits,
    // 0x0000.
    EXPECT_EQ(FakeTransport::commandOf(fake->requests[0]),
              (Bytes{0x07, 0x00, 0x00, 0x07, 0x03, 0x00, 0x12, 0x34, 0x00, 0x00}));
    EXPECT_EQ(FakeTransport::commandOf(fake->requests[1]),
              (Bytes{0x07, 0x0D, 0x40, 0x07, 0x03, 0x01, 0x12, 0x34, 0x0D, 0x40}));
    EXPECT_EQ(FakeTransport::commandOf(fake->requests[2]),
              (Bytes{0x07, 0x00, 0x00, 0x07, 0x03, 0x02, 0x1F, 0x74, 0x00, 0x00}));
    EXPECT_EQ(FakeTransport::commandOf(fake->requests[3]),
              (Bytes{0x07, 0x00, 0x00, 0x07, 0x03, 0x03, 0x1F, 0x74, 0x00, 0x00}));
    // Byte 65535 ends the first block, 65536 starts the short one, and 65536 + 3392 starts the
    // third, so the blocks are stored back to back.
    EXPECT_EQ(buffer[65535], 0x00);
    EXPECT_EQ(buffer[65536], uint8_t(3392));
    EXPECT_EQ(buffer[65536 + 3392], 0x00);

    // Page 0xFF start (logic preview below its trigger offset), simple mode.
    fake->requests.clear();
    fake->replies.push_back(Bytes(100, 1));
    // A start of 0xFFFFFF00 sends page 0xFF and address 0xFF00, with size 0x64 (100).
    ASSERT_TRUE(ReadDeviceMemory(buffer.data(), 100, 0xFFFFFF00u, MemoryReadMode::Simple));
    EXPECT_EQ(FakeTransport::commandOf(fake->requests[0]),
              (Bytes{0x07, 0x00, 0x64, 0x07, 0x03, 0xFF, 0xFF, 0x00, 0x00, 0x64}));

    // The first failing transfer ends the read.
    fake->requests.clear();
    fake->replies.push_back(Bytes(4096, 1));
    // Only the first of two blocks has a reply. The second request is still sent, its read times
    // out, and the whole read returns false with the Timeout status.
    EXPECT_FALSE(ReadDeviceMemory(buffer.data(), 10000, 0xF000, MemoryReadMode::WithinPage));
    EXPECT_EQ(fake->requests.size(), 2u);
    EXPECT_EQ(deviceStatus(), int(UsbStatus::Timeout));
}

TEST_F(DeviceLinkTest, CalibrationReadFallsBackOnFailureAndNaN)
{
    ASSERT_TRUE(OpenDevice());
    // No reply: read failed, built-in record in use.
    EXPECT_TRUE(ReadCalibration());
    EXPECT_EQ(FakeTransport::commandOf(fake->requests.back()),
              (Bytes{0x07, 0x09, 0xB0, 0x04, 0x1C, 0x09, 0xB0}));
    EXPECT_TRUE(calibrationReadFailed());
    EXPECT_TRUE(calibrationDefaultsUsed());
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());

    // A readable record is used as read.
    CalibrationRecord own;
    // A default record is made distinct with its own RecordId and a changed first gain, both of
    // which must show up after the read.
    MakeDefaultCalibration(own, false);
    own.RecordId = "0123456789ABCDEF0123456789ABCDEF";
    own.tables.GainA[0][0] = 0.03;
    const auto bytes = own.toBytes();
    fake->replies.push_back(Bytes(bytes.begin(), bytes.end()));
    EXPECT_FALSE(ReadCalibration());
    EXPECT_FALSE(calibrationReadFailed());
    EXPECT_FALSE(calibrationDefaultsUsed());
    EXPECT_EQ(workingCalibration().GainA[0][0], 0.03);
    EXPECT_EQ(currentCalibrationRecord().RecordId, own.RecordId);

    // GainA[0][0] NaN: replaced whole, identity included.
    own.tables.GainA[0][0] = std::nan("");
    const auto bad = own.toBytes();
    fake->replies.push_back(Bytes(bad.begin(), bad.end()));
    EXPECT_TRUE(ReadCalibration());
    EXPECT_FALSE(calibrationReadFailed());
    EXPECT_TRUE(calibrationDefaultsUsed());
    EXPECT_NE(currentCalibrationRecord().RecordId, own.RecordId);
    EXPECT_EQ(currentCalibrationRecord().Signature, "RI Zud");
    EXPECT_TRUE(workingCalibration() == builtInCalibrationTables());

    // A short record is a failed read.
    fake->replies.push_back(Bytes(100, 0));
    // A 100-byte reply is shorter than a record and counts as a failed read, again leaving the
    // defaults in use.
    EXPECT_TRUE(ReadCalibration());
    EXPECT_TRUE(calibrationReadFailed());
}
