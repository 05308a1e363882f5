#pragma once
// Hands work from worker threads to the interface thread. The GUI queues onto the Qt event
// loop; the CLI and the tests use EventLoop below.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace rizud {

using UiTask = std::function<void()>;
using UiDispatcher = std::function<void(UiTask)>;

// Queues task on ui; it runs only if the owner that holds alive's shared pointer still exists
// when the interface thread gets to it (a worker may outlive the object that started it).
void postIfAlive(const UiDispatcher& ui, std::weak_ptr<int> alive, UiTask task);

// A minimal queue of tasks run by whichever thread calls processEvents (the "interface thread").
class EventLoop {
public:
    UiDispatcher dispatcher();
    void post(UiTask task);

    // Runs the tasks queued so far; returns how many ran.
    int processEvents();

    // Runs tasks until done() is true or the timeout passes; true when done() became true.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<UiTask> m_tasks;
};

} // namespace rizud
