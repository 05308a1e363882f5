// The real libusb and LibusbTransport against instruments on an emulated USB bus, answered by
// the firmware model: what the program receives must be what the simulator transport gives.
#include "acquisition/device_acquisition_link.h"
#include "acquisition/frame_engine.h"
#include "acquisition/recorder.h"
#include "base/program_folder.h"
#include "base/ui_dispatcher.h"
#include "device/calibration.h"
#include "device/command_builder.h"
#include "device/command_encoding.h"
#include "device/device_link.h"
#include "device/libusb_transport.h"
#include "emulated_instrument.h"
#include "sim/signal_sources.h"
#include "sim/sim_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace rizud {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kVendor = 0x1209;
constexpr uint16_t kProduct = 0x0001;
// Matched exactly: the decoy test shows "RiZud ADC2" and "RiZud AD" are not chosen.
const std::string kProductText = "RiZud ADC";

long msSince(Clock::time_point t0)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// Polls cond for up to `limit`; the emulated bus works in its own threads.
bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit)
{
    // Checks the condition every 5 ms. Returns true as soon as it holds, or false once the limit
    // has passed with it still false.
    const auto until = Clock::now() + limit;
    while (!cond()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string tempFolder(const std::string& leaf)
{
    // Per-process, per-leaf folder under RIZUD_TEST_TMP or /tmp. The trailing slash lets callers
    // append a file name.
    const char* base = std::getenv("RIZUD_TEST_TMP");
    std::string dir =
        std::string(base ? base : "/tmp") + "/usb-" + std::to_string(::getpid()) + "-" + leaf + "/";
    ensureFolder(dir);
    return dir;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same signals on both kinds of instrument.
void connectSources(sim::Firmware& f)
{
    // Both transports get the same sources, so their bytes can be compared for equality.
    f.setSource(0, std::make_shared<sim::SineSource>(3, 120));
    f.setSource(1, std::make_shared<sim::SquareSource>(-1, 4, 75, 0.3));
    f.setSource(kLogicInput, std::make_shared<sim::SquareSource>(-2, 2, 40, 0.5));
}

class EmulatedUsb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test cannot run without umockdev's preload library.
        ASSERT_TRUE(test::EmulatedBus::emulationActive())
            << "run this program under umockdev-wrapper";
        bus = std::make_unique<test::EmulatedBus>();
        usb = std::make_shared<LibusbTransport>();
        // The program's device calls go through the transport set here.
        setDeviceTransport(usb);
        setDeviceIdentity({kVendor, kProduct, kProductText});
    }
    void TearDown() override
    {
        // Clears the program's transport first, then drops libusb, then the bus with its test bed.
        setDeviceTransport(nullptr);
        usb.reset();
        bus.reset();
    }

    int plugInstrument()
    {
        const int d = bus->plug(kVendor, kProduct, kProductText);
        // The sources are set under the bus lock, because the handler thread uses the firmware.
        bus->withFirmware(d, [](sim::Firmware& f) { connectSources(f); });
        return d;
    }

    std::unique_ptr<test::EmulatedBus> bus;
    std::shared_ptr<LibusbTransport> usb;
};

TEST_F(EmulatedUsb, OpenChoosesTheInstrumentAmongDecoys)
{
    struct Plug {
        uint16_t vendorId, productId;
        std::string product;
    };
    const Plug target{kVendor, kProduct, kProductText};
    const Plug otherText{kVendor, kProduct, "RiZud ADC2"};
    const Plug shorter{kVendor, kProduct, "RiZud AD"};
    const Plug otherIds{kVendor, 0x0002, kProductText};
    struct Case {
        const char* name;
        std::vector<Plug> plugs;
        int chosen; // index into plugs, -1 for none
    };
    const Case cases[] = {
        {"decoys first", {otherText, otherIds, shorter, target}, 3},
        {"instrument first", {target, otherText, otherIds}, 0},
        {"only decoys", {otherText, shorter, otherIds}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh bus and transport, so devices from the previous case are
        // gone.
        setDeviceTransport(nullptr);
        bus.reset(); // one test bed at a time: it owns the emulated /sys and /dev
        bus = std::make_unique<test::EmulatedBus>();
        usb = std::make_shared<LibusbTransport>();
        setDeviceTransport(usb);
        for (const Plug& p : c.plugs)
            bus->plug(p.vendorId, p.productId, p.product);
        // Open must succeed exactly when the target is on the bus; with only decoys it must leave
        // a status and error text.
        ASSERT_EQ(OpenDevice(), c.chosen >= 0) << deviceErrorText();
        if (c.chosen < 0) {
            EXPECT_NE(deviceStatus(), 0);
            EXPECT_FALSE(deviceErrorText().empty());
            continue;
        }
        std::vector<uint8_t> block(kCalibrationRecordSize);
        ASSERT_TRUE(ReadCalibrationBlock(block.data())) << deviceErrorText();
        // The single calibration read reaches only the chosen device; every decoy receives no
        // command.
        for (int i = 0; i < int(c.plugs.size()); ++i)
            EXPECT_EQ(bus->commandsReceived(i), i == c.chosen ? 1 : 0) << "device " << i;
    }
}

// What a probe, a triggered oscilloscope frame and a 2-second recorder stream deliver through
// whichever transport is set.
struct Delivered {
    std::vector<uint8_t> calibration;
    std::vector<uint8_t> frame;
    std::vector<uint8_t> stream;
};

// Collects a calibration record, a triggered frame and two seconds of stream through whatever
// transport is set.
Delivered deliver()
{
    Delivered d;
    d.calibration.resize(kCalibrationRecordSize);
    EXPECT_TRUE(ReadCalibrationBlock(d.calibration.data())) << deviceErrorText();

    EventLoop loop;
    FrameEngine engine(deviceAcquisitionLink(), loop.dispatcher());
    TAdcFrameSetup& f = engine.workingSetup();
    f = TAdcFrameSetup{};
    f.Enabled[0] = f.Enabled[1] = 1;
    // Both channels use the range chosen for 5 V, with a rising trigger at 1 V on channel 0.
    f.Range[0] = f.Range[1] = uint8_t(RangeIndexFor(5));
    f.Rate = 200000;
    f.Length = 20000; // 80000 bytes: more than one memory page
    f.PreTrigger = 2000;
    f.TriggerType = 1;
    f.Edge = 1;
    f.TriggerChannel = 0;
    f.TriggerLevel =
        uint16_t(VoltsToCounts(workingCalibration(), Converter::A, f.Range[0], 0, 1.0));
    bool done = false;
    bool failed = true;
    // The completion callback records failure and sets done; the loop then runs for up to 10 s
    // until done.
    EXPECT_TRUE(engine.StartFrameAcquisition(false, [&](bool x) { failed = x, done = true; }));
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 10s));
    EXPECT_FALSE(failed) << deviceErrorText();
    // Keeps FrameBytes of the acquisition buffer.
    d.frame.assign(engine.acquisitionBuffer().begin(),
                   engine.acquisitionBuffer().begin() + f.FrameBytes);

    TAdcStreamSetup s{};
    s.Enabled[0] = s.Enabled[1] = 1;
    s.Range[0] = s.Range[1] = uint8_t(RangeIndexFor(5));
    s.Rate = 250000;
    s.TriggerChannel = 255;
    EXPECT_TRUE(SendCommand(BuildStreamCommand(s, false))) << deviceErrorText();
    // 2 s times Rate times channels times 1.5 bytes per sample: 2 * 250000 * 2 * 3 / 2 = 1500000
    // bytes.
    const size_t total = size_t(2 * s.Rate * s.ChannelCount * 3 / 2);
    d.stream.resize(total);
    // Reads in TransferBytes pieces, the last one possibly shorter, and stops at the first
    // failure.
    for (size_t at = 0; at < total; at += s.TransferBytes) {
        const size_t n = std::min<size_t>(s.TransferBytes, total - at);
        if (!ReadPipe(d.stream.data() + at, n, 2000)) {
            ADD_FAILURE() << "stream read at " << at << ": " << deviceErrorText();
            break;
        }
    }
    // Resets the instrument after the stream.
    EXPECT_TRUE(ResetDevice(10));
    return d;
}

