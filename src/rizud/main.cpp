// rizud: the desktop program.

#include "app/app_fonts.h"
#include "app/app_style.h"
#include "app/device_hooks.h"
#include "app/main_texts.h"
#include "app/main_window.h"
#include "app/qt_translation.h"
#include "dev_snapshot.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char** argv)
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

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    rizud::TfmMain window(arguments);
    window.setDeviceHooks(rizud::makeDeviceHooks(arguments));
    window.show();
    rizud::scheduleDevSnapshot(window, sinceStart);
    return QApplication::exec();
}
