/*
 * Covers the pieces around the real USB link. These are picking a device from candidates by vendor
 * ID, product ID and product string descriptor, the libusb transport when no matching instrument
 * is attached, and reading the device kind and identity from the settings file. It also checks
 * that TraceTransport, wrapped around the fake, writes each request and read to a log file.
 */
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "device/config_cache.h"
#include "device/device_link.h"
#include "device/device_settings.h"
#include "device/libusb_transport.h"
#include "device/trace_transport.h"
#include "device/usb_matching.h"
#include "fake_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace rizud;

namespace {

std::vector<uint8_t> stringDescriptor(const std::u16string& text)
{
    // Builds a USB string descriptor: total length, descriptor type 3, then each UTF-16 unit with
    // its low byte first.
    std::vector<uint8_t> d = {uint8_t(2 + 2 * text.size()), 3};
    for (char16_t unit : text) {
        d.push_back(uint8_t(unit));
        d.push_back(uint8_t(unit >> 8));
    }
    return d;
}

std::string tempPath(const char* name)
{
    // RIZUD_TEST_TMP overrides the folder, with /tmp as the fallback, and ensureFolder is called
    // on it before use.
    const char* dir = std::getenv("RIZUD_TEST_TMP");
    std::string path = dir ? dir : "/tmp";
    ensureFolder(path);
    return path + "/" + name;
}

} // namespace

TEST(UsbMatching, AcceptsOnlyTheExactProductString)
{
    const std::vector<UsbCandidate> list = {
        {0x1209, 0x0001, stringDescriptor(u"RiZud ADC2")}, // longer
        {0x1209, 0x0001, stringDescriptor(u"RiZud AD")},   // shorter
        {0x1209, 0x0002, stringDescriptor(u"RiZud ADC")},  // other product ID
        {0x1209, 0x0001, {20, 1, 'R', 0, 'i', 0}},         // not a string descriptor
        {0x1209, 0x0001, {40, 3, 'R', 0, 'i', 0}},         // length past the data
        {0x1209, 0x0001, stringDescriptor(u"RiZud ADC")},
        {0x1209, 0x0001, stringDescriptor(u"RiZud ADC")},
    };
    // The answer is index 5, not 6, because the first exact match wins. The longer, shorter,
    // wrong-type and overlong-length entries before it are all passed over.
    EXPECT_EQ(selectCandidate(list, 0x1209, 0x0001, "RiZud ADC"), 5);
    // Index 2 is the only candidate with product ID 2.
    EXPECT_EQ(selectCandidate(list, 0x1209, 0x0002, "RiZud ADC"), 2);
    // Case matters: a lower-case r finds nothing.
    EXPECT_EQ(selectCandidate(list, 0x1209, 0x0001, "riZud ADC"), -1);
    EXPECT_EQ(selectCandidate(list, 0x1234, 0x0001, "RiZud ADC"), -1);
    EXPECT_EQ(selectCandidate({}, 0x1209, 0x0001, "RiZud ADC"), -1);
    // Non-ASCII product strings compare unit by unit.
    const std::vector<UsbCandidate> cyrillic = {
        {1, 2, stringDescriptor(u"ДУ Дод")},
    };
    // The expected string is UTF-8 while the descriptor holds UTF-16 units. A Latin o in place of
    // the Cyrillic one must not match.
    EXPECT_EQ(selectCandidate(cyrillic, 1, 2, "ДУ Дод"), 0);
    EXPECT_EQ(selectCandidate(cyrillic, 1, 2, "ДУ Дoд"), -1); // Latin o
}

