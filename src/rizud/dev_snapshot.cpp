/*
 * Schedules one of two developer runs on the shown window, chosen by environment variables: a
 * start-up report that prints the elapsed milliseconds and closes the window, or a snapshot that
 * opens the File menu, saves a grab of the whole screen and quits the application. With neither
 * variable set it schedules nothing.
 */
#include "dev_snapshot.h"

#include "app/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace rizud {

void scheduleDevSnapshot(TfmMain& window, const QElapsedTimer& sinceStart)
{
    if (qEnvironmentVariableIsSet("RIZUD_STARTUP_REPORT")) {
        // Queued behind the show's own events: the window is on screen when this runs.
        QTimer::singleShot(0, &window, [&window, &sinceStart] {
            const qint64 ms = sinceStart.elapsed();
            std::printf("start-up to shown window: %lld ms\n", static_cast<long long>(ms));
            window.close();
        });
        // The report wins: with both variables set, no snapshot is taken.
        return;
    }
    const QString file = qEnvironmentVariable("RIZUD_SNAPSHOT");
    if (file.isEmpty())
        return;
    QTimer::singleShot(600, &window, [&window] {
        QMenuBar* bar = window.menuBar();
        QAction* fileMenu = window.menu().miFile->menuAction();
        bar->setActiveAction(fileMenu);
    });
    QTimer::singleShot(1500, &window, [&window, file] {
        QScreen* screen = window.screen();
        if (screen)
            screen->grabWindow(0).save(file);
        QApplication::quit();
    });
}

} // namespace rizud
