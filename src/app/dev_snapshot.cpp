/*
 * When RIZUD_SNAPSHOT names a file, two one-shot timers are armed on the window: at 600 ms the
 * File menu becomes the menu bar's active action; at 1500 ms the whole screen is saved to the file
 * and the application quits, even when no screen is found.
 */
#include "dev_snapshot.h"

#include "app/main_window.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace rizud {

void scheduleDevSnapshot(TfmMain& window)
{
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