TEST_F(EmulatedUsb, ProbeFrameAndStreamEqualTheSimulatorTransport)
{
    plugInstrument();
    ASSERT_TRUE(OpenDevice()) << deviceErrorText();
    const Delivered real = deliver();

    auto simulated = std::make_shared<sim::SimTransport>();
    // The simulator transport runs without real-time pacing and with the same sources as the
    // emulated instrument.
    simulated->setRealTime(false);
    connectSources(simulated->firmware());
    setDeviceTransport(simulated);
    ASSERT_TRUE(OpenDevice());
    const Delivered expected = deliver();

    EXPECT_EQ(real.calibration, expected.calibration);
    ASSERT_EQ(real.frame.size(), expected.frame.size());
    EXPECT_TRUE(real.frame == expected.frame);
    ASSERT_EQ(real.stream.size(), expected.stream.size());
    EXPECT_TRUE(real.stream == expected.stream);
    // The simulator's own record, not the built-in one, came through.
    CalibrationBytes bytes;
    std::copy(real.calibration.begin(), real.calibration.end(), bytes.begin());
    // The record ID shows the simulator's calibration record travelled over USB.
    EXPECT_EQ(CalibrationRecord::fromBytes(bytes).RecordId, sim::simulatorCalibration().RecordId);
}

