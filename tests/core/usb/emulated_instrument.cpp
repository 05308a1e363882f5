/*
 * Emulates instruments for the real libusb on a umockdev test bed. plug writes a sysfs description
 * with hex-encoded USB descriptors, attaches an ioctl handler to a device node of its own on a new
 * bus number, and sends an "add" uevent. Each usbdevfs ioctl reaches EmulatedDevice::handle on
 * umockdev's handler thread under the bus mutex. Control URBs complete at submit through the
 * firmware model, while bulk IN URBs wait in a queue and are filled from a pending reply or the
 * stream only when libusb reaps. Discarded URBs move to a second queue and are reaped first with
 * -ENOENT. The gone, stalled and cutAt state lets tests simulate an unplug, a silent device and a
 * cut mid-stream.
 */
#include "emulated_instrument.h"

#include <umockdev.h>

#include <sys/ioctl.h>

#include <linux/usbdevice_fs.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace rizud::test {

namespace {

constexpr uint8_t kInEndpoint = 0x81;
// Capabilities reported to libusb for USBDEVFS_GET_CAPABILITIES.
constexpr uint32_t kCapabilities = USBDEVFS_CAP_BULK_SCATTER_GATHER |
                                   USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                   USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;

// Device descriptor, then one configuration with one vendor interface and bulk IN 0x81.
std::vector<uint8_t> descriptors(uint16_t vendorId, uint16_t productId)
{
    // USB 2.0 device with vendor class 0xFF, a 64-byte control packet and little-endian IDs. It
    // names manufacturer string 1 and product string 2 and has one configuration. Configuration
    // value 1 draws 50 units of power; its interface 0 has one bulk IN endpoint with a 512-byte
    // packet size (0x00, 0x02).
    return {18, 1, 0x00, 0x02, 0xFF, 0, 0, 64, uint8_t(vendorId), uint8_t(vendorId >> 8),
            uint8_t(productId), uint8_t(productId >> 8), 0x00, 0x01, 1, 2, 0, 1,
            // configuration: 25 bytes in all
            9, 2, 25, 0, 1, 1, 0, 0x80, 50,
            // interface 0
            9, 4, 0, 0, 1, 0xFF, 0, 0, 0,
            // endpoint 0x81, bulk, 512-byte packets
            7, 5, kInEndpoint, 2, 0x00, 0x02, 0};
}

// Two lowercase hex digits per byte; the buffer of 3 leaves room for snprintf's terminating NUL.
std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

std::vector<uint8_t> stringDescriptor(const std::string& ascii)
{
    // String descriptor: a length byte of 2 + 2n, type 3, then each character as a little-endian
    // 16-bit unit with a zero high byte.
    std::vector<uint8_t> d = {uint8_t(2 + 2 * ascii.size()), 3};
    for (char c : ascii) {
        d.push_back(uint8_t(c));
        d.push_back(0);
    }
    return d;
}

// One submitted URB as the emulator tracks it from submit to reap.
struct Urb {
    UMockdevIoctlData* data = nullptr; // our copy of the client's URB (its buffer resolved)
    // The URB's address in the client process; discard matches on it, and reap hands it back.
    unsigned long clientAddress = 0;
    bool bulkIn = false;
    // done, status and actual hold the result that reap copies into the client's URB.
    bool done = false;
    int status = 0;
    int actual = 0;

    // The resolved copy holds the client's usbdevfs_urb, and its buffer field points at the
    // resolved buffer.
    usbdevfs_urb* urb() const { return reinterpret_cast<usbdevfs_urb*>(data->data); }
    uint8_t* buffer() const { return static_cast<uint8_t*>(urb()->buffer); }
};

} // namespace

// Owns the umockdev test bed and releases it on destruction.
struct EmulatedBus::Testbed {
    UMockdevTestbed* bed = umockdev_testbed_new();
    ~Testbed() { g_object_unref(bed); }
};

struct EmulatedDevice {
    EmulatedBus* bus = nullptr;
    int busNumber = 0;
    std::string sysPath;
    std::string devNode;
    UMockdevIoctlBase* handler = nullptr;
    sim::Firmware firmware;
    std::vector<uint8_t> product;

    // Set by an unplug or a stream cut. From then on, submits fail with ENODEV, and a reap with
    // nothing done fails with ENODEV instead of EAGAIN.
    bool gone = false;
    // While set, fill leaves bulk IN transfers pending.
    bool stalled = false;
    // The stream byte count at which the device cuts off; UINT64_MAX means never.
    uint64_t cutAt = UINT64_MAX;
    bool cut = false;
    // urbs holds submitted transfers in submit order, done or not, until reaped. discarded holds
    // cancelled ones waiting to be reaped.
    std::deque<Urb> urbs;
    std::deque<Urb> discarded;
    int commands = 0;
    int cancelled = 0;

