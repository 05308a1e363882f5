#pragma once
// The real instrument over libusb-1.0: hot-plug attach where the platform has it, otherwise
// enumeration; control-OUT requests, a cancellable bulk IN read, reset.

#include "device/usb_transport.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;
struct libusb_transfer;

namespace rizud {

class LibusbTransport : public UsbTransport {
public:
    LibusbTransport();
    ~LibusbTransport() override;

    bool open(uint16_t vendorId, uint16_t productId, const std::string& product) override;
    void close() override;
    bool attached() const override { return m_attached; }
    bool reset(int pauseMs) override;
    bool controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                    unsigned timeoutMs) override;
    bool bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                  unsigned timeoutMs) override;
    bool halt(uint8_t pipe) override;

    // Called by libusb's hot-plug machinery; public only for the C callback.
    void deviceArrived(libusb_device* device);
    void deviceLeft(libusb_device* device);

private:
    bool initContext();
    bool tryDevice(libusb_device* device, const std::string& product);
    bool failLibusb(int code, const char* what);
    void eventLoop();
    void stopEvents();

    // One appearance of the instrument: its open handle with the claimed interface. Each call
    // that uses it holds a reference, so a re-plug or close that replaces it closes it only
    // after the last such call has returned; it keeps the libusb context alive as long.
    struct DeviceHandle;

    // The context; its owner ends it when the transport and every open device have let go.
    std::shared_ptr<libusb_context> m_contextOwner;
    libusb_context* m_context = nullptr;
    std::shared_ptr<DeviceHandle> m_device; // guarded by m_mutex
    std::atomic<bool> m_attached{false};
    int m_hotplugHandle = 0;
    bool m_hotplug = false;
    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;
    std::string m_product;
    // After open returns, the event thread takes devices that arrive later (a re-plug).
    std::atomic<bool> m_watching{false};

    // Marks a call that uses the device handle and gives it a reference to the handle; null
    // once close() has begun or with no device. endUse() ends the call.
    std::shared_ptr<DeviceHandle> beginUse();
    void endUse();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<libusb_device*> m_arrived; // referenced devices waiting to be checked
    libusb_transfer* m_pending = nullptr;  // the bulk read in flight, for halt() and close()
    int m_users = 0;                       // calls inside the handle (guarded by m_mutex)
    bool m_closing = false;                // close() runs: no new transfer may start

    std::atomic<bool> m_stopEvents{false};
    std::thread m_eventThread;
};

} // namespace rizud
