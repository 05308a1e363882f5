/*
 * Passes the read-settings and write-settings window events on to read and write, using the shared
 * settings store. Every other event, and any event that comes while there is no store, is ignored.
 */
#include "sec/sec_settings_keeper.h"

#include "base/ini_file.h"

namespace rizud {

void SecSettingsKeeper::windowEvent(WindowEvent code)
{
    IniFile* store = WindowEvents::instance().settingsStore();
    if (!store)
        return;
    if (code == WindowEvent::ReadSettings)
        read(*store);
    else if (code == WindowEvent::WriteSettings)
        write(*store);
}

} // namespace rizud
