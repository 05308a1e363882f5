// rizud: the desktop program.

#include "app/app_fonts.h"
#include "app/app_style.h"
#include "app/device_hooks.h"
#include "app/main_texts.h"
#include "app/main_window.h"
#include "app/qt_translation.h"
#include "dev_snapshot.h"

#include "base/atomic_file.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>
#include <new>

namespace {

// The timer starts before QApplication is built, so a start-up report also counts the toolkit's
// own set-up.
int runApp(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RiZud"));
    QApplication::setOrganizationName(QStringLiteral("RiZud"));
    rizud::installQtTranslation();
    QApplication::setStyle(new rizud::AppStyle); // the application takes ownership
    rizud::loadInterfaceFonts();
    QApplication::setFont(rizud::interfaceFont());

    // The first argument is the program path; the rest go both to the window and to the device
    // hooks.
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    rizud::TfmMain window(arguments);
    window.setDeviceHooks(rizud::makeDeviceHooks(arguments));
    window.show();
    // Called after show(), so its zero-delay timer runs once the window's show events have been
    // handled.
    rizud::scheduleDevSnapshot(window, sinceStart);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit makes a write fail with its message instead of killing us.
    rizud::ignoreFileSizeSignal();
    // Any exception that escapes the application ends it with a one-line message on stderr and
    // exit code 1. bad_alloc is caught ahead of std::exception, which it derives from.
    try {
        return runApp(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("rizud: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rizud: %s\n", e.what());
    } catch (...) {
        std::fputs("rizud: unexpected failure\n", stderr);
    }
    return 1;
}
