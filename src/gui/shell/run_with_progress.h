#pragma once
// Long work off the interface thread, with the application-modal progress dialog.
//
//     const std::optional<bool> ok = runWithProgress(
//         window, {tr(caption), tr(cancel)}, [&](JobProgress& progress) {
//             progress.begin(total);              // only when the job is long: shows the dialog
//             for (...) if (!progress.update(done)) return false;  // false: Cancel was pressed
//             return true;
//         });
//     if (!ok)
//         return; // the window was destroyed meanwhile: touch nothing of it
//
// The job runs on a worker thread and may use anything of the caller's by reference: the call
// returns only once the job has. Until the job calls begin() no dialog shows and the user's
// input waits (a short save stays silent, yet nothing can start meanwhile); from begin() on
// the dialog shows the caption, the bar and the cancel button, and its own event loop keeps
// the windows painting. The worker hands every progress and its completion to the interface
// thread with postIfAlive, guarded by this call's Liveness: nothing of it runs after the call.

#include "base/job_progress.h"

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace rizud {

struct ProgressTexts {
    ProgressTexts() = default;
    ProgressTexts(QString caption, QString cancel, QString title = {})
        : caption(std::move(caption)), cancel(std::move(cancel)), title(std::move(title))
    {
    }

    QString caption; // above the bar ("Идет сохранение данных…", "Идет анализ…")
    QString cancel; // the button ("Отмена", "Остановить"); empty: no button, a lower dialog
    QString title; // the window's title, for window lists and screen readers; caption if empty
};

// Runs job on a worker thread under the progress dialog centred on owner. False when owner
// was destroyed before the job ended (the job was asked to stop and has ended).
bool runJobWithProgress(QWidget* owner, const ProgressTexts& texts,
                        const std::function<void(JobProgress&)>& job);

// The job's result, or nothing when owner was destroyed before the job ended: its completion
// is dropped, and the caller, likely a part of owner, must return at once.
template <class Job>
auto runWithProgress(QWidget* owner, const ProgressTexts& texts, Job&& job)
    -> std::optional<std::invoke_result_t<Job&, JobProgress&>>
{
    std::optional<std::invoke_result_t<Job&, JobProgress&>> result;
    if (!runJobWithProgress(owner, texts,
                            [&](JobProgress& progress) { result.emplace(job(progress)); }))
        return std::nullopt;
    return result;
}

} // namespace rizud
