/*
 * Reads the instrument identity from the Device section, falling back to the defaults. It then
 * chooses between the USB instrument and the simulator from the switch, the file and the
 * environment.
 */
#include "device/device_settings.h"

#include "base/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace rizud {

namespace {

bool isSim(std::string text)
{
    // The comparison ignores case, so "SIM" also selects the simulator. The cast to unsigned char
    // keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text == "sim";
}

uint16_t readId(const IniFile& ini, const char* key, uint16_t def)
{
    const int64_t v = ini.readInteger("Device", key, def);
    // A value outside 0..0xFFFF, such as -1 or 70000, falls back to the default instead of being
    // truncated.
    return v >= 0 && v <= 0xFFFF ? static_cast<uint16_t>(v) : def;
}

} // namespace

DeviceSettings readDeviceSettings(const IniFile& ini, bool simulateSwitch,
                                  const char* deviceEnvironment)
{
    DeviceSettings s;
    s.identity.vendorId = readId(ini, "VendorID", kDefaultVendorId);
    s.identity.productId = readId(ini, "ProductID", kDefaultProductId);
    s.identity.product = ini.readString("Device", "Product", kDefaultProduct);
    // Any one source can choose the simulator, and none can override that back to USB. A null
    // environment value counts as unset.
    const bool sim = simulateSwitch || isSim(ini.readString("Device", "Kind", "usb")) ||
                     (deviceEnvironment && isSim(deviceEnvironment));
    s.kind = sim ? DeviceKind::Simulator : DeviceKind::Usb;
    return s;
}

DeviceSettings readDeviceSettings(const IniFile& ini, bool simulateSwitch)
{
    return readDeviceSettings(ini, simulateSwitch, std::getenv("RIZUD_DEVICE"));
}

} // namespace rizud
