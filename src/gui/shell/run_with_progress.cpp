#include "shell/run_with_progress.h"

#include "base/ui_dispatcher.h"
#include "shell/progress_dialog.h"
#include "shell/qt_dispatcher.h"

#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rizud {

namespace {

// The worker's side: every report is posted to the interface thread, never read from there.
class PostingProgress final : public JobProgress {
public:
    PostingProgress(UiDispatcher ui, Liveness::Token alive) : m_ui(std::move(ui)), m_alive(alive) {}

    // Interface-thread handlers: the job turned long, the bar may move.
    std::function<void(uint64_t total)> onBegun;
    std::function<void(uint64_t done, uint64_t total)> onProgress;

    void begin(uint64_t total) override
    {
        m_total = total;
        m_done = 0;
        std::unique_lock lock(m_mutex);
        m_dialogUp = false;
        postIfAlive(m_ui, m_alive, [this, total] { onBegun(total); });
        // The parts start once the dialog is up, so that a Cancel pressed as it shows counts.
        m_changed.wait(lock, [this] { return m_dialogUp || m_stop; });
    }

    bool update(uint64_t done) override
    {
        m_done = done;
        // One report in the queue at a time: a slow interface sees the newest count.
        if (!m_queued.exchange(true))
            postIfAlive(m_ui, m_alive, [this] {
                m_queued = false;
                onProgress(m_done, m_total);
            });
        return !m_stop;
    }

    // From the interface thread.
    void dialogShown()
    {
        std::lock_guard lock(m_mutex);
        m_dialogUp = true;
        m_changed.notify_all();
    }
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }

private:
    UiDispatcher m_ui;
    Liveness::Token m_alive;
    std::atomic<uint64_t> m_total{0};
    std::atomic<uint64_t> m_done{0};
    std::atomic<bool> m_queued{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_dialogUp = false; // under m_mutex
};

// For a job run in place when no thread can be had: it shows nothing and cannot be cancelled.
class SilentProgress final : public JobProgress {
public:
    void begin(uint64_t) override {}
    bool update(uint64_t) override { return true; }
};

} // namespace

bool runJobWithProgress(QWidget* owner, const ProgressTexts& texts,
                        const std::function<void(JobProgress&)>& job)
{
    Liveness liveness; // ends with this call: whatever the worker posts later is dropped
    const UiDispatcher ui = qtUiDispatcher();
    PostingProgress progress(ui, liveness.token());
    QPointer<TProgressDialog> dialog;
    const auto closeDialog = qScopeGuard([&] { delete dialog.data(); });
    QEventLoop* waiting = nullptr; // the loop that runs until something changes
    bool finished = false;
    bool begun = false;
    bool ownerGone = false;
    const auto wake = [&] {
        if (waiting)
            waiting->quit();
    };

    progress.onBegun = [&](uint64_t total) {
        begun = true;
        if (dialog) { // a job with a second long stretch
            dialog->setProgress(0, total);
            progress.dialogShown();
        }
        wake();
    };
    progress.onProgress = [&](uint64_t done, uint64_t total) {
        if (dialog)
            dialog->setProgress(done, total);
    };
    QMetaObject::Connection ownerWatch;
    if (owner)
        ownerWatch = QObject::connect(owner, &QObject::destroyed, [&] {
            ownerGone = true;
            progress.stop();
            wake();
        });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(ownerWatch); });

    std::thread worker;
    try {
        worker = std::thread([&, token = liveness.token()] {
            job(progress);
            postIfAlive(ui, token, [&] {
                finished = true;
                wake();
            });
        });
    } catch (...) {
        SilentProgress silent;
        job(silent);
        return true;
    }

    // Until the job turns long, the user's input waits for it (no dialog holds it off yet).
    QEventLoop quiet;
    waiting = &quiet;
    if (!finished && !begun)
        quiet.exec(QEventLoop::ExcludeUserInputEvents);
    if (begun && !finished && !ownerGone) {
        dialog = new TProgressDialog(owner, texts.caption, texts.cancel);
        dialog->setWindowTitle(texts.title.isEmpty() ? texts.caption : texts.title);
        QObject::connect(dialog.data(), &TProgressDialog::cancelRequested,
                         [&] { progress.stop(); });
        dialog->show();
        if (dialog && dialog->cancelled())
            progress.stop();
        progress.dialogShown();
        QEventLoop modal;
        waiting = &modal;
        if (!finished && !ownerGone)
            modal.exec();
    }
    waiting = nullptr;
    // Left early (the owner went, or the application quits): the job is told to stop, and
    // the caller's references it uses must outlive it.
    if (!finished)
        progress.stop();
    worker.join();
    return !ownerGone;
}

} // namespace rizud
