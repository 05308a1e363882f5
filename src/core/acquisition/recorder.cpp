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
    m_alive.end();
    m_drawState.running = false;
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
    m_overview.reset(m_writerSetup);
    m_cacheAtStart = configCache();
    m_transfer = std::clamp(uint32_t(m_setup.TransferBytes), 256u, 65536u);
    m_writerBlock = m_ring.size() / 16;
    m_needTrigger = m_setup.TriggerType != uint8_t(AdcTrigger::None);
    m_readerState.reset();
    m_writerState.reset(m_needTrigger);
    m_unwritten = 0;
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
    m_readerState.running = true;
    m_readerState.finished = false;
    m_writerState.running = true;
    m_writerState.finished = false;
    m_drawState.reset(m_needTrigger);
    m_active = true;
    try {
        m_reader = std::thread([this] { readerBody(); });
        m_writer = std::thread([this] { writerBody(); });
        m_drawer = std::thread([this, alive = m_alive.token()] { drawBody(alive); });
    } catch (...) {
        // The system refused a thread: undo the ones that did start.
        m_drawState.running = false;
        if (m_reader.joinable() && !m_writer.joinable())
            m_writerState.finished = true;
        if (!m_reader.joinable())
            m_readerState.finished = m_writerState.finished = true;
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
    if (!m_drawState.running)
        sleepMs(10);
    m_drawState.running = false;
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
        ++m_rec.m_readerState.ringFullWaits;
    }
    void released()
    {
        if (!m_holding)
            return;
        m_holding = false;
        const auto us = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - m_since)
                                     .count());
        m_rec.m_readerState.ringWaitedUs += us;
        if (us > m_rec.m_readerState.ringLongestWaitUs)
            m_rec.m_readerState.ringLongestWaitUs = us;
    }

private:
    Recorder& m_rec;
    bool m_holding = false;
    std::chrono::steady_clock::time_point m_since{};
};

void Recorder::readerBody()
{
    raiseThreadPriority();
    m_readerState.startTick = tickCount();
    uint8_t* ring = m_ring.data();
    const uint64_t ringSize = m_ring.size();
    if (!m_link.send(m_command, 25)) {
        if (m_readerState.running)
            m_readerState.error = failureStatus(m_link);
    } else {
        noteCommandSent(m_command);
        m_cacheSent = configCache();
        m_readerState.commandSent = true;
        RingWaitClock wait(*this);
        while (m_readerState.running) {
            takeTrigger();
            // Never overwrite bytes the writer still has to search or spool: a full ring holds
            // the reader back instead of corrupting the recording, and the wait is reported.
            const bool spooling = !m_needTrigger || m_readerState.triggerTaken;
            const int64_t backlog =
                spooling ? int64_t(m_unwritten)
                         : int64_t(m_readerState.received - m_writerState.searchFloor);
            if (backlog + int64_t(m_transfer) > int64_t(ringSize)) {
                wait.holding();
                sleepMs(1);
                continue;
            }
            wait.released();
            const uint64_t pos = m_readerState.writePos;
            size_t got = 0;
            const bool ok = m_link.readBulk(ring + pos, m_transfer, 2000, got);
            // Bytes that arrived before a transfer failed (an unplug, a timeout) are recorded too.
            got = std::min<size_t>(got, m_transfer);
            m_readerState.writePos = (pos + got) % ringSize;
            m_readerState.received += got;
            m_unwritten += int64_t(got);
            if (!ok) {
                if (m_readerState.running)
                    m_readerState.error = failureStatus(m_link);
                break;
            }
            takeTrigger();
            // The backlog peaks right after a read; the writer may not write before the end.
            const int64_t unwritten = m_unwritten;
            if ((!m_needTrigger || m_readerState.triggerTaken) &&
                unwritten > int64_t(m_readerState.peakBacklog))
                m_readerState.peakBacklog = uint64_t(unwritten);
        }
    }
    m_link.resetInstrument(10);
    m_readerState.running = false;
    m_readerState.finished = true;
    m_readerState.endTick = tickCount();
}

// Reader side of the trigger handshake: from here on, counts start at the recording start.
void Recorder::takeTrigger()
{
    if (!m_writerState.triggerFound)
        return;
    const uint64_t offset = m_writerState.triggerOffset;
    m_readerState.received -= offset;
    m_unwritten -= int64_t(offset);
    m_writerState.triggerFound = false;
    m_readerState.triggerTaken = true;
}

bool Recorder::writeBlock(size_t size)
{
    const uint64_t pos = m_writerState.readPos;
    const size_t done = m_swapWrite.writeAt(m_writerState.written, m_ring.data() + pos, size);
    if (done != size)
        return false;
    // Blocks never wrap round the ring (they end on block or transfer boundaries).
    if (m_feedOverview)
        m_overview.append(m_ring.data() + pos, size);
    m_writerState.readPos = (pos + size) % m_ring.size();
    m_writerState.written += size;
    m_unwritten -= int64_t(size);
    return true;
}

