#include "acquisition/recorder.h"

#include "acquisition/acq_clock.h"
#include "acquisition/trigger_search.h"
#include "device/usb_transport.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sched.h>

namespace rizud {
namespace {

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Time-critical priority when the system grants it; an ordinary thread otherwise.
void raiseThreadPriority()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) {
        param.sched_priority = sched_get_priority_max(SCHED_RR);
        pthread_setschedparam(pthread_self(), SCHED_RR, &param);
    }
}

int failureStatus(const AcquisitionLink& link)
{
    const int status = link.lastStatus();
    return status != 0 ? status : static_cast<int>(UsbStatus::Other);
}

} // namespace

Recorder::Recorder(AcquisitionLink& link, UiDispatcher ui, std::string ringName, size_t ringSize)
    : m_link(link), m_ui(std::move(ui)), m_ring(std::move(ringName)),
      m_ringSize(ringSize != 0 ? ringSize : SharedRing::defaultSize())
{
}

Recorder::~Recorder()
{
    // The ending posted to the interface thread checks this token and does nothing.
    m_alive.reset();
    m_drawRunning = false;
    stopWorkers();
    joinAll();
}

RecorderStartError Recorder::StartRecorder(const std::string& swapPath, bool compare,
                                           RecorderDoneHandler done, RecorderDrawHandler draw)
{
    // The running recording keeps its state; only the caller learns why nothing started.
    if (m_active)
        return RecorderStartError::AlreadyRecording;
    m_startError = RecorderStartError::None;
    joinAll();
    m_command = m_link.streamCommand(m_setup, compare);

    if (!m_ring.isCreated() && !m_ring.create(m_ringSize))
        return m_startError = RecorderStartError::SharedMemoryNotCreated;
    if (!m_ring.map())
        return m_startError = RecorderStartError::SharedMemoryNotMapped;
    m_ring.zero();

    m_writerSetup = m_setup;
    m_cacheAtStart = configCache();
    m_commandSent = false;
    m_transfer = std::clamp(uint32_t(m_setup.TransferBytes), 256u, 65536u);
    m_writerBlock = m_ring.size() / 16;
    m_needTrigger = m_setup.TriggerType != 0;
    m_writePos = 0;
    m_received = 0;
    m_unwritten = 0;
    m_peakBacklog = 0;
    m_readPos = 0;
    m_written = 0;
    m_triggerOffset = 0;
    m_searchFloor = 0;
    m_triggerFound = false;
    m_triggerTaken = false;
    m_searching = m_needTrigger;
    m_readerError = 0;
    m_writerError = RecorderStartError::None;
    m_dataRequest = 0;
    m_dataRequested = false;
    m_ringFullWaits = 0;
    m_ringWaitedUs = 0;
    m_ringLongestWaitUs = 0;
    m_writerThrottleStart = -1;
    m_availableBytes = 0;
    m_availableSamples = 0;
    m_swapWrite.close();
    m_swapRead.close();

    m_swapPath = swapPath;
    if (!m_swapWrite.create(swapPath)) {
        m_ring.unmap();
        return m_startError = RecorderStartError::SwapNotCreated;
    }
    if (!m_swapRead.open(swapPath, false)) {
        m_ring.unmap();
        return m_startError = RecorderStartError::SwapNotReadable;
    }

    m_done = std::move(done);
    m_draw = std::move(draw);
    m_readerRunning = true;
    m_readerFinished = false;
    m_writerRunning = true;
    m_writerFinished = false;
    m_drawRunning = true;
    m_drawAllowed = !m_needTrigger;
    m_drawTimerElapsed = true;
    m_drawTimerStart = -1;
    m_active = true;
    try {
        m_reader = std::thread([this] { readerBody(); });
        m_writer = std::thread([this] { writerBody(); });
        m_drawer = std::thread([this, alive = std::weak_ptr<int>(m_alive)] { drawBody(alive); });
    } catch (...) {
        // The system refused a thread: undo the ones that did start.
        m_drawRunning = false;
        if (m_reader.joinable() && !m_writer.joinable())
            m_writerFinished = true;
        if (!m_reader.joinable())
            m_readerFinished = m_writerFinished = true;
        stopWorkers();
        joinAll();
        m_ring.unmap();
        m_active = false;
        return m_startError = RecorderStartError::SharedMemoryNotCreated;
    }
    return RecorderStartError::None;
}

