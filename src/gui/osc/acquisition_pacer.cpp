/*
 * Paces acquisitions with four single-shot timers, each reporting through its own signal.
 * acquisitionStarted restarts the elapsed clock and sets the trigger watch to expectedMs plus a
 * second. dataArrived cancels the watch and any pending restart, and stopAll stops all four.
 */
#include "osc/acquisition_pacer.h"

#include <algorithm>

namespace rizud {

AcquisitionPacer::AcquisitionPacer(QObject* parent) : QObject(parent)
{
    for (QTimer* t : {&m_next, &m_reRun, &m_noTrigger, &m_autoStop})
        t->setSingleShot(true);
    // 50 ms between acquisitions; the stop fallback waits one second.
    m_next.setInterval(50);
    m_autoStop.setInterval(1000);
    connect(&m_next, &QTimer::timeout, this, &AcquisitionPacer::nextDue);
    connect(&m_reRun, &QTimer::timeout, this, &AcquisitionPacer::restartDue);
    connect(&m_noTrigger, &QTimer::timeout, this, &AcquisitionPacer::triggerOverdue);
    connect(&m_autoStop, &QTimer::timeout, this, &AcquisitionPacer::stopFallbackDue);
}

void AcquisitionPacer::acquisitionStarted(int expectedMs, bool waitingTrigger)
{
    m_started.start();
    // The interval is set even without a trigger wait, because scheduleRestart reads it.
    m_noTrigger.setInterval(expectedMs + 1000);
    if (waitingTrigger)
        m_noTrigger.start();
}

void AcquisitionPacer::dataArrived()
{
    m_reRun.stop();
    m_noTrigger.stop();
}

bool AcquisitionPacer::scheduleRestart()
{
    // A pending restart is not re-armed, so a burst of settings changes does not keep pushing it
    // later.
    if (m_reRun.isActive())
        return false;
    // With expectedMs 200 the watch is 1200 ms; after 300 ms the restart comes in 900 ms. After
    // 1300 ms it comes in 10 ms. A 2000 ms acquisition is capped at 1500 ms.
    const qint64 elapsed = m_started.isValid() ? m_started.elapsed() : 0;
    const qint64 left = m_noTrigger.interval() - elapsed;
    m_reRun.setInterval(int(std::clamp<qint64>(left, 10, 1500)));
    m_reRun.start();
    return true;
}

void AcquisitionPacer::stopAll()
{
    for (QTimer* t : {&m_next, &m_reRun, &m_noTrigger, &m_autoStop})
        t->stop();
}

} // namespace rizud
