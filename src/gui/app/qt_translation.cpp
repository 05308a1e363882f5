#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace rizud {

QTranslator* installQtTranslation(const QString& folder)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto translator = std::make_unique<QTranslator>(app);
    // The file name is fixed rather than taken from the locale: a user on an English desktop
    // still sees a Russian program.
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

} // namespace rizud
