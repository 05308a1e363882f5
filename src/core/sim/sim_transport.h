#pragma once
// The simulated instrument behind the USB transport interface: the firmware model plus USB
// timing (attach wait, timeouts, cancel, real-time pacing of the stream) and injected faults.

#include "device/usb_transport.h"
#include "sim/firmware.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace rizud::sim {

enum class SimFault {
    None,
    NoAttach,            // open waits for the attach and gives up
    Stall,               // the bulk pipe never delivers
    ShortRead,           // a bulk read delivers half of what was asked
    FailSend,            // control requests fail
    DisconnectMidStream, // the device detaches after faultAfterBytes stream bytes
};

class SimTransport : public UsbTransport {
public:
    SimTransport();
    ~SimTransport() override;

    bool open(uint16_t vendorId, uint16_t productId, const std::string& product) override;
    void close() override;
    bool attached() const override { return m_attached; }
    bool reset(int pauseMs) override;
    bool controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                    unsigned timeoutMs) override;
    bool bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                  unsigned timeoutMs) override;
    bool halt(uint8_t pipe) override;

    // Streams in real time by default; false produces it as fast as it is read.
    void setRealTime(bool realTime);
    void setFault(SimFault fault, uint64_t faultAfterBytes = 0);
    void setErasedCalibration(bool erased);
    void setAddressRace(bool race);
    void setSource(int input, std::shared_ptr<SignalSource> source);
    // Simulates pulling the cable.
    void detach();

    // Ground truth for tests; call while no read is in progress.
    const Firmware& firmware() const { return m_firmware; }
    Firmware& firmware() { return m_firmware; }

private:
    bool waitForData(std::unique_lock<std::mutex>& lock, size_t size, unsigned timeoutMs,
                     uint64_t haltGeneration);
    uint64_t streamBytesDue() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Firmware m_firmware;
    std::atomic<bool> m_attached{false};
    bool m_realTime = true;
    SimFault m_fault = SimFault::None;
    uint64_t m_faultAfterBytes = 0;
    uint64_t m_haltGeneration = 0;
    std::chrono::steady_clock::time_point m_streamStart;
    std::chrono::steady_clock::time_point m_replyReady; // a recording takes its time
};

} // namespace rizud::sim
