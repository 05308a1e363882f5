#include "acquisition/frame_reader.h"

#include "acquisition/acq_clock.h"
#include "device/config_cache.h"

namespace rizud {

FrameReader::FrameReader(AcquisitionLink& link, UiDispatcher ui)
    : m_state(std::make_shared<State>(link, std::move(ui)))
{
}

FrameReader::~FrameReader()
{
    m_alive.end();
    m_state->terminated = true;
    if (!m_state->finished)
        stop();
    if (!m_thread.joinable())
        return;
    // A thread that even the stop could not end is left to finish on its own: it holds its
    // state, and its completion is dropped. Waiting for it would hang the caller (the window
    // closing, the program ending) as long as the driver does.
    if (m_state->finished)
        m_thread.join();
    else
        m_thread.detach();
}

bool FrameReader::start(FrameReadPlan plan, std::function<void(bool)> done)
{
    State& s = *m_state;
    if (!s.finished || s.stopRequested)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    s.plan = std::move(plan);
    s.buffer.assign(s.plan.frameBytes, 0);
    s.failed = true;
    s.running = true;
    s.finished = false;
    // The handler travels with its own thread so that a later start cannot swap it.
    try {
        m_thread = std::thread([state = m_state, alive = m_alive.token(), done = std::move(done)] {
            body(*state, alive, done);
        });
    } catch (...) {
        s.running = false;
        s.finished = true;
        return false;
    }
    return true;
}

void FrameReader::body(State& s, const Liveness::Token& alive,
                       const std::function<void(bool)>& done)
{
    s.startTick = tickCount();
    bool sent = false;
    bool replied = false;
    uint8_t reply[4] = {};
    if (s.plan.replyBytes > sizeof reply)
        s.plan.replyBytes = sizeof reply;
    if (!s.stopRequested && !s.terminated) {
        sent = s.link.send(s.plan.command, 25);
        if (sent) {
            noteCommandSent(s.plan.command);
            size_t received = 0;
            replied = s.link.readBulk(reply, s.plan.replyBytes, 0, received);
        }
    }
    if (!s.terminated && s.running && sent) {
        bool readOk = false;
        if (replied) {
            const uint32_t start = s.plan.triggered ? s.plan.startAddress(reply) : 0;
            readOk = s.link.readMemory(s.buffer.data(), s.plan.frameBytes, start,
                                       s.plan.triggered ? s.plan.triggeredMode : s.plan.freeMode);
        }
        // A frame whose reply or memory read failed is a failure whether or not the
        // acquisition was stopped; anything else would show stale or partial samples.
        s.failed = !readOk;
    }
    s.running = false;
    s.finished = true;
    s.endTick = tickCount();
    // The thread itself is joined by the next start or the destructor; it ends right here.
    postIfAlive(s.ui, alive, [done, failed = bool(s.failed)] {
        if (done)
            done(failed);
    });
}

bool FrameReader::stop()
{
    State& s = *m_state;
    s.stopRequested = true;
    if (s.running) {
        s.running = false;
        sleepMs(10);
    }
    const auto limit = std::chrono::steady_clock::now() + m_stopWait;
    int waited = 0;
    while (!s.finished && std::chrono::steady_clock::now() < limit) {
        // A cancel that came before the read began would leave it waiting; repeat it.
        if (waited % 100 == 0) {
            s.link.cancelBulkRead();
            sleepMs(10);
            waited += 10;
        }
        sleepMs(10);
        waited += 10;
    }
    const bool ended = s.finished;
    s.link.resetInstrument(10);
    s.stopRequested = false;
    return ended;
}

} // namespace rizud