TEST_F(EmulatedUsb, SilentDeviceTimesOutWithItsStatus)
{
    const int d = plugInstrument();
    ASSERT_TRUE(OpenDevice()) << deviceErrorText();
    // From here the device leaves bulk reads pending.
    bus->setStalled(d, true);
    std::vector<uint8_t> page(4096);
    const auto t0 = Clock::now();
    EXPECT_FALSE(
        ReadDeviceMemory(page.data(), uint32_t(page.size()), 0, MemoryReadMode::WithinPage));
    const long ms = msSince(t0);
    EXPECT_EQ(deviceStatus(), int(UsbStatus::Timeout)) << deviceErrorText();
    EXPECT_FALSE(deviceErrorText().empty());
    // The read must last the memory-read timeout, less 20 ms of slack, and still end well within 2
    // s.
    EXPECT_GE(ms, long(kMemoryReadTimeoutMs) - 20);
    EXPECT_LT(ms, 2000);
    // libusb cancelled the timed-out transfer and took it back; the device is still there.
    EXPECT_EQ(bus->transfersCancelled(d), 1);
    EXPECT_EQ(bus->transfersInFlight(d), 0);
    EXPECT_TRUE(DeviceAttached());
}

TEST_F(EmulatedUsb, UnplugMidStreamKeepsWhatArrived)
{
    const int d = plugInstrument();
    ASSERT_TRUE(OpenDevice()) << deviceErrorText();
    // Part way into a transfer (one channel at 500 kHz moves 65536-byte transfers).
    const uint64_t cutAt = 12 * 65536 + 4321;
    // The cut falls at 12 * 65536 + 4321 = 790753 bytes.
    bus->unplugAfterStreamBytes(d, cutAt);

    EventLoop loop;
    // The recorder gets the acquisition link, the loop's dispatcher, a name made unique by the
    // process ID and 1 << 22.
    Recorder rec(deviceAcquisitionLink(), loop.dispatcher(),
                 "/rizud-test-usb-" + std::to_string(::getpid()), 1u << 22);
    TAdcStreamSetup& s = rec.workingSetup();
    s.Enabled[0] = 1;
    s.Range[0] = uint8_t(RangeIndexFor(5));
    s.Rate = 500000;
    s.TriggerChannel = 255;
    const std::string swap = tempFolder("unplug") + "Swap.swp";
    bool done = false;
    RecorderStartError error = RecorderStartError::None;
    ASSERT_EQ(
        rec.StartRecorder(swap, false, [&](RecorderStartError e) { error = e, done = true; }, {}),
        RecorderStartError::None);
    // The completion callback records the error and sets done; the loop must see it within 10 s.
    ASSERT_TRUE(loop.runUntil([&] { return done; }, 10s)) << "the recorder hangs after an unplug";
    ASSERT_TRUE(bus->cutOff(d));
    EXPECT_EQ(error, RecorderStartError::DeviceReadFailed);
    EXPECT_EQ(rec.readerError(), int(UsbStatus::NoDevice)) << deviceErrorText();
    // Every byte produced before the cut reached the recorder and nothing more.
    EXPECT_EQ(rec.received(), cutAt);
    // StreamBytes is compared as 32 bits.
    EXPECT_EQ(uint64_t(uint32_t(s.StreamBytes)), cutAt);

    // The recording holds exactly the instrument's first bytes.
    const auto command = bus->withFirmware(d, [](sim::Firmware& f) { return f.lastCommand(); });
    // A fresh firmware with the same sources, powered up and given the same last command, produces
    // the stream from its start, so its first cutAt bytes must equal the recording.
    sim::Firmware reference;
    connectSources(reference);
    reference.powerUp();
    ASSERT_TRUE(reference.handleCommand(command));
    std::vector<uint8_t> expected(cutAt);
    reference.produceStream(expected.data(), expected.size());
    EXPECT_TRUE(readFile(swap) == expected);
    EXPECT_FALSE(DeviceAttached());
}