    // Runs in umockdev's handler thread; the bus lock guards everything here.
    bool handle(UMockdevIoctlClient* client);
    void submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void control(Urb& u);
    void fill(Urb& u);
    void endAll(int status);
};

namespace {

// The user pointer is the EmulatedDevice connected in plug; returning true tells umockdev the
// ioctl is handled.
gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user)
{
    return static_cast<EmulatedDevice*>(user)->handle(client);
}

} // namespace

bool EmulatedDevice::handle(UMockdevIoctlClient* client)
{
    std::lock_guard lock(bus->m_mutex);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES: {
        // Resolves the client's output word and writes the capability bits into it.
        UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), nullptr);
        std::memcpy(d->data, &kCapabilities, sizeof kCapabilities);
        umockdev_ioctl_data_unref(d);
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
        // These requests change nothing in the emulation and succeed unless the device is gone.
        umockdev_ioctl_client_complete(client, gone ? -1 : 0, gone ? ENODEV : 0);
        return true;
    case USBDEVFS_RESET:
        // A reset while present restarts the firmware model.
        if (!gone)
            firmware.reset();
        umockdev_ioctl_client_complete(client, gone ? -1 : 0, gone ? ENODEV : 0);
        return true;
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
        // Reports that no kernel driver is bound, so libusb has none to detach.
        umockdev_ioctl_client_complete(client, -1, ENODATA); // no kernel driver bound
        return true;
    case USBDEVFS_SUBMITURB:
        submit(client, arg);
        return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        reap(client, arg);
        return true;
    case USBDEVFS_DISCARDURB:
        discard(client, arg);
        return true;
    default:
        // Rejects every other request with ENOTTY.
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return true;
    }
}

