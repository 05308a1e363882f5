/*
 * Saves a window's place under section "Form", keyed by the window's object name. A maximized
 * window stores its restored rectangle with State true, so that it can be restored both
 * unmaximized and maximized.
 */
#include "app/form_place.h"

#include "base/ini_file.h"

#include <QWidget>

namespace rizud {

void WriteFormPlace(const QWidget& window, IniFile& store)
{
    const std::string name = window.objectName().toStdString();
    const auto put = [&](const QRect& r) {
        store.writeInteger("Form", name + ".Left", r.left());
        store.writeInteger("Form", name + ".Top", r.top());
        store.writeInteger("Form", name + ".Width", r.width());
        store.writeInteger("Form", name + ".Height", r.height());
    };
    if (window.isMaximized()) {
        const QRect normal = window.normalGeometry();
        if (normal.isValid()) {
            put(normal);
            store.writeBool("Form", name + ".State", true);
        } else {
            store.writeBool("Form", name + ".State", false);
        }
        return;
    }
    put(window.frameGeometry());
    store.writeBool("Form", name + ".State", false);
}

} // namespace rizud