void Recorder::writerBody()
{
    const uint64_t ringSize = m_ring.size();
    uint64_t first = 0;
    if (m_needTrigger) {
        TriggerSearch search(m_writerSetup, m_ring.data(), ringSize);
        while (m_writerState.running) {
            const uint64_t received = m_readerState.received;
            const bool fired = search.advance(received);
            m_writerState.searchFloor = search.neededFrom();
            if (fired)
                break;
            if (search.caughtUp(received))
                sleepMs(5);
        }
        if (search.fired()) {
            m_writerState.triggerOffset = search.offset();
            m_writerState.triggerFound = true;
            while (m_writerState.running && !m_readerState.triggerTaken)
                sleepMs(5);
        }
        if (m_readerState.triggerTaken) {
            const uint64_t offset = m_writerState.triggerOffset;
            m_writerState.readPos = offset % ringSize;
            m_writerState.searching = false;
            m_drawState.allowed = true;
            // Shortened so that later writes start on transfer boundaries.
            first = m_transfer - offset % m_transfer;
        }
    }
    while (m_writerState.running && (!m_needTrigger || m_readerState.triggerTaken)) {
        uint64_t t;
        if (first != 0)
            t = first;
        else if (m_writerState.dataRequested && m_writerState.written < m_writerState.dataRequest)
            t = m_transfer;
        else
            t = m_writerBlock - m_writerState.readPos % m_writerBlock;
        t = std::min<uint64_t>(t, kSwapFileLimit - m_writerState.written);
        const int64_t backlog = m_unwritten;
        if (backlog < int64_t(t)) {
            sleepMs(5);
            continue;
        }
        if (throttled(t))
            continue;
        if (!writeBlock(size_t(t))) {
            m_writerState.error = RecorderStartError::SwapWriteFailed;
            break;
        }
        first = 0;
        if (m_writerState.written >= kSwapFileLimit) {
            m_writerState.error = RecorderStartError::SwapWriteFailed;
            break;
        }
    }
    m_writerState.running = false;
    m_writerState.finished = true;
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
        m_writerThrottleStart = now - int64_t(double(m_writerState.written) / rate * 1000);
    const int64_t due =
        m_writerThrottleStart + int64_t(double(m_writerState.written + blockBytes) / rate * 1000);
    if (now >= due)
        return false;
    sleepMs(int(std::min<int64_t>(due - now, 5)));
    return true;
}

void Recorder::drawBody(Liveness::Token alive)
{
    uint64_t lastReceived = 0;
    while (m_drawState.running && m_readerState.error == 0 &&
           m_writerState.error == RecorderStartError::None && !m_readerState.finished &&
           !m_writerState.finished) {
        const int64_t started = m_drawState.timerStart;
        if (started >= 0 && nowMs() - started >= 25) {
            m_drawState.timerStart = -1;
            m_drawState.timerElapsed = true;
        }
        const uint64_t received = m_readerState.received;
        if (m_drawState.allowed && m_drawState.timerElapsed && received != lastReceived &&
            (!m_needTrigger || m_readerState.triggerTaken)) {
            m_drawState.allowed = false;
            m_drawState.timerElapsed = false;
            lastReceived = received;
            postIfAlive(m_ui, alive, [this, received] {
                m_availableBytes = received;
                m_availableSamples = SamplesForBytes(m_writerSetup, received);
                if (m_draw)
                    m_draw(m_availableBytes, m_availableSamples);
                // The 25 ms pause starts once the interface has drawn.
                m_drawState.timerStart = nowMs();
            });
        }
        sleepMs(5);
    }
    m_drawState.running = false;
    postIfAlive(m_ui, alive, [this] { finishOnUi(); });
}