void EmulatedDevice::submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    if (gone) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    Urb u;
    // Copies the client's usbdevfs_urb into this process.
    u.data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    u.clientAddress = u.data->client_addr;
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(
        u.data, offsetof(usbdevfs_urb, buffer), size_t(u.urb()->buffer_length), nullptr);
    if (buffer)
        umockdev_ioctl_data_unref(buffer); // held by the URB copy
    const usbdevfs_urb* urb = u.urb();
    // A control URB needs at least the 8-byte setup packet.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8) {
        control(u);
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == kInEndpoint) {
        u.bulkIn = true;
    } else {
        umockdev_ioctl_data_unref(u.data);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // Control URBs enter the queue already done, so the next reap returns them.
    urbs.push_back(u);
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedDevice::control(Urb& u)
{
    uint8_t* b = u.buffer();
    // Setup packet layout: request type in byte 0, request in byte 1, wValue in bytes 2 and 3,
    // wLength in bytes 6 and 7, and the data stage from byte 8.
    const uint16_t value = uint16_t(b[2] | (b[3] << 8));
    const uint16_t length = uint16_t(b[6] | (b[7] << 8));
    u.done = true;
    u.status = -EPIPE; // a stall unless recognised below
    // Vendor host-to-device request. The command is bytes 1 to 5 of the setup packet followed by
    // wLength data bytes, so a 3-byte payload makes an 8-byte command.
    if (b[0] == 0x40) {
        // Vendor OUT: the command's first five bytes travel in the setup packet.
        std::vector<uint8_t> command(b + 1, b + 6);
        command.insert(command.end(), b + 8, b + 8 + length);
        ++commands;
        // A command the firmware rejects leaves the status at -EPIPE.
        if (firmware.handleCommand(command)) {
            u.status = 0;
            u.actual = length;
        }
    } else if (b[0] == 0x80 && b[1] == 6 && (value >> 8) == 3) {
        const int index = value & 0xFF;
        const std::vector<uint8_t> text = index == 0
                                              ? std::vector<uint8_t>{4, 3, 0x09, 0x04}
                                              : (index == 2 ? product : std::vector<uint8_t>{});
        if (!text.empty()) {
            // The reply is cut to the host's wLength.
            const size_t n = std::min<size_t>(text.size(), length);
            std::memcpy(b + 8, text.data(), n);
            u.status = 0;
            u.actual = int(n);
        }
    }
}

// Moves instrument bytes into a pending bulk IN transfer.
void EmulatedDevice::fill(Urb& u)
{
    // Done transfers are not refilled, and a stalled device delivers nothing.
    if (u.done || stalled)
        return;
    const int length = u.urb()->buffer_length;
    // A pending reply takes precedence over stream data and completes the transfer even if short.
    if (firmware.pendingReplyBytes() > 0) {
        // A reply ends with a short packet: the transfer completes with what there is.
        u.actual += int(firmware.takeReply(u.buffer() + u.actual, size_t(length - u.actual)));
        u.done = true;
        return;
    }
    if (!firmware.streaming())
        return;
    uint64_t want = uint64_t(length - u.actual);
    const uint64_t produced = firmware.streamBytesProduced();
    // If this fill would reach cutAt, only the bytes left before it are produced. For example,
    // with cutAt 790753 after 786432 bytes, a 65536-byte transfer gets 4321 bytes; endAll then
    // completes it with -ESHUTDOWN and keeps those bytes.
    const bool cutting = cutAt != UINT64_MAX && produced + want >= cutAt;
    if (cutting)
        want = cutAt > produced ? cutAt - produced : 0;
    firmware.produceStream(u.buffer() + u.actual, size_t(want));
    u.actual += int(want);
    // When produced + want equals cutAt exactly, the transfer fills completely and stays
    // successful, and only later transfers end with -ESHUTDOWN.
    u.done = u.actual == length;
    if (cutting) {
        cut = true;
        gone = true;
        endAll(-ESHUTDOWN);
    }
}

// Only unfinished transfers take the given status; completed ones keep their own.
void EmulatedDevice::endAll(int status)
{
    for (Urb& u : urbs) {
        if (!u.done) {
            u.done = true;
            u.status = status;
        }
    }
}

void EmulatedDevice::reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    // Stream data is produced only when libusb reaps, in submit order, so the queue order is the
    // byte order of the stream.
    for (Urb& u : urbs) {
        if (u.bulkIn)
            fill(u);
    }
    Urb u;
    // Cancelled transfers are returned before any others, each with -ENOENT.
    if (!discarded.empty()) {
        u = discarded.front();
        discarded.pop_front();
        u.status = -ENOENT;
    } else {
        // Returns the oldest done transfer. Both reap requests behave the same: with nothing done
        // they fail with EAGAIN, or ENODEV once the device is gone.
        auto it = std::find_if(urbs.begin(), urbs.end(), [](const Urb& x) { return x.done; });
        if (it == urbs.end()) {
            umockdev_ioctl_client_complete(client, -1, gone ? ENODEV : EAGAIN);
            return;
        }
        u = *it;
        urbs.erase(it);
    }
    // Writes the result into the copied URB.
    u.urb()->status = u.status;
    u.urb()->actual_length = u.actual;
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
    // Stores the client's URB address in the pointer libusb passed, then drops this side's
    // reference to the copy.
    umockdev_ioctl_data_set_ptr(pointer, 0, u.data);
    umockdev_ioctl_data_unref(pointer);
    umockdev_ioctl_data_unref(u.data);
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedDevice::discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    unsigned long address = 0;
    // The argument holds the client address of the URB to cancel.
    std::memcpy(&address, arg->data, sizeof address);
    // Only a transfer still pending can be cancelled; an unknown or already-done URB fails with
    // EINVAL.
    auto it = std::find_if(urbs.begin(), urbs.end(),
                           [&](const Urb& u) { return u.clientAddress == address && !u.done; });
    if (it == urbs.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    ++cancelled;
    discarded.push_back(*it);
    urbs.erase(it);
    umockdev_ioctl_client_complete(client, 0, 0);
}

EmulatedBus::EmulatedBus() : m_testbed(std::make_unique<Testbed>())
{
}

EmulatedBus::~EmulatedBus()
{
    // Detaches each handler before releasing the URB copies still queued; the queues are released
    // under the lock.
    for (auto& d : m_devices) {
        umockdev_testbed_detach_ioctl(m_testbed->bed, d->devNode.c_str(), nullptr);
        g_object_unref(d->handler);
        std::lock_guard lock(m_mutex);
        for (const Urb& u : d->urbs)
            umockdev_ioctl_data_unref(u.data);
        for (const Urb& u : d->discarded)
            umockdev_ioctl_data_unref(u.data);
    }
    // The test bed goes last, after every device's handler and URB copies are released.
    m_testbed.reset();
}

bool EmulatedBus::emulationActive()
{
    const char* preload = std::getenv("LD_PRELOAD");
    // Detects umockdev's preload library by a substring match on LD_PRELOAD.
    return preload && std::strstr(preload, "libumockdev-preload");
}

int EmulatedBus::plug(uint16_t vendorId, uint16_t productId, const std::string& product)
{
    auto device = std::make_unique<EmulatedDevice>();
    device->bus = this;
    // Bus numbers start at 1 and are never reused within one bus object, so the first device is
    // /dev/bus/usb/001/001.
    device->busNumber = m_nextBus++;
    char node[64];
    std::snprintf(node, sizeof node, "bus/usb/%03d/001", device->busNumber);
    device->devNode = std::string("/dev/") + node;
    device->sysPath = "/sys/devices/usb" + std::to_string(device->busNumber);
    device->product = stringDescriptor(product);
    device->firmware.powerUp();
    device->handler = umockdev_ioctl_base_new();
    // The same device pointer later reaches onIoctl; the EmulatedDevice lives in m_devices until
    // the bus is destroyed.
    g_signal_connect_after(device->handler, "handle-ioctl", G_CALLBACK(onIoctl), device.get());
    // The handler goes first, so that an open right after the add finds it.
    if (!umockdev_testbed_attach_ioctl(m_testbed->bed, device->devNode.c_str(), device->handler,
                                       nullptr))
        throw std::runtime_error("umockdev cannot emulate " + device->devNode);
    const std::string bus = std::to_string(device->busNumber);
    // umockdev record: P is the sysfs path, N the device node, E the uevent properties, A the
    // attributes (with escaped newlines in their values), and H the descriptors attribute as hex
    // bytes.
    const std::string description = "P: /devices/usb" + bus + "\nN: " + node +
                                    "\nE: SUBSYSTEM=usb\nE: DRIVER=usb\nE: BUSNUM=" + bus +
                                    "\nE: DEVNUM=001\nE: DEVNAME=" + device->devNode +
                                    "\nE: DEVTYPE=usb_device\nA: bConfigurationValue=1\\n"
                                    "\nA: busnum=" +
                                    bus + "\\n\nA: devnum=1\\n\nA: speed=480\\n\nH: descriptors=" +
                                    hex(descriptors(vendorId, productId)) + "\n";
    const std::string sysPath = device->sysPath;
    {
        std::lock_guard lock(m_mutex);
        // Added under the lock because other test calls read m_devices under it.
        m_devices.push_back(std::move(device));
    }
    if (!umockdev_testbed_add_from_string(m_testbed->bed, description.c_str(), nullptr))
        throw std::runtime_error("umockdev rejected the device description");
    // The add announcement reaches libusb's hot-plug monitor.
    umockdev_testbed_uevent(m_testbed->bed, sysPath.c_str(), "add");
    // The index is the device's position in m_devices, which the per-device calls below use.
    return int(m_devices.size()) - 1;
}

void EmulatedBus::unplug(int device)
{
    // The device object stays in m_devices after an unplug, so its index and counters remain
    // valid.
    EmulatedDevice* d = nullptr;
    {
        std::lock_guard lock(m_mutex);
        d = m_devices.at(size_t(device)).get();
        d->gone = true;
        // Marks the device gone and ends its pending transfers under the lock. The removal uevent
        // and test-bed removal follow outside the lock.
        d->endAll(-ESHUTDOWN);
    }
    umockdev_testbed_uevent(m_testbed->bed, d->sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(m_testbed->bed, d->sysPath.c_str());
}

// Sends only the removal uevent: the device keeps its transfers and still answers ioctls.
void EmulatedBus::announceRemoval(int device)
{
    std::string sysPath;
    {
        std::lock_guard lock(m_mutex);
        sysPath = m_devices.at(size_t(device))->sysPath;
    }
    umockdev_testbed_uevent(m_testbed->bed, sysPath.c_str(), "remove");
}

void EmulatedBus::setStalled(int device, bool stalled)
{
    std::lock_guard lock(m_mutex);
    m_devices.at(size_t(device))->stalled = stalled;
}

void EmulatedBus::unplugAfterStreamBytes(int device, uint64_t bytes)
{
    std::lock_guard lock(m_mutex);
    // The count is in stream bytes; see fill.
    m_devices.at(size_t(device))->cutAt = bytes;
}

sim::Firmware& EmulatedBus::firmwareOf(int device)
{
    // Takes no lock itself; withFirmware calls it while holding the bus lock.
    return m_devices.at(size_t(device))->firmware;
}

int EmulatedBus::commandsReceived(int device) const
{
    std::lock_guard lock(m_mutex);
    return m_devices.at(size_t(device))->commands;
}

int EmulatedBus::transfersCancelled(int device) const
{
    std::lock_guard lock(m_mutex);
    return m_devices.at(size_t(device))->cancelled;
}

int EmulatedBus::transfersInFlight(int device) const
{
    std::lock_guard lock(m_mutex);
    const auto& d = *m_devices.at(size_t(device));
    // Counts every transfer not yet reaped: pending, done and waiting, and discarded.
    return int(d.urbs.size() + d.discarded.size());
}

bool EmulatedBus::cutOff(int device) const
{
    std::lock_guard lock(m_mutex);
    return m_devices.at(size_t(device))->cut;
}

} // namespace rizud::test
