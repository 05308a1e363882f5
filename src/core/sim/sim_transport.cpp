/*
 * Serves the program's USB calls from a Firmware model guarded by one mutex. Control requests
 * become command bytes for the firmware, and bulk reads take queued replies first, otherwise
 * stream bytes. Reads block on a condition variable until data is due, the device detaches, or
 * halt or close bumps a generation counter that cancels waits in flight. In real-time mode,
 * replies wait for their acquisition's signal time and stream bytes are released at three per pair
 * at the firmware's pair rate; otherwise all data is available at once. Injected faults make
 * attaches, sends or reads fail, stall, shorten or disconnect.
 */
#include "sim/sim_transport.h"

#include "device/device_texts.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace rizud::sim {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

SimTransport::SimTransport() = default;

SimTransport::~SimTransport()
{
    close();
}

bool SimTransport::open(uint16_t, uint16_t, const std::string&)
{
    // The simulator stands in for whatever instrument is configured.
    SimFault fault;
    {
        std::lock_guard lock(m_mutex);
        // The fault is copied under the lock so the attach wait below sleeps without holding the
        // mutex.
        fault = m_fault;
    }
    if (fault == SimFault::NoAttach) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kAttachWaitMs));
        return setStatus(UsbStatus::NotFound, device_text::NotFound);
    }
    {
        std::lock_guard lock(m_mutex);
        // A second open keeps the firmware's current state instead of powering up again.
        if (m_attached)
            return setStatus(UsbStatus::Ok, "");
        m_firmware.powerUp();
        m_attached = true;
    }
    // Called after the lock is released.
    runAttachHook();
    return setStatus(UsbStatus::Ok, "");
}

void SimTransport::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_attached = false;
        // Bumping the generation makes every read waiting in waitForData give up.
        ++m_haltGeneration;
    }
    m_wake.notify_all();
}

void SimTransport::detach()
{
    close();
}

bool SimTransport::reset(int pauseMs)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_attached)
            return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
        m_firmware.reset();
    }
    // The pause sleeps outside the lock, so halts and other calls are not blocked during it.
    if (pauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    return setStatus(UsbStatus::Ok, "");
}

bool SimTransport::controlOut(const SetupPacket& setup, const uint8_t* data, size_t size, unsigned)
{
    std::unique_lock lock(m_mutex);
    if (!m_attached)
        return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
    if (m_fault == SimFault::FailSend)
        return setStatus(UsbStatus::Pipe, device_text::ControlFailed);
    // Only vendor host-to-device requests (0x40) whose little-endian wLength equals the data size
    // are accepted.
    if (setup[0] != 0x40 || size != size_t(setup[6] | (setup[7] << 8)))
        return setStatus(UsbStatus::InvalidParam, device_text::BadControl);
    // The command is setup bytes 1..5 followed by the data, so 3 data bytes make an 8-byte
    // command.
    std::vector<uint8_t> command(5 + size);
    std::copy(setup.begin() + 1, setup.begin() + 6, command.begin());
    if (size)
        std::copy(data, data + size, command.begin() + 5);
    if (!m_firmware.handleCommand(command))
        return setStatus(UsbStatus::Pipe, device_text::CommandRefused);
    if (m_firmware.streaming())
        m_streamStart = Clock::now();
    // In real time a frame's reply comes once its last sample is recorded (at most 10 s on).
    const double delay = m_realTime ? std::min(m_firmware.replyDelay(), 10.0) : 0.0;
    // Set for every command; for example, a replyDelay of 0.25 s holds the reply for 250000 µs,
    // and outside real time it is ready at once.
    m_replyReady = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(delay * 1e6));
    lock.unlock();
    m_wake.notify_all();
    return setStatus(UsbStatus::Ok, "");
}

uint64_t SimTransport::streamBytesDue() const
{
    // Outside real time the whole stream counts as due, so stream reads never wait.
    if (!m_realTime)
        return UINT64_MAX;
    const double seconds = std::chrono::duration<double>(Clock::now() - m_streamStart).count();
    // Three bytes per pair: at 100000 pairs/s, 0.5 s after the start 150000 bytes are due.
    return static_cast<uint64_t>(seconds * m_firmware.streamPairRate() * 3);
}

