#pragma once
// One acquisition of a frame into instrument memory and its read-back, on its own thread:
// send the command, wait for the trigger reply without a time limit, read the memory. Used by
// the frame engine (`TThreadReadADCBuf`) and the logic preview (`TThreadReadADC2Buf`).

#include "acquisition/acquisition_link.h"
#include "base/ui_dispatcher.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace rizud {

struct FrameReadPlan {
    std::vector<uint8_t> command;
    size_t replyBytes = 3;
    bool triggered = false;
    uint32_t frameBytes = 0;
    MemoryReadMode triggeredMode = MemoryReadMode::TriggeredMultiPage;
    MemoryReadMode freeMode = MemoryReadMode::PageWise;
    // Start address of the frame from the trigger reply.
    std::function<uint32_t(const uint8_t* reply)> startAddress;
};

class FrameReader {
public:
    // How long stop() waits for the thread: a stop ends a healthy read within tens of
    // milliseconds, a silent instrument's memory read within a few hundred.
    static constexpr std::chrono::milliseconds kStopWait{3000};

    // The link must outlive the reader's thread, which may outlive the reader (see stop()).
    FrameReader(AcquisitionLink& link, UiDispatcher ui);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Starts the thread; `done(failed)` runs on the interface thread once it has finished.
    // False when an acquisition is still under way.
    bool start(FrameReadPlan plan, std::function<void(bool failed)> done);
    // Stop sequence: ends a waiting or reading thread within tens of milliseconds. A thread
    // stuck in the driver (a cancel that never completes) is waited for at most the stop wait;
    // then false: the instrument is reset all the same, start() refuses until that thread has
    // ended, and its completion comes when it does.
    bool stop();
    // For tests: a shorter stop wait.
    void setStopWait(std::chrono::milliseconds wait) { m_stopWait = wait; }

    bool running() const { return m_state->running; }
    bool finished() const { return m_state->finished; }
    bool stopRequested() const { return m_state->stopRequested; }
    bool failed() const { return m_state->failed; }
    uint32_t startTick() const { return m_state->startTick; }
    uint32_t endTick() const { return m_state->endTick; }
    // Samples read; read it only after the thread has finished.
    const std::vector<uint8_t>& buffer() const { return m_state->buffer; }

private:
    // What the thread works on. The thread holds it too, so that a reader destroyed while its
    // thread is stuck can leave that thread behind without it touching freed memory.
    struct State {
        State(AcquisitionLink& link, UiDispatcher ui) : link(link), ui(std::move(ui)) {}
        AcquisitionLink& link;
        UiDispatcher ui;
        FrameReadPlan plan;
        std::vector<uint8_t> buffer;
        std::atomic<bool> running{false};
        std::atomic<bool> finished{true};
        std::atomic<bool> stopRequested{false};
        std::atomic<bool> failed{false};
        std::atomic<bool> terminated{false};
        std::atomic<uint32_t> startTick{0};
        std::atomic<uint32_t> endTick{0};
    };
    static void body(State& s, const Liveness::Token& alive, const std::function<void(bool)>& done);

    std::shared_ptr<State> m_state;
    Liveness m_alive;
    std::chrono::milliseconds m_stopWait = kStopWait;
    std::thread m_thread;
};

} // namespace rizud