TEST(LibusbTransport, WithoutAnInstrumentEveryCallFailsWithText)
{
    LibusbTransport usb;
    const auto t0 = std::chrono::steady_clock::now();
    // An ID no device carries: open gives up after the attach wait (or at once when this
    // machine has no USB at all).
    EXPECT_FALSE(usb.open(0xFFFE, 0xFFFD, "none"));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    // The bound allows the attach wait plus 500 ms of slack.
    EXPECT_LT(ms, kAttachWaitMs + 500);
    EXPECT_NE(usb.lastStatus(), 0);
    EXPECT_FALSE(usb.lastStatusText().empty());
    EXPECT_FALSE(usb.attached());

    uint8_t buffer[8] = {};
    // got starts at 99, so the check below proves bulkRead clears it even when the call fails.
    size_t got = 99;
    const SetupPacket setup{0x40, 7, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(usb.controlOut(setup, nullptr, 0, 25));
    EXPECT_EQ(usb.lastStatus(), int(UsbStatus::NotAttached));
    EXPECT_FALSE(usb.bulkRead(kBulkInPipe, buffer, 8, got, 10));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(usb.reset(0));
    EXPECT_FALSE(usb.halt(kBulkInPipe));
    EXPECT_FALSE(usb.lastStatusText().empty());
    usb.close();
    usb.close(); // twice is harmless
}

TEST(DeviceSettings, SimulatorChoiceAndIdentity)
{
    IniFile ini;
    // An empty settings file gives a USB device with the default identity.
    auto s = readDeviceSettings(ini, false, nullptr);
    EXPECT_EQ(s.kind, DeviceKind::Usb);
    EXPECT_EQ(s.identity.vendorId, kDefaultVendorId);
    EXPECT_EQ(s.identity.productId, kDefaultProductId);
    EXPECT_EQ(s.identity.product, kDefaultProduct);

    // A true second argument, or a "sim" argument, selects the simulator without any settings.
    EXPECT_EQ(readDeviceSettings(ini, true, nullptr).kind, DeviceKind::Simulator);
    EXPECT_EQ(readDeviceSettings(ini, false, "sim").kind, DeviceKind::Simulator);
    EXPECT_EQ(readDeviceSettings(ini, false, "usb").kind, DeviceKind::Usb);

    // VendorID is written in hex and ProductID in decimal, and both must parse.
    ini.parse("[Device]\r\nKind=Sim\r\nVendorID=0x16C0\r\nProductID=1234\r\n"
              "Product=Test box\r\n");
    s = readDeviceSettings(ini, false, nullptr);
    EXPECT_EQ(s.kind, DeviceKind::Simulator);
    EXPECT_EQ(s.identity.vendorId, 0x16C0);
    EXPECT_EQ(s.identity.productId, 1234);
    EXPECT_EQ(s.identity.product, "Test box");

    // Out-of-range IDs fall back to the defaults.
    ini.parse("[Device]\r\nVendorID=70000\r\nProductID=-1\r\n");
    // 70000 does not fit in 16 bits and -1 is negative, so both IDs revert to the defaults.
    s = readDeviceSettings(ini, false, nullptr);
    EXPECT_EQ(s.identity.vendorId, kDefaultVendorId);
    EXPECT_EQ(s.identity.productId, kDefaultProductId);
}

TEST(TraceTransport, LogsEveryRequestAndRead)
{
    const std::string path = tempPath("usb_trace_test.txt");
    // Removing the old log keeps text from an earlier run from satisfying the searches below.
    std::remove(path.c_str());
    auto fake = std::make_shared<test::FakeTransport>();
    setDeviceTransport(std::make_shared<TraceTransport>(fake, path));
    setConfigCache({{1, 2, 3, 4}, 0x1111});
    ASSERT_TRUE(OpenDevice());
    // The cache was reset to 0xC000 although OpenDevice went through the wrapper, so the wrapped
    // fake's attach hook still reached the link.
    EXPECT_EQ(configCache().threshold, 0xC000); // the attach hook reached the wrapper
    ASSERT_TRUE(SendCommand(memoryReadCommand(2, 0x10, 4)));
    fake->replies.push_back({0xDE, 0xAD, 0xBE, 0xEF});
    uint8_t buffer[4];
    ASSERT_TRUE(ReadPipe(buffer, 4, 200));
    EXPECT_FALSE(ReadPipe(buffer, 4, 200)); // nothing queued: the failure is traced too
    EXPECT_EQ(deviceStatus(), int(UsbStatus::Timeout));
    setDeviceTransport(nullptr);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    // For memoryReadCommand(2, 0x10, 4), setup bytes 00 04 and 07 03 print as the little-endian
    // words 0400 and 0307. len=5 is the data stage, which is logged as 02 00 10 00 04.
    EXPECT_NE(log.find("OUT type=40 req=07 value=0400 index=0307 len=5"), std::string::npos) << log;
    EXPECT_NE(log.find("02 00 10 00 04"), std::string::npos) << log;
    EXPECT_NE(log.find("IN pipe=81 len=4 got=4 timeout=200 ok: DE AD BE EF"), std::string::npos)
        << log;
    // The second read, made with the queue empty, is logged too, as a failure.
    EXPECT_NE(log.find("failed"), std::string::npos) << log;
}
