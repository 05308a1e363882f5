/*
 * Implements the acquisition link for tests. Commands are encoded by the real encoders with the
 * built-in calibration tables, send succeeds unless failSend is set, and readBulk copies from
 * stream at a position kept across calls. Past the end, a read either reports no device or blocks
 * until cancelBulkRead or its timeout, leaving Interrupted or Timeout in lastStatus. served shows
 * how far reading got.
 */
#pragma once
// A scripted instrument for the engine tests: it serves a given stream on the pipe as fast as
// it is read, then either stalls (like an instrument that stopped sending) or disconnects.

#include "acquisition/acquisition_link.h"
#include "device/command_builder.h"
#include "device/usb_transport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace rizud::test {

class FakeStreamLink : public AcquisitionLink {
public:
    std::vector<uint8_t> stream;
    bool repeat = false;          // serve the stream over and over
    bool disconnectAtEnd = false; // fail with "no device" once the stream is used up
    // When set, send fails and lastStatus reports a pipe error.
    bool failSend = false;

    std::vector<uint8_t> frameCommand(TAdcFrameSetup& s, bool c) override
    {
        return rizud::encodeFrameCommand(s, c, builtInCalibrationTables(), configCache());
    }
    std::vector<uint8_t> streamCommand(TAdcStreamSetup& s, bool c) override
    {
        return rizud::encodeStreamCommand(s, c, builtInCalibrationTables(), configCache());
    }
    std::vector<uint8_t> logicCommand(TAdcLogicSetup& s, bool c) override
    {
        return rizud::encodeLogicCommand(s, c, builtInCalibrationTables(), configCache());
    }
    bool send(const std::vector<uint8_t>&, unsigned) override
    {
        if (failSend)
            m_status = static_cast<int>(UsbStatus::Pipe);
        return !failSend;
    }
    bool readBulk(uint8_t* buffer, size_t size, unsigned timeoutMs, size_t& received) override
    {
        // received is updated as bytes are copied, so a read that fails partway still reports what
        // it delivered.
        size_t& done = received;
        done = 0;
        while (done < size) {
            const uint64_t pos = m_served;
            // Repeat mode wraps the position and never stalls. With a 10-byte stream, 7 bytes
            // served and a 6-byte read, bytes 7..9 and then 0..2 are copied. An empty stream falls
            // through to the plain case.
            if (repeat && !stream.empty()) {
                const size_t at = size_t(pos % stream.size());
                const size_t part = std::min(size - done, stream.size() - at);
                std::memcpy(buffer + done, stream.data() + at, part);
                done += part;
                m_served = pos + part;
                continue;
            }
            if (pos < stream.size()) {
                const size_t part = std::min<size_t>(size - done, stream.size() - pos);
                std::memcpy(buffer + done, stream.data() + pos, part);
                done += part;
                m_served = pos + part;
                continue;
            }
            if (disconnectAtEnd) {
                m_status = static_cast<int>(UsbStatus::NoDevice);
                return false;
            }
            // Stalled: wait for a cancel or the timeout.
            std::unique_lock lock(m_mutex);
            // A cancel made before this wait still counts, since m_halt is set under the mutex and
            // the predicate is checked first.
            const bool halted =
                m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_halt; });
            // Cleared so that one cancel interrupts one stalled read, not the next.
            m_halt = false;
            m_status = static_cast<int>(halted ? UsbStatus::Interrupted : UsbStatus::Timeout);
            return false;
        }
        return true;
    }
    bool cancelBulkRead() override
    {
        std::lock_guard lock(m_mutex);
        m_halt = true;
        m_wake.notify_all();
        return true;
    }
    bool readMemory(uint8_t*, uint32_t, uint32_t, MemoryReadMode) override { return false; }
    bool resetInstrument(int) override
    {
        // Clears a cancel that no read consumed, so it cannot interrupt a read after the reset.
        std::lock_guard lock(m_mutex);
        m_halt = false;
        return true;
    }
    int lastStatus() const override { return m_status; }
    uint64_t served() const { return m_served; }

private:
    std::atomic<uint64_t> m_served{0};
    std::atomic<int> m_status{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_halt = false;
};

} // namespace rizud::test