TEST_F(EmulatedUsb, CloseWithAReadPendingReturnsPromptly)
{
    const int d = plugInstrument();
    ASSERT_TRUE(OpenDevice()) << deviceErrorText();
    // A trigger level the input never reaches: the reply never comes.
    TAdcFrameSetup f{};
    f.Enabled[0] = 1;
    f.Rate = 100000;
    f.Length = 100;
    f.PreTrigger = 10;
    f.TriggerType = 1;
    f.Edge = 1;
    // A level near the top of the count range, which the input never reaches.
    f.TriggerLevel = 65000;
    ASSERT_TRUE(SendCommand(BuildFrameCommand(f, false)));

    struct Shared {
        std::atomic<bool> returned{false};
        std::atomic<bool> result{true};
    };
    auto shared = std::make_shared<Shared>();
    std::thread reader([shared] {
        uint8_t reply[3];
        // Reads with a timeout of 0, so in this test only the close can end the read.
        shared->result = ReadPipe(reply, 3, 0);
        shared->returned = true;
    });
    // Waits until the reader's transfer is actually submitted to the device.
    ASSERT_TRUE(waitFor([&] { return bus->transfersInFlight(d) == 1; }, 2s));

    const auto t0 = Clock::now();
    // Times only the close; the reader's return is awaited separately below.
    usb->close();
    const long ms = msSince(t0);
    const bool returned = waitFor([&] { return shared->returned.load(); }, 2s);
    if (!returned) {
        reader.detach(); // a hung reader would block the whole test program
        FAIL() << "a read pending at close never returned";
    }
    reader.join();
    EXPECT_FALSE(shared->result);
    EXPECT_LT(ms, 1000);
    // The close cancelled exactly the pending read, and libusb reaped it.
    EXPECT_EQ(bus->transfersCancelled(d), 1);
    EXPECT_EQ(bus->transfersInFlight(d), 0);
    EXPECT_FALSE(usb->attached());
    uint8_t byte = 0;
    // After close, a read fails even with a short timeout.
    EXPECT_FALSE(ReadPipe(&byte, 1, 10)); // closed: fails at once
}

