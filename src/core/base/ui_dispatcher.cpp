/*
 * postIfAlive wraps a task so it runs only while its Liveness token is alive. EventLoop is a
 * mutex-guarded queue that processEvents drains in batches and runUntil repeats.
 */
#include "ui_dispatcher.h"

namespace rizud {

void postIfAlive(const UiDispatcher& ui, Liveness::Token alive, UiTask task)
{
    // An empty dispatcher drops the task.
    if (!ui)
        return;
    ui([alive = std::move(alive), task = std::move(task)] {
        // The token is checked when the task runs on the interface thread, not when it is posted.
        if (!alive.expired())
            task();
    });
}

UiDispatcher EventLoop::dispatcher()
{
    // Captures this, so the loop must outlive every dispatcher it hands out.
    return [this](UiTask task) { post(std::move(task)); };
}

void EventLoop::post(UiTask task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

int EventLoop::processEvents()
{
    std::deque<UiTask> batch;
    {
        std::lock_guard lock(m_mutex);
        // The queue is swapped out and the lock released before the tasks run, so a task may post
        // more without deadlock; those run in the next batch.
        batch.swap(m_tasks);
    }
    for (auto& task : batch)
        task();
    return static_cast<int>(batch.size());
}

bool EventLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        {
            std::unique_lock lock(m_mutex);
            // Waits at most 5 ms, so done() is checked again even when nothing is posted.
            m_wake.wait_until(
                lock,
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                [this] { return !m_tasks.empty(); });
        }
        processEvents();
    }
    return true;
}

} // namespace rizud
