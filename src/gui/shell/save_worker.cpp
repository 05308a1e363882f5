#include "shell/save_worker.h"

#include "files/export_messages.h"
#include "files/files_texts.h"
#include "shell/progress_dialog.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace rizud {

namespace {

// The worker's side of the dialog: plain atomics both threads poll.
class ThreadedProgress final : public SaveProgress {
public:
    enum State { Idle, Begun, Shown, Ended };

    void begin(uint64_t totalBytes) override
    {
        m_total = totalBytes;
        m_state = Begun;
        // The dialog is up before the copy starts, so a Cancel is never too late to count.
        while (m_state == Begun)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool update(uint64_t doneBytes) override
    {
        m_done = doneBytes;
        return !m_cancel;
    }
    void end() override { m_state = Ended; }

    State state() const { return m_state; }
    void shown() { m_state = Shown; }
    void cancel() { m_cancel = true; }
    uint64_t done() const { return m_done; }
    uint64_t total() const { return m_total; }

private:
    std::atomic<State> m_state{Idle};
    std::atomic<bool> m_cancel{false};
    std::atomic<uint64_t> m_done{0};
    std::atomic<uint64_t> m_total{0};
};

} // namespace

bool runSaveWithProgress(QWidget* owner, const std::function<bool(SaveProgress*)>& job)
{
    ThreadedProgress progress;
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread worker([&] {
        result = job(&progress);
        finished = true;
    });
    std::unique_ptr<TProgressDialog> dialog;
    while (!finished) {
        if (!dialog && progress.state() == ThreadedProgress::Begun) {
            dialog = std::make_unique<TProgressDialog>(
                owner, QString::fromUtf8(files_text::SaveProgressCaption));
            dialog->show();
            QCoreApplication::processEvents();
            if (dialog->cancelled())
                progress.cancel();
            progress.shown();
        }
        if (dialog) {
            dialog->setProgress(progress.done(), progress.total());
            if (dialog->cancelled())
                progress.cancel();
        }
        // Until the modal dialog is up, no user input may start other work meanwhile.
        QCoreApplication::processEvents(
            dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    return result;
}

} // namespace rizud
