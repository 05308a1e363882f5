/*
 * Owns the sensor and logic-channel catalogs and their bindings, and turns each binding's change
 * into bindingChanged with that binding's slot. load points both catalogs at one folder before
 * reading them. save writes each catalog that reports itself loaded, and does so only on its first
 * call, so an explicit save and the destructor's save do not write twice.
 */
#include "osc/osc_catalogs.h"

#include "osc/osc_model.h"

#include <algorithm>

namespace rizud {

OscCatalogs::OscCatalogs(QObject* parent) : QObject(parent)
{
    for (size_t i = 0; i < m_sensorItems.size(); ++i) {
        SensorBinding& item = m_sensorItems[i];
        item.setOrder(uint32_t(i + 1));
        item.setBox(&m_sensors);
        // Items below kAnalogChannels report their own index; the one extra item reports as
        // kEtalonSlot.
        const int slot = int(i) < kAnalogChannels ? int(i) : kEtalonSlot;
        item.addChangeListener([this, slot] { emit bindingChanged(slot); });
    }
    m_slogic.setOrder(1);
    m_slogic.setBox(&m_slogics);
    m_slogic.addChangeListener([this] { emit bindingChanged(kLogicInput); });
}

OscCatalogs::~OscCatalogs()
{
    save();
}

void OscCatalogs::load(const std::string& folder)
{
    m_sensors.setFolder(folder);
    m_slogics.setFolder(folder);
    m_sensors.load();
    m_slogics.load();
}

void OscCatalogs::save()
{
    // A catalog that never loaded has nothing of the user's to keep.
    if (m_saved)
        return;
    m_saved = true;
    if (m_sensors.isLoaded())
        m_sensors.save();
    if (m_slogics.isLoaded())
        m_slogics.save();
}

SensorBinding& OscCatalogs::sensor(int slot)
{
    // kEtalonSlot maps to the extra last item. Any other slot is clamped into the analog range, so
    // -3 gives item 0 and 20 gives the last analog item.
    return m_sensorItems[size_t(slot == kEtalonSlot ? kAnalogChannels
                                                    : std::clamp(slot, 0, kAnalogChannels - 1))];
}

} // namespace rizud
