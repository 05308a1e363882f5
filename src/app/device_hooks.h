#pragma once
// Connects the main window's start-up and closing steps to the instrument link.

#include "app/main_window.h"

#include <QStringList>

namespace rizud {

// The transport follows "--simulate" among the arguments (any letter case), the settings
// store's [Device] section and RIZUD_DEVICE.
DeviceHooks makeDeviceHooks(const QStringList& arguments);

} // namespace rizud