void Recorder::stopWorkers()
{
    if (m_readerState.finished && m_writerState.finished)
        return;
    m_readerState.running = false;
    m_writerState.running = false;
    int waited = 0;
    while (!m_readerState.finished || !m_writerState.finished) {
        // Cancel the pending transfer; repeat now and then in case the read had not begun.
        if (!m_readerState.finished && waited % 100 == 0) {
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
    setConfigCache(m_readerState.commandSent ? m_cacheSent : m_cacheAtStart);

    // The writer found the trigger but the reader ended before taking it: take it here.
    if (m_writerState.triggerFound) {
        takeTrigger();
        m_writerState.readPos = m_writerState.triggerOffset % m_ring.size();
        if (m_unwritten > int64_t(m_readerState.peakBacklog))
            m_readerState.peakBacklog = uint64_t(int64_t(m_unwritten));
    }
    const bool recorded =
        m_readerState.received > 0 && (!m_needTrigger || m_readerState.triggerTaken);
    // Anything received: the writer's error, else the reader's, names the failure; a device
    // that failed during the trigger search is reported as such, not as "nothing received".
    if (m_writerState.error != RecorderStartError::None)
        m_startError = m_writerState.error;
    else if (m_readerState.received > 0 && m_readerState.error != 0)
        m_startError = RecorderStartError::DeviceReadFailed;
    else
        m_startError = recorded ? RecorderStartError::None : RecorderStartError::NothingReceived;
    if (recorded) {
        if (m_writerState.error == RecorderStartError::None) {
            while (m_unwritten > 0 && m_writerState.written < kSwapFileLimit) {
                uint64_t t = m_transfer - m_writerState.readPos % m_transfer;
                t = std::min<uint64_t>(
                    {t, uint64_t(int64_t(m_unwritten)), kSwapFileLimit - m_writerState.written});
                if (!writeBlock(size_t(t))) {
                    m_writerState.error = RecorderStartError::SwapWriteFailed;
                    m_startError = RecorderStartError::SwapWriteFailed;
                    break;
                }
            }
        }
        if (m_writerState.error == RecorderStartError::None)
            m_swapWrite.flush();
        m_setup.StreamBytes = static_cast<uint32_t>(m_writerState.written);
        m_setup.SampleCount = SamplesForBytes(m_setup, m_writerState.written);
        m_overview.finish(m_setup.SampleCount);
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

void Recorder::releaseSwapFile()
{
    if (m_active)
        return;
    m_swapWrite.close();
    m_swapRead.close();
}

RingPressure Recorder::ringPressure() const
{
    RingPressure p;
    p.fullWaits = m_readerState.ringFullWaits;
    p.waitedSeconds = double(m_readerState.ringWaitedUs) / 1e6;
    p.longestWaitSeconds = double(m_readerState.ringLongestWaitUs) / 1e6;
    p.peakBacklog = m_readerState.peakBacklog;
    p.ringBytes = m_ring.size() != 0 ? m_ring.size() : m_ringSize;
    return p;
}

std::string Recorder::startErrorText() const
{
    return recorderErrorText(m_startError, m_readerState.error, m_swapPath);
}

void Recorder::fillSwapRequest(TStreamReadRequest& request) const
{
    request.FileHandle = m_swapRead.fd();
    request.DataOffset = 0;
    request.Waiter = const_cast<Recorder*>(this);
    if (!m_active) {
        request.SourceKind = StreamSource::File;
        request.FileBytes = static_cast<uint32_t>(m_writerState.written.load());
        return;
    }
    // The bytes of the samples asked for: a step before the first (odd starts begin a step
    // early) to the last one's low bits.
    const uint64_t available = m_availableBytes;
    if (request.TotalSamples == 0)
        request.TotalSamples = m_availableSamples;
    int64_t first = 0, last = 0;
    selectedSamples(request, m_availableSamples, first, last);
    const double stepBytes = 1.5 * std::clamp<int>(m_writerSetup.ChannelCount, 1, 8);
    const uint64_t from = uint64_t(stepBytes * double(std::max<int64_t>(first - 1, 0)));
    const uint64_t to = std::min(available, uint64_t(stepBytes * double(last + 1)) + 5);
    // The newest bytes are still in the ring, usually not yet in the file: read them there
    // instead of making the writer flush and waiting for it. The reader refills the ring a
    // transfer at a time, half a ring behind what is read there.
    const uint64_t ring = m_ring.size();
    if (m_ring.isMapped() && from + ring / 2 >= m_readerState.received.load()) {
        request.SourceKind = StreamSource::Ring;
        request.Memory = m_ring.data();
        request.RingSize = static_cast<uint32_t>(ring);
        request.MemoryBytes = static_cast<uint32_t>(available);
        request.DataOffset =
            static_cast<uint32_t>(m_needTrigger ? m_writerState.triggerOffset % ring : 0);
        return;
    }
    // Older bytes are in the file; wait only for those asked for.
    request.SourceKind = StreamSource::GrowingFile;
    request.FileBytes = static_cast<uint32_t>(to);
}

bool Recorder::waitForBytes(uint64_t bytes)
{
    if (m_writerState.written >= bytes)
        return true;
    m_writerState.dataRequest = bytes;
    m_writerState.dataRequested = true;
    for (int i = 0; i < 25 && m_writerState.written < bytes && !m_writerState.finished; ++i)
        sleepMs(10);
    m_writerState.dataRequested = false;
    return m_writerState.written >= bytes;
}

} // namespace rizud
