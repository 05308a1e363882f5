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

// What an owner of worker threads holds so that their posts reach it only while it lives: a
// worker takes token() when it starts, and every task it posts with postIfAlive runs only if
// the guard has not been ended (or renewed) by the time the interface thread gets to it.
// Used on the interface thread only; the tokens may travel to any thread.
class Liveness {
public:
    using Token = std::weak_ptr<int>;

    Token token() const { return m_alive; }
    // Tasks posted with earlier tokens are dropped from now on (a new job of the same owner).
    void renew() { m_alive = std::make_shared<int>(0); }
    // The owner is going: nothing posted with any of its tokens runs any more.
    void end() { m_alive.reset(); }
    bool alive() const { return m_alive != nullptr; }

private:
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Queues task on ui; it runs only if the guard the token came from is still alive when the
// interface thread gets to it (a worker may outlive the object that started it). The one way
// a worker hands progress and completion to the interface thread.
void postIfAlive(const UiDispatcher& ui, Liveness::Token alive, UiTask task);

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