void Recorder::StopRecorder()
{
    if (!m_drawRunning)
        sleepMs(10);
    m_drawRunning = false;
}

// Times the reader's hold-backs on a full ring; a hold-back still open at the end counts too.
class Recorder::RingWaitClock {
public:
    explicit RingWaitClock(Recorder& recorder) : m_rec(recorder) {}
    ~RingWaitClock() { released(); }
    void holding()
    {
        if (m_holding)
            return;
        m_holding = true;
        m_since = std::chrono::steady_clock::now();
        ++m_rec.m_ringFullWaits;
    }
    void released()
    {
        if (!m_holding)
            return;
        m_holding = false;
        const auto us = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - m_since)
                                     .count());
        m_rec.m_ringWaitedUs += us;
        if (us > m_rec.m_ringLongestWaitUs)
            m_rec.m_ringLongestWaitUs = us;
    }

private:
    Recorder& m_rec;
    bool m_holding = false;
    std::chrono::steady_clock::time_point m_since{};
};

void Recorder::readerBody()
{
    raiseThreadPriority();
    m_startTick = tickCount();
    uint8_t* ring = m_ring.data();
    const uint64_t ringSize = m_ring.size();
    if (!m_link.send(m_command, 25)) {
        if (m_readerRunning)
            m_readerError = failureStatus(m_link);
    } else {
        noteCommandSent(m_command);
        m_cacheSent = configCache();
        m_commandSent = true;
        RingWaitClock wait(*this);
        while (m_readerRunning) {
            takeTrigger();
            // Never overwrite bytes the writer still has to search or spool: a full ring holds
            // the reader back instead of corrupting the recording, and the wait is reported.
            const bool spooling = !m_needTrigger || m_triggerTaken;
            const int64_t backlog =
                spooling ? int64_t(m_unwritten) : int64_t(m_received - m_searchFloor);
            if (backlog + int64_t(m_transfer) > int64_t(ringSize)) {
                wait.holding();
                sleepMs(1);
                continue;
            }
            wait.released();
            const uint64_t pos = m_writePos;
            size_t got = 0;
            const bool ok = m_link.readBulk(ring + pos, m_transfer, 2000, got);
            // Bytes that arrived before a transfer failed (an unplug, a timeout) are recorded too.
            got = std::min<size_t>(got, m_transfer);
            m_writePos = (pos + got) % ringSize;
            m_received += got;
            m_unwritten += int64_t(got);
            if (!ok) {
                if (m_readerRunning)
                    m_readerError = failureStatus(m_link);
                break;
            }
            takeTrigger();
            // The backlog peaks right after a read; the writer may not write before the end.
            const int64_t unwritten = m_unwritten;
            if ((!m_needTrigger || m_triggerTaken) && unwritten > int64_t(m_peakBacklog))
                m_peakBacklog = uint64_t(unwritten);
        }
    }
    m_link.resetInstrument(10);
    m_readerRunning = false;
    m_readerFinished = true;
    m_endTick = tickCount();
}

// Reader side of the trigger handshake: from here on, counts start at the recording start.
void Recorder::takeTrigger()
{
    if (!m_triggerFound)
        return;
    const uint64_t offset = m_triggerOffset;
    m_received -= offset;
    m_unwritten -= int64_t(offset);
    m_triggerFound = false;
    m_triggerTaken = true;
}

bool Recorder::writeBlock(size_t size)
{
    const uint64_t pos = m_readPos;
    const size_t done = m_swapWrite.writeAt(m_written, m_ring.data() + pos, size);
    if (done != size)
        return false;
    m_readPos = (pos + size) % m_ring.size();
    m_written += size;
    m_unwritten -= int64_t(size);
    return true;
}

