// Long work under the progress dialog: the job's progress reaches the bar, Cancel reaches the
// job, and nothing of a run is delivered once its owner is gone.
#include "qt_test_app.h"

#include "shell/progress_dialog.h"
#include "shell/run_with_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace rizud {
namespace {

using namespace std::chrono_literals;

// Runs check on the interface thread every few milliseconds while a job runs.
class UiProbe {
public:
    // The 2 ms timer fires only while the event loop turns, that is while runWithProgress waits on
    // its job; the probe's lifetime bounds the checks.
    explicit UiProbe(std::function<void()> check) : m_check(std::move(check))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_check(); });
        m_timer.start(2);
    }

private:
    std::function<void()> m_check;
    QTimer m_timer;
};

// Returns null both before the dialog is created and after it has been deleted.
TProgressDialog* dialogOf(const QWidget& owner)
{
    return owner.findChild<TProgressDialog*>();
}

// Waits on the worker until flag is set from the interface thread.
bool waitFor(const std::atomic<bool>& flag)
{
    // The 10 s limit makes a dialog that never reaches the expected state fail the test with −1
    // instead of hanging the worker.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return flag;
}

TEST(RunWithProgress, ProgressReachesTheDialogAndTheResultTheCaller)
{
    QWidget owner;
    std::atomic<bool> halfShown{false};
    QString caption, cancel;
    bool modal = false;
    UiProbe probe([&] {
        // update(100) after begin(200) is half the work, which the dialog's bar is expected to
        // show as 500.
        if (TProgressDialog* d = dialogOf(owner); d && d->pbProgress()->value() == 500) {
            caption = d->lbCaption()->text();
            cancel = d->btCancel()->text();
            modal = d->isModal() && d->isVisible();
            // Set on the interface thread, this releases the worker's waitFor, so the job returns
            // 42.
            halfShown = true;
        }
    });
    const std::optional<int> result = runWithProgress(
        &owner, {QStringLiteral("Working"), QStringLiteral("Stop")}, [&](JobProgress& progress) {
            progress.begin(200);
            progress.update(100);
            return waitFor(halfShown) ? 42 : -1;
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
    EXPECT_EQ(caption, QStringLiteral("Working"));
    EXPECT_EQ(cancel, QStringLiteral("Stop"));
    EXPECT_TRUE(modal);
    // The dialog must already be deleted by the time runWithProgress returns.
    EXPECT_EQ(dialogOf(owner), nullptr) << "the dialog goes with the job";
}

TEST(RunWithProgress, CancelStopsTheJobThroughItsProgress)
{
    QWidget owner;
    UiProbe probe([&] {
        // Presses Cancel as soon as the dialog shows, while the job is still in its update loop.
        if (TProgressDialog* d = dialogOf(owner); d && d->isVisible())
            d->btCancel()->click();
    });
    std::atomic<int> updates{0};
    const std::optional<bool> finished = runWithProgress(
        &owner, {QStringLiteral("Analysing"), QStringLiteral("Halt")}, [&](JobProgress& progress) {
            progress.begin(1000);
            for (uint64_t i = 1; i <= 1000; ++i) {
                ++updates;
                // update returns false once Cancel has reached the job; the run still delivers the
                // job's own false result.
                if (!progress.update(i))
                    return false;
                std::this_thread::sleep_for(5ms);
            }
            return true;
        });
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(*finished) << "the job ran to its end: the Cancel never reached it";
    // Fewer than 1000 updates shows that the loop was cut short rather than run to its end.
    EXPECT_LT(updates, 1000);
}

TEST(RunWithProgress, AShortJobShowsNoDialogAndTheInterfaceKeepsRunning)
{
    QWidget owner;
    bool dialogSeen = false;
    std::atomic<int> ticks{0};
    UiProbe probe([&] {
        ++ticks;
        dialogSeen = dialogSeen || dialogOf(owner) != nullptr;
    });
    const std::optional<int> result = runWithProgress(&owner, {}, [&](JobProgress& progress) {
        // No begin(): not long. The interface thread still handles its timers meanwhile.
        while (ticks < 3)
            std::this_thread::sleep_for(1ms);
        return progress.update(1) ? 7 : 0;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 7);
    // Without begin() the job never counts as long, so no dialog is created at any tick.
    EXPECT_FALSE(dialogSeen);
}

TEST(RunWithProgress, AnOwnerDestroyedMeanwhileStopsTheJobAndDropsItsCompletion)
{
    auto owner = std::make_unique<QWidget>();
    UiProbe probe([&] {
        // Destroys the owner from the interface thread as soon as its dialog exists.
        if (owner && dialogOf(*owner))
            owner.reset();
    });
    std::atomic<bool> stopped{false};
    const auto started = std::chrono::steady_clock::now();
    const std::optional<int> result = runWithProgress(
        owner.get(), {QStringLiteral("Saving"), QString()}, [&](JobProgress& progress) {
            progress.begin(10);
            while (std::chrono::steady_clock::now() - started < 10s)
                if (!progress.update(1)) {
                    stopped = true;
                    return 1;
                }
            return 2;
        });
    EXPECT_FALSE(owner);
    EXPECT_TRUE(stopped) << "the job was not told that its owner went";
    // Even though the job returned 1, no result may come back once the owner has been destroyed.
    EXPECT_FALSE(result.has_value()) << "a completion for an owner that is gone was delivered";
    // Whatever the worker posted late finds nothing to act on.
    QCoreApplication::processEvents();
    // A second pass also runs any events posted during the first pass.
    QCoreApplication::processEvents();
}

} // namespace
} // namespace rizud
