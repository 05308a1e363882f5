#include "acquisition/frame_reader.h"

#include "acquisition/acq_clock.h"
#include "device/config_cache.h"

namespace rizud {

FrameReader::FrameReader(AcquisitionLink& link, UiDispatcher ui) : m_link(link), m_ui(std::move(ui))
{
}

FrameReader::~FrameReader()
{
    m_alive.reset();
    m_terminated = true;
    if (!m_finished)
        stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool FrameReader::start(FrameReadPlan plan, std::function<void(bool)> done)
{
    if (!m_finished || m_stopRequested)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_plan = std::move(plan);
    m_buffer.assign(m_plan.frameBytes, 0);
    m_failed = true;
    m_running = true;
    m_finished = false;
    // The handler travels with its own thread so that a later start cannot swap it.
    try {
        m_thread = std::thread([this, alive = std::weak_ptr<int>(m_alive), done = std::move(done)] {
            body(alive, done);
        });
    } catch (...) {
        m_running = false;
        m_finished = true;
        return false;
    }
    return true;
}

void FrameReader::body(const std::weak_ptr<int>& alive, const std::function<void(bool)>& done)
{
    m_startTick = tickCount();
    bool sent = false;
    bool replied = false;
    uint8_t reply[4] = {};
    if (m_plan.replyBytes > sizeof reply)
        m_plan.replyBytes = sizeof reply;
    if (!m_stopRequested && !m_terminated) {
        sent = m_link.send(m_plan.command, 25);
        if (sent) {
            noteCommandSent(m_plan.command);
            size_t received = 0;
            replied = m_link.readBulk(reply, m_plan.replyBytes, 0, received);
        }
    }
    if (!m_terminated && m_running && sent) {
        bool readOk = false;
        if (replied) {
            const uint32_t start = m_plan.triggered ? m_plan.startAddress(reply) : 0;
            readOk = m_link.readMemory(m_buffer.data(), m_plan.frameBytes, start,
                                       m_plan.triggered ? m_plan.triggeredMode : m_plan.freeMode);
        }
        // A frame whose reply or memory read failed is a failure whether or not the
        // acquisition was stopped; anything else would show stale or partial samples.
        m_failed = !readOk;
    }
    m_running = false;
    m_finished = true;
    m_endTick = tickCount();
    // The thread itself is joined by the next start or the destructor; it ends right here.
    postIfAlive(m_ui, alive, [done, failed = bool(m_failed)] {
        if (done)
            done(failed);
    });
}

void FrameReader::stop()
{
    m_stopRequested = true;
    if (m_running) {
        m_running = false;
        sleepMs(10);
    }
    int waited = 0;
    while (!m_finished) {
        // A cancel that came before the read began would leave it waiting; repeat it.
        if (waited % 100 == 0) {
            m_link.cancelBulkRead();
            sleepMs(10);
            waited += 10;
        }
        sleepMs(10);
        waited += 10;
    }
    m_link.resetInstrument(10);
    m_stopRequested = false;
}

} // namespace rizud
