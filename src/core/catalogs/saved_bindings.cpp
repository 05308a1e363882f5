/*
 * Builds a local SensorCatalogBox for the folder and binds one SensorBinding per analog channel,
 * with orders 1 to kAnalogChannels. It restores the bindings from the setup file and returns the
 * records they resolve to.
 */
#include "catalogs/saved_bindings.h"

#include "catalogs/default_catalogs.h"
#include "catalogs/sensor_binding.h"
#include "catalogs/sensor_catalog.h"

namespace rizud {

std::array<TSensorData, kAnalogChannels> savedChannelSensors(const std::string& folder)
{
    SensorCatalogBox box;
    box.setFolder(folder);
    TCategorys catalog;
    // Read errors are ignored; a failed read leaves the catalog empty, so the channels come out
    // untitled.
    if (fileExists(box.dataPath()))
        readSensorCatalog(box.dataPath(), catalog);
    else if (fileExists(box.restorePath()))
        readSensorCatalog(box.restorePath(), catalog);
    else
        catalog = defaultSensorCatalog();

    std::array<SensorBinding, kAnalogChannels> channels;
    for (size_t ch = 0; ch < channels.size(); ++ch) {
        channels[ch].setOrder(uint32_t(ch + 1));
        channels[ch].setBox(&box);
    }
    // Runs after every channel is registered, because readSetupFile restores nothing when no
    // binding is registered.
    box.readSetupFile();
    // Never loaded from its files, the box writes none; the new data binds every channel.
    box.setData(catalog);
    std::array<TSensorData, kAnalogChannels> out;
    for (size_t ch = 0; ch < channels.size(); ++ch)
        out[ch] = channels[ch].record();
    return out;
}

} // namespace rizud
