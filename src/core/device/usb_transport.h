#pragma once
// The USB link to the instrument as the command protocol needs it. Implemented over
// libusb for a real instrument and by the built-in simulator.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace rizud {

constexpr uint8_t kBulkInPipe = 0x81;
constexpr int kAttachWaitMs = 1000;

// Status codes kept as the last status. 0 is success; the rest mirror libusb's errors so
// that both transports report the same numbers.
enum class UsbStatus : int {
    Ok = 0,
    Io = -1,
    InvalidParam = -2,
    Access = -3,
    NoDevice = -4,
    NotFound = -5,
    Busy = -6,
    Timeout = -7,
    Overflow = -8,
    Pipe = -9,
    Interrupted = -10,
    NoMemory = -11,
    NotSupported = -12,
    ShortTransfer = -100, // fewer bytes arrived than were asked for
    NotAttached = -101,
    Other = -99,
};

// 8-byte setup packet of a control request, in wire order (little-endian words).
using SetupPacket = std::array<uint8_t, 8>;

class UsbTransport {
public:
    virtual ~UsbTransport() = default;

    // Waits at most kAttachWaitMs for a device with these IDs whose string descriptor 2
    // equals `product`. The attach hook runs once per accepted attach, before open returns.
    virtual bool open(uint16_t vendorId, uint16_t productId, const std::string& product) = 0;
    virtual void close() = 0;
    virtual bool attached() const = 0;
    // Resets the device, then sleeps pauseMs.
    virtual bool reset(int pauseMs) = 0;
    // Vendor control-OUT request; `data` may be null when size is 0.
    virtual bool controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                            unsigned timeoutMs) = 0;
    // Bulk IN read; timeoutMs 0 waits without limit. `transferred` gets the bytes that arrived
    // even when the call fails.
    virtual bool bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                          unsigned timeoutMs) = 0;
    // Cancels a pending bulkRead on that pipe from another thread.
    virtual bool halt(uint8_t pipe) = 0;

    void setAttachHook(std::function<void()> hook)
    {
        std::lock_guard lock(m_statusMutex);
        m_attachHook = std::move(hook);
    }

    int lastStatus() const
    {
        std::lock_guard lock(m_statusMutex);
        return m_status;
    }
    std::string lastStatusText() const
    {
        std::lock_guard lock(m_statusMutex);
        return m_statusText;
    }

protected:
    // Records a status; returns true only for success so calls can `return setStatus(...)`.
    bool setStatus(int status, std::string text)
    {
        std::lock_guard lock(m_statusMutex);
        m_status = status;
        m_statusText = std::move(text);
        return status == 0;
    }
    bool setStatus(UsbStatus status, std::string text)
    {
        return setStatus(static_cast<int>(status), std::move(text));
    }
    void runAttachHook()
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_statusMutex);
            hook = m_attachHook;
        }
        if (hook)
            hook();
    }

private:
    mutable std::mutex m_statusMutex;
    int m_status = 0;
    std::string m_statusText;
    std::function<void()> m_attachHook;
};

} // namespace rizud
