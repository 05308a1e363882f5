#pragma once
// The instrument operations the main window calls at start-up and closing, and their link to
// the instrument.

#include <QStringList>

#include <functional>
#include <string>

namespace rizud {

// Unset members mean "no instrument".
struct DeviceHooks {
    std::function<bool(std::string& errorText)> open;
    // True when the calibration record could not be read and defaults were filled in.
    std::function<bool()> usesDefaultCalibration;
    std::function<void()> reset;
    std::function<void()> close;
};

// The transport follows "--simulate" among the arguments (any letter case), the settings
// store's [Device] section and RIZUD_DEVICE.
DeviceHooks makeDeviceHooks(const QStringList& arguments);

} // namespace rizud
