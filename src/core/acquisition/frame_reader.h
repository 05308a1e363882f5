#pragma once
// One acquisition of a frame into instrument memory and its read-back, on its own thread:
// send the command, wait for the trigger reply without a time limit, read the memory. Used by
// the frame engine (`TThreadReadADCBuf`) and the logic preview (`TThreadReadADC2Buf`).

#include "acquisition/acquisition_link.h"
#include "base/ui_dispatcher.h"

#include <atomic>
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
    FrameReader(AcquisitionLink& link, UiDispatcher ui);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Starts the thread; `done(failed)` runs on the interface thread once it has finished.
    // False when an acquisition is still under way.
    bool start(FrameReadPlan plan, std::function<void(bool failed)> done);
    // Stop sequence: ends a waiting or reading thread within tens of milliseconds.
    void stop();

    bool running() const { return m_running; }
    bool finished() const { return m_finished; }
    bool stopRequested() const { return m_stopRequested; }
    bool failed() const { return m_failed; }
    uint32_t startTick() const { return m_startTick; }
    uint32_t endTick() const { return m_endTick; }
    // Samples read; read it only after the thread has finished.
    const std::vector<uint8_t>& buffer() const { return m_buffer; }

private:
    void body(const std::weak_ptr<int>& alive, const std::function<void(bool)>& done);

    AcquisitionLink& m_link;
    UiDispatcher m_ui;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    FrameReadPlan m_plan;
    std::vector<uint8_t> m_buffer;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_terminated{false};
    std::atomic<uint32_t> m_startTick{0};
    std::atomic<uint32_t> m_endTick{0};
};

} // namespace rizud
