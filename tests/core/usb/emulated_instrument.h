#pragma once
// Instruments on an emulated USB bus for the real libusb: umockdev provides their sysfs entries
// and device nodes, and an ioctl handler answers libusb's usbdevfs requests (submit, reap,
// discard, claim, reset) from a firmware model. Needs the process to run under
// umockdev-wrapper (LD_PRELOAD of umockdev's preload library).

#include "sim/firmware.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rizud::test {

struct EmulatedDevice;

class EmulatedBus {
public:
    EmulatedBus();
    ~EmulatedBus();
    EmulatedBus(const EmulatedBus&) = delete;
    EmulatedBus& operator=(const EmulatedBus&) = delete;

    // True when the umockdev preload library is active in this process.
    static bool emulationActive();

    // Plugs an instrument with these IDs and product string (string descriptor 2); returns
    // its index for the calls below. Each device gets a bus of its own.
    int plug(uint16_t vendorId, uint16_t productId, const std::string& product);
    // Pulls the cable: transfers in flight end with "no device" and the bus announces removal.
    void unplug(int device);
    // Announces the removal while the device still holds its transfers in flight: the host
    // learns of a re-plug before the old transfers end (the order of the two is not fixed).
    void announceRemoval(int device);

    // The device stops answering bulk reads (they stay pending until cancelled).
    void setStalled(int device, bool stalled);
    // The stream ends after this many bytes with an unplug: the transfer in flight completes
    // with what arrived before the cut.
    void unplugAfterStreamBytes(int device, uint64_t bytes);
    // Runs fn on the device's firmware under the bus lock (set sources, read ground truth).
    template <typename Fn> auto withFirmware(int device, Fn fn)
    {
        std::lock_guard lock(m_mutex);
        return fn(firmwareOf(device));
    }

    // Counters seen by the device, for tests.
    int commandsReceived(int device) const;
    int transfersCancelled(int device) const;
    int transfersInFlight(int device) const;
    // True once the device was cut off by unplugAfterStreamBytes.
    bool cutOff(int device) const;

private:
    friend struct EmulatedDevice;
    sim::Firmware& firmwareOf(int device);

    struct Testbed;
    std::unique_ptr<Testbed> m_testbed;
    mutable std::mutex m_mutex; // the handler thread and the test share the devices
    std::vector<std::unique_ptr<EmulatedDevice>> m_devices;
    int m_nextBus = 1;
};

} // namespace rizud::test
