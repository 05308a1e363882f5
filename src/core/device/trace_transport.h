#pragma once
// Wraps a transport and logs one line per control request and bulk read to a file
// (RIZUD_USB_TRACE), for looking at what really went over the wire.

#include "device/usb_transport.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace rizud {

class TraceTransport : public UsbTransport {
public:
    // Takes over `inner`; a file that cannot be opened just means no trace.
    TraceTransport(std::shared_ptr<UsbTransport> inner, const std::string& fileName);
    ~TraceTransport() override;

    bool open(uint16_t vendorId, uint16_t productId, const std::string& product) override;
    void close() override;
    bool attached() const override { return m_inner->attached(); }
    bool reset(int pauseMs) override;
    bool controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                    unsigned timeoutMs) override;
    bool bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                  unsigned timeoutMs) override;
    bool halt(uint8_t pipe) override;

    UsbTransport& inner() { return *m_inner; }

private:
    bool pass(bool ok);
    void writeLine(const std::string& line);

    std::shared_ptr<UsbTransport> m_inner;
    std::mutex m_fileMutex;
    std::FILE* m_file = nullptr;
};

// Wraps `transport` when RIZUD_USB_TRACE names a file, else returns it unchanged.
std::shared_ptr<UsbTransport> withTraceFromEnvironment(std::shared_ptr<UsbTransport> transport);

// "0A 1B ..." of at most `limit` bytes, with "..." when cut.
std::string hexBytes(const uint8_t* data, size_t size, size_t limit = 64);

} // namespace rizud
