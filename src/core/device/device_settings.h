#pragma once
// Which instrument to talk to: section "Device" of "RiZud.ini", the "--simulate" switch and
// the RIZUD_DEVICE environment variable.

#include "device/device_link.h"

namespace rizud {

class IniFile;

enum class DeviceKind { Usb, Simulator };

// Defaults used when the settings name nothing else.
constexpr uint16_t kDefaultVendorId = 0x1209;
constexpr uint16_t kDefaultProductId = 0x0001;
inline constexpr const char* kDefaultProduct = "RiZud ADC";

struct DeviceSettings {
    DeviceKind kind = DeviceKind::Usb;
    DeviceIdentity identity{kDefaultVendorId, kDefaultProductId, kDefaultProduct};
};

// [Device] Kind ("usb" or "sim"), VendorID, ProductID (decimal, 0x.. or $..), Product.
// The simulator is chosen by any of: simulateSwitch, Kind=sim, RIZUD_DEVICE=sim.
DeviceSettings readDeviceSettings(const IniFile& ini, bool simulateSwitch);
// The same with the environment value passed in (for tests).
DeviceSettings readDeviceSettings(const IniFile& ini, bool simulateSwitch,
                                  const char* deviceEnvironment);

} // namespace rizud
