#pragma once
// Qt's own texts (file and colour dialogs, standard buttons) in Russian, like the rest of the
// program.

#include <QLibraryInfo>
#include <QString>

class QTranslator;

namespace rizud {

// Installs Qt's Russian base translation from folder on the running application, whatever the
// user's locale: every text of the program is Russian. Returns the installed translator (owned
// by the application), or nullptr when the translation is not there; Qt then stays English.
QTranslator*
installQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace rizud
