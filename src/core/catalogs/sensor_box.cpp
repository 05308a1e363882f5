#include "catalogs/sensor_box.h"

#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/sensor_binding.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/setup_file.h"

#include <algorithm>

namespace rizud {

SensorCatalogBox::SensorCatalogBox() : CatalogBoxBase("Sensors.sns", "Sensors.cfg", "Sensors.def")
{
}

SensorCatalogBox::~SensorCatalogBox()
{
    const auto bindings = m_bindings;
    m_bindings.clear();
    for (SensorBinding* b : bindings)
        b->boxDestroyed();
}

void SensorCatalogBox::setData(const TCategorys& catalog)
{
    deepCopy(m_data, catalog);
    markDataReplaced();
    announceChange();
}

bool SensorCatalogBox::writeDefaultCatalog(const std::string& path, std::string& error)
{
    return writeDefaultSensorCatalog(path, error);
}

CatalogFileResult SensorCatalogBox::readCatalog(const std::string& path)
{
    const CatalogFileResult r = readSensorCatalog(path, m_data);
    return {r.ok, r.version, r.errorText};
}

bool SensorCatalogBox::writeCatalog(const std::string& path, std::string& error)
{
    return writeSensorCatalog(m_data, path, error);
}

uint8_t SensorCatalogBox::currentFileVersion() const
{
    return kSensorFileVersion;
}

void SensorCatalogBox::rebindAll()
{
    const auto bindings = m_bindings;
    for (SensorBinding* b : bindings)
        b->bindById();
}

const TSensorData* SensorCatalogBox::findSensor(const std::string& sensorId,
                                                const CategorySet& accepted) const
{
    if (sensorId.empty())
        return nullptr;
    for (const TCategoryData& category : m_data) {
        if (!category.Visible || !accepted.test(category.CategoryID))
            continue;
        for (const TSensorData& sensor : category.Sensors) {
            if (sensor.Visible && sensor.SensorID == sensorId)
                return &sensor;
        }
    }
    return nullptr;
}

bool SensorCatalogBox::readSetupFile()
{
    if (m_bindings.empty())
        return false;
    std::vector<SetupEntry> entries;
    const bool ok =
        rizud::readSetupFile(setupPath(), SetupKind::Sensor, m_bindings.size(), entries);
    for (const SetupEntry& e : entries) {
        for (SensorBinding* b : m_bindings) {
            if (b->sensorOrder() == e.order) {
                b->restoreBinding(e.id, e.categories);
                break;
            }
        }
    }
    return ok;
}

bool SensorCatalogBox::writeSetupFile()
{
    std::vector<SetupEntry> entries;
    for (const SensorBinding* b : m_bindings)
        entries.push_back({b->sensorOrder(), b->sensorId(), b->acceptedCategories()});
    return rizud::writeSetupFile(setupPath(), entries, SetupKind::Sensor, mutableErrorText());
}

void SensorCatalogBox::registerBinding(SensorBinding* binding)
{
    if (binding->sensorOrder() == 0) {
        uint32_t largest = 0;
        for (const SensorBinding* b : m_bindings)
            largest = std::max(largest, b->sensorOrder());
        binding->setSensorOrder(largest + 1);
    }
    m_bindings.push_back(binding);
}

void SensorCatalogBox::unregisterBinding(SensorBinding* binding)
{
    std::erase(m_bindings, binding);
}

} // namespace rizud