void Recorder::writerBody()
{
    const uint64_t ringSize = m_ring.size();
    uint64_t first = 0;
    if (m_needTrigger) {
        TriggerSearch search(m_writerSetup, m_ring.data(), ringSize);
        while (m_writerRunning) {
            const uint64_t received = m_received;
            const bool fired = search.advance(received);
            m_searchFloor = search.neededFrom();
            if (fired)
                break;
            if (search.caughtUp(received))
                sleepMs(5);
        }
        if (search.fired()) {
            m_triggerOffset = search.offset();
            m_triggerFound = true;
            while (m_writerRunning && !m_triggerTaken)
                sleepMs(5);
        }
        if (m_triggerTaken) {
            const uint64_t offset = m_triggerOffset;
            m_readPos = offset % ringSize;
            m_searching = false;
            m_drawAllowed = true;
            // Shortened so that later writes start on transfer boundaries.
            first = m_transfer - offset % m_transfer;
        }
    }
    while (m_writerRunning && (!m_needTrigger || m_triggerTaken)) {
        uint64_t t;
        if (first != 0)
            t = first;
        else if (m_dataRequested && m_written < m_dataRequest)
            t = m_transfer;
        else
            t = m_writerBlock - m_readPos % m_writerBlock;
        t = std::min<uint64_t>(t, kSwapFileLimit - m_written);
        const int64_t backlog = m_unwritten;
        if (backlog < int64_t(t)) {
            sleepMs(5);
            continue;
        }
        if (throttled(t))
            continue;
        if (!writeBlock(size_t(t))) {
            m_writerError = RecorderStartError::SwapWriteFailed;
            break;
        }
        first = 0;
        if (m_written >= kSwapFileLimit) {
            m_writerError = RecorderStartError::SwapWriteFailed;
            break;
        }
    }
    m_writerRunning = false;
    m_writerFinished = true;
}

// A limited writer waits (in short steps, so that a stop is seen) until its byte rate allows
// the next block.
bool Recorder::throttled(uint64_t blockBytes)
{
    const double rate = m_writerThrottle;
    if (rate <= 0)
        return false;
    const int64_t now = nowMs();
    if (m_writerThrottleStart < 0)
        m_writerThrottleStart = now - int64_t(double(m_written) / rate * 1000);
    const int64_t due =
        m_writerThrottleStart + int64_t(double(m_written + blockBytes) / rate * 1000);
    if (now >= due)
        return false;
    sleepMs(int(std::min<int64_t>(due - now, 5)));
    return true;
}

void Recorder::drawBody(std::weak_ptr<int> alive)
{
    uint64_t lastReceived = 0;
    while (m_drawRunning && m_readerError == 0 && m_writerError == RecorderStartError::None &&
           !m_readerFinished && !m_writerFinished) {
        const int64_t started = m_drawTimerStart;
        if (started >= 0 && nowMs() - started >= 25) {
            m_drawTimerStart = -1;
            m_drawTimerElapsed = true;
        }
        const uint64_t received = m_received;
        if (m_drawAllowed && m_drawTimerElapsed && received != lastReceived &&
            (!m_needTrigger || m_triggerTaken)) {
            m_drawAllowed = false;
            m_drawTimerElapsed = false;
            lastReceived = received;
            postIfAlive(m_ui, alive, [this, received] {
                m_availableBytes = received;
                m_availableSamples = SamplesForBytes(m_writerSetup, received);
                if (m_draw)
                    m_draw(m_availableBytes, m_availableSamples);
                // The 25 ms pause starts once the interface has drawn.
                m_drawTimerStart = nowMs();
            });
        }
        sleepMs(5);
    }
    m_drawRunning = false;
    postIfAlive(m_ui, alive, [this] { finishOnUi(); });
}