// A re-plug replaces the device handle while a reader still waits in a transfer on the old one:
// the old handle stays open until that read has returned, and the new one works meanwhile.
TEST_F(EmulatedUsb, ReplugDuringAStreamKeepsTheOldHandleForTheReadInFlight)
{
    struct Case {
        const char* name;
        // With true the unplug itself ends the pending read; with false only the removal is
        // announced, and HaltPipe ends the read.
        bool readEndsWithUnplug; // else the removal is noticed first and Stop ends the read
    };
    for (const Case& c : {Case{"the unplug ends the read", true},
                          Case{"the removal is noticed before the read ends", false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh bus and transport.
        setDeviceTransport(nullptr);
        usb.reset();
        bus.reset();
        bus = std::make_unique<test::EmulatedBus>();
        usb = std::make_shared<LibusbTransport>();
        setDeviceTransport(usb);
        const int first = plugInstrument();
        ASSERT_TRUE(OpenDevice()) << deviceErrorText();

        TAdcStreamSetup s{};
        s.Enabled[0] = 1;
        s.Range[0] = uint8_t(RangeIndexFor(5));
        s.Rate = 250000;
        s.TriggerChannel = 255;
        ASSERT_TRUE(SendCommand(BuildStreamCommand(s, false))) << deviceErrorText();
        struct Shared {
            std::atomic<uint64_t> bytes{0};
            std::atomic<bool> returned{false};
            std::atomic<int> status{0};
        };
        auto shared = std::make_shared<Shared>();
        const size_t chunk = s.TransferBytes;
        // Reads whole chunks until a read fails, then keeps the failing status.
        std::thread reader([shared, chunk] {
            std::vector<uint8_t> buffer(chunk);
            while (ReadPipe(buffer.data(), buffer.size(), 0))
                shared->bytes += buffer.size();
            shared->status = deviceStatus();
            shared->returned = true;
        });
        // The stream must be flowing (four chunks) before the stall.
        ASSERT_TRUE(waitFor([&] { return shared->bytes >= 4 * chunk; }, 3s)) << "stream";
        // The instrument stops delivering: the reader now waits in its transfer.
        bus->setStalled(first, true);
        // The reader's next transfer must be pending on the first device.
        ASSERT_TRUE(waitFor([&] { return bus->transfersInFlight(first) == 1; }, 2s));
        if (c.readEndsWithUnplug)
            bus->unplug(first);
        else
            bus->announceRemoval(first);
        ASSERT_TRUE(waitFor([] { return !DeviceAttached(); }, 3s)) << "detach";

        // The second device comes up on a new bus number; the program must attach to it through
        // hot-plug.
        const int second = plugInstrument();
        ASSERT_TRUE(waitFor([] { return DeviceAttached(); }, 3s)) << "re-attach";
        // A command reaches the new device while the old read may still be pending.
        EXPECT_TRUE(SendCommand(calibrationReadCommand())) << deviceErrorText();
        EXPECT_EQ(bus->commandsReceived(second), 1);

        if (!c.readEndsWithUnplug) {
            // With only the removal announced, the old read is still waiting and its transfer
            // still queued.
            EXPECT_FALSE(shared->returned);
            EXPECT_EQ(bus->transfersInFlight(first), 1);
            HaltPipe(); // what Stop does
        }
        if (!waitFor([&] { return shared->returned.load(); }, 2s)) {
            reader.detach(); // a hung reader would block the whole test program
            FAIL() << "the read in flight at the re-plug never returned";
        }
        reader.join();
        if (c.readEndsWithUnplug) { // else Stop's own status may come last
            EXPECT_EQ(shared->status.load(), int(UsbStatus::NoDevice));
        }
        // Whichever case, the old device ends with no transfer left unreaped, and the new one
        // stays attached.
        EXPECT_EQ(bus->transfersInFlight(first), 0);
        EXPECT_TRUE(DeviceAttached());
    }
}

TEST_F(EmulatedUsb, InstrumentPluggedLaterAttachesAndAgainAfterReplug)
{
    // Nothing on the bus: open gives up after the attach wait but keeps watching.
    EXPECT_FALSE(OpenDevice());
    // Nothing is attached until an instrument appears on the bus.
    EXPECT_FALSE(DeviceAttached());

    const int first = plugInstrument();
    ASSERT_TRUE(waitFor([] { return DeviceAttached(); }, 3s)) << "hot-plug attach";
    std::vector<uint8_t> block(kCalibrationRecordSize);
    EXPECT_TRUE(ReadCalibrationBlock(block.data())) << deviceErrorText();
    // The calibration read sent exactly one command, to the hot-plugged device.
    EXPECT_EQ(bus->commandsReceived(first), 1);

    bus->unplug(first);
    ASSERT_TRUE(waitFor([] { return !DeviceAttached(); }, 3s)) << "detach";
    // With the instrument gone, a read fails.
    EXPECT_FALSE(ReadCalibrationBlock(block.data()));

    const int second = plugInstrument();
    ASSERT_TRUE(waitFor([] { return DeviceAttached(); }, 3s)) << "re-attach";
    EXPECT_TRUE(ReadCalibrationBlock(block.data())) << deviceErrorText();
    EXPECT_EQ(bus->commandsReceived(second), 1);

    // A fresh open finds the re-plugged instrument too.
    CloseDevice();
    EXPECT_TRUE(OpenDevice()) << deviceErrorText();
}

} // namespace
} // namespace rizud
