#pragma once
// The four timers that pace a run of acquisitions: the next acquisition (50 ms after the
// last one), the restart after a settings change, the report of a trigger that has not come
// and the fallback that completes a stop the engine does not confirm. Any live acquisition
// (the panel's runs, a preview) paces itself with one of these.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace rizud {

class AcquisitionPacer : public QObject {
    Q_OBJECT
public:
    explicit AcquisitionPacer(QObject* parent = nullptr);

    // The next acquisition of a run, after the pause between two.
    void scheduleNext() { m_next.start(); }
    void cancelNext() { m_next.stop(); }
    bool nextPending() const { return m_next.isActive(); }

    // An acquisition has started that should bring data within expectedMs; when it waits
    // for a trigger, triggerOverdue follows a second after that.
    void acquisitionStarted(int expectedMs, bool waitingTrigger);
    // Data came: nothing is overdue any more.
    void dataArrived();
    void cancelTriggerWatch() { m_noTrigger.stop(); }

    // A settings change restarts the waiting acquisition once it could have triggered by
    // now, but within 1.5 s at most. False when a restart is already pending.
    bool scheduleRestart();
    void cancelRestart() { m_reRun.stop(); }
    bool restartPending() const { return m_reRun.isActive(); }

    // A stop asked of an engine is completed after a second even without its report.
    void armStopFallback() { m_autoStop.start(); }
    void cancelStopFallback() { m_autoStop.stop(); }

    void stopAll();

signals:
    void nextDue();
    void restartDue();
    void triggerOverdue();
    void stopFallbackDue();

private:
    QTimer m_next;
    QTimer m_reRun;
    QTimer m_noTrigger;
    QTimer m_autoStop;
    QElapsedTimer m_started; // when the current acquisition started
};

} // namespace rizud
