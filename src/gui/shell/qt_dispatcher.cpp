#include "shell/qt_dispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace rizud {

UiDispatcher qtUiDispatcher()
{
    return [](UiTask task) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // Queued onto the application object, which lives on the interface thread.
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    };
}

} // namespace rizud
