/*
 * Builds the main window's instrument hooks. open reads the device settings and opens the
 * instrument; the other hooks forward to the calibration, reset and close calls.
 */
#include "app/device_hooks.h"

#include "base/ini_file.h"
#include "device/calibration.h"
#include "device/device_link.h"
#include "events/window_events.h"
#include "sim/demo_signals.h"
#include "sim/instrument.h"

namespace rizud {

DeviceHooks makeDeviceHooks(const QStringList& arguments)
{
    // The argument must equal "--simulate" as a whole, in any letter case.
    const bool simulate = arguments.contains(QStringLiteral("--simulate"), Qt::CaseInsensitive);
    DeviceHooks hooks;
    hooks.open = [simulate](std::string& errorText) {
        const IniFile* store = WindowEvents::instance().settingsStore();
        // Without a settings store, the settings are read from an empty IniFile instead.
        const IniFile empty;
        const DeviceSettings settings = readDeviceSettings(store ? *store : empty, simulate);
        const bool opened = openInstrument(settings, errorText);
        // The panel demo signals go to an installed simulator whether or not opening succeeded.
        if (auto simulator = installedSimulator())
            sim::installPanelDemoSignals(*simulator);
        return opened;
    };
    hooks.usesDefaultCalibration = [] { return calibrationDefaultsUsed(); };
    // Resets with a pause argument of 10.
    hooks.reset = [] { ResetDevice(10); };
    hooks.close = [] { CloseDevice(); };
    return hooks;
}

} // namespace rizud