void Recorder::stopWorkers()
{
    if (m_readerFinished && m_writerFinished)
        return;
    m_readerRunning = false;
    m_writerRunning = false;
    int waited = 0;
    while (!m_readerFinished || !m_writerFinished) {
        // Cancel the pending transfer; repeat now and then in case the read had not begun.
        if (!m_readerFinished && waited % 100 == 0) {
            m_link.cancelBulkRead();
        }
        sleepMs(10);
        waited += 10;
    }
}

void Recorder::joinAll()
{
    for (std::thread* t : {&m_reader, &m_writer, &m_drawer})
        if (t->joinable())
            t->join();
}

void Recorder::finishOnUi()
{
    stopWorkers();
    joinAll();
    setConfigCache(m_commandSent ? m_cacheSent : m_cacheAtStart);

    // The writer found the trigger but the reader ended before taking it: take it here.
    if (m_triggerFound) {
        takeTrigger();
        m_readPos = m_triggerOffset % m_ring.size();
        if (m_unwritten > int64_t(m_peakBacklog))
            m_peakBacklog = uint64_t(int64_t(m_unwritten));
    }
    const bool recorded = m_received > 0 && (!m_needTrigger || m_triggerTaken);
    // Anything received: the writer's error, else the reader's, names the failure; a device
    // that failed during the trigger search is reported as such, not as "nothing received".
    if (m_writerError != RecorderStartError::None)
        m_startError = m_writerError;
    else if (m_received > 0 && m_readerError != 0)
        m_startError = RecorderStartError::DeviceReadFailed;
    else
        m_startError = recorded ? RecorderStartError::None : RecorderStartError::NothingReceived;
    if (recorded) {
        if (m_writerError == RecorderStartError::None) {
            while (m_unwritten > 0 && m_written < kSwapFileLimit) {
                uint64_t t = m_transfer - m_readPos % m_transfer;
                t = std::min<uint64_t>(
                    {t, uint64_t(int64_t(m_unwritten)), kSwapFileLimit - m_written});
                if (!writeBlock(size_t(t))) {
                    m_writerError = RecorderStartError::SwapWriteFailed;
                    m_startError = RecorderStartError::SwapWriteFailed;
                    break;
                }
            }
        }
        if (m_writerError == RecorderStartError::None)
            m_swapWrite.flush();
        m_setup.StreamBytes = static_cast<uint32_t>(m_written);
        m_setup.SampleCount = SamplesForBytes(m_setup, m_written);
    } else {
        m_setup.StreamBytes = 0;
        m_setup.SampleCount = 0;
    }
    m_availableBytes = m_setup.StreamBytes;
    m_availableSamples = m_setup.SampleCount;
    m_ring.unmap();
    m_active = false;
    // The handler may start the next recording, which replaces m_done: call a copy.
    const RecorderDoneHandler done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(m_startError);
}

RingPressure Recorder::ringPressure() const
{
    RingPressure p;
    p.fullWaits = m_ringFullWaits;
    p.waitedSeconds = double(m_ringWaitedUs) / 1e6;
    p.longestWaitSeconds = double(m_ringLongestWaitUs) / 1e6;
    p.peakBacklog = m_peakBacklog;
    p.ringBytes = m_ring.size() != 0 ? m_ring.size() : m_ringSize;
    return p;
}

std::string Recorder::startErrorText() const
{
    return recorderErrorText(m_startError, m_readerError, m_swapPath);
}

void Recorder::fillSwapRequest(TStreamReadRequest& request) const
{
    request.SourceKind = m_active ? StreamSource::GrowingFile : StreamSource::File;
    request.FileHandle = m_swapRead.fd();
    request.DataOffset = 0;
    request.FileBytes = static_cast<uint32_t>(m_active ? m_availableBytes : m_written.load());
    request.Waiter = const_cast<Recorder*>(this);
}

bool Recorder::waitForBytes(uint64_t bytes)
{
    if (m_written >= bytes)
        return true;
    m_dataRequest = bytes;
    m_dataRequested = true;
    for (int i = 0; i < 25 && m_written < bytes && !m_writerFinished; ++i)
        sleepMs(10);
    m_dataRequested = false;
    return m_written >= bytes;
}

} // namespace rizud
