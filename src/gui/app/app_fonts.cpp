/*
 * Registers Tahoma from the wine font files on the first call and builds the interface font from
 * it, or from DejaVu Sans when Tahoma cannot be had.
 */
#include "app/app_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace rizud {

bool loadInterfaceFonts()
{
    // The lambda runs only on the first call, so later calls neither check the files nor register
    // them again.
    static const bool loaded = [] {
        bool ok = false;
        for (const char* name :
             {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            const QString file = QString::fromLatin1(name);
            if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
                ok = true;
        }
        // Tahoma counts as available when a file was registered or when the font database already
        // knows the family.
        return ok || QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    }();
    return loaded;
}

QFont interfaceFont(bool bold)
{
    QFont font(loadInterfaceFonts() ? QStringLiteral("Tahoma") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace rizud