bool SimTransport::waitForData(std::unique_lock<std::mutex>& lock, size_t size, unsigned timeoutMs,
                               uint64_t haltGeneration)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // bulkRead checks the same two fields afterwards to report a disconnect versus a cancel.
        if (!m_attached || m_haltGeneration != haltGeneration)
            return false;
        // A Stall fault hides all data, so the wait runs until timeout, cancel or detach.
        if (m_fault != SimFault::Stall) {
            if (m_firmware.pendingReplyBytes() > 0 && Clock::now() >= m_replyReady)
                return true;
            // A stream read waits until its whole requested size is due.
            if (m_firmware.streaming() &&
                streamBytesDue() >= m_firmware.streamBytesProduced() + size)
                return true;
        }
        // Wake at least every few ms while a paced stream fills up.
        auto until = Clock::now() + std::chrono::milliseconds(5);
        // A timeout of 0 waits without limit, still polling every 5 ms.
        if (timeoutMs != 0) {
            if (Clock::now() >= deadline)
                return false;
            until = std::min(until, deadline);
        }
        m_wake.wait_until(lock, until);
    }
}

bool SimTransport::bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                            unsigned timeoutMs)
{
    transferred = 0;
    std::unique_lock lock(m_mutex);
    if (!m_attached)
        return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
    if (pipe != kBulkInPipe)
        return setStatus(UsbStatus::InvalidParam, device_text::BadPipe);
    // Taken before waiting, so any halt or close from here on cancels this read.
    const uint64_t generation = m_haltGeneration;
    if (!waitForData(lock, size, timeoutMs, generation)) {
        if (!m_attached)
            return setStatus(UsbStatus::NoDevice, device_text::Disconnected);
        if (m_haltGeneration != generation)
            return setStatus(UsbStatus::Interrupted, device_text::Cancelled);
        return setStatus(UsbStatus::Timeout, device_text::Timeout);
    }
    // ShortRead halves the transfer, for example 512 requested gives 256.
    const size_t want = m_fault == SimFault::ShortRead ? size / 2 : size;
    // Queued replies are always served before stream bytes.
    if (m_firmware.pendingReplyBytes() > 0) {
        transferred = m_firmware.takeReply(buffer, want);
    } else {
        size_t n = want;
        bool unplugged = false;
        if (m_fault == SimFault::DisconnectMidStream) {
            // Like a real unplug: the transfer in flight ends with what had arrived so far.
            const uint64_t produced = m_firmware.streamBytesProduced();
            // For example, with a fault after 1000 bytes and 900 produced, a 512-byte read gets
            // 100 bytes and then the device detaches.
            const uint64_t left = m_faultAfterBytes > produced ? m_faultAfterBytes - produced : 0;
            unplugged = left <= n;
            n = static_cast<size_t>(std::min<uint64_t>(n, left));
        }
        m_firmware.produceStream(buffer, n);
        transferred = n;
        if (unplugged) {
            // Later calls see a detached device until open powers the firmware up again.
            m_attached = false;
            return setStatus(UsbStatus::NoDevice, device_text::Disconnected);
        }
    }
    return setStatus(UsbStatus::Ok, "");
}

bool SimTransport::halt(uint8_t)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_attached)
            return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
        // Cancels waiting reads like close does, but the device stays attached.
        ++m_haltGeneration;
    }
    m_wake.notify_all();
    return setStatus(UsbStatus::Ok, "");
}

void SimTransport::setRealTime(bool realTime)
{
    std::lock_guard lock(m_mutex);
    m_realTime = realTime;
}

void SimTransport::setFault(SimFault fault, uint64_t faultAfterBytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_fault = fault;
        m_faultAfterBytes = faultAfterBytes;
    }
    // Woken reads re-check their conditions, so clearing a Stall releases them without waiting for
    // the next 5 ms poll.
    m_wake.notify_all();
}

void SimTransport::setErasedCalibration(bool erased)
{
    std::lock_guard lock(m_mutex);
    m_firmware.setErasedCalibration(erased);
}

void SimTransport::setAddressRace(bool race)
{
    std::lock_guard lock(m_mutex);
    m_firmware.setAddressRace(race);
}

void SimTransport::setSource(int input, std::shared_ptr<SignalSource> source)
{
    std::lock_guard lock(m_mutex);
    m_firmware.setSource(input, std::move(source));
}

} // namespace rizud::sim
