/*
 * Implements CatalogBoxBase's hooks for sensors: the fixed file names, reading and writing through
 * the sensor_catalog functions, and the channel bindings kept in m_bindings. Lookups walk m_data
 * in catalog order. Setup-file reads and writes carry the bindings' entries through setup_file.
 */
#include "catalogs/sensor_box.h"

#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/setup_file.h"

namespace rizud {

SensorCatalogBox::SensorCatalogBox() : CatalogBoxBase("Sensors.sns", "Sensors.cfg", "Sensors.def")
{
}

SensorCatalogBox::~SensorCatalogBox()
{
    // Every binding still registered is told that the box is going away.
    m_bindings.releaseAll([](Binding* b) { b->boxDestroyed(); });
}

void SensorCatalogBox::setData(const TCategorys& catalog)
{
    // The copy comes before the announcement, so whatever reacts to the announcement sees the new
    // catalog.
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
    m_bindings.rebindAll();
}

const TSensorData* SensorCatalogBox::findSensor(const std::string& sensorId,
                                                const CategorySet& accepted) const
{
    // An empty identifier never matches, not even a sensor whose SensorID is empty.
    if (sensorId.empty())
        return nullptr;
    for (const TCategoryData& category : m_data) {
        // Hidden categories, and categories whose CategoryID is not in accepted, are skipped
        // whole.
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
    // With no bindings, nothing is read and the result is false. Otherwise the entries are
    // restored even when the read failed.
    if (m_bindings.empty())
        return false;
    std::vector<SetupEntry> entries;
    const bool ok =
        rizud::readSetupFile(setupPath(), SetupKind::Sensor, m_bindings.items().size(), entries);
    m_bindings.restore(entries);
    return ok;
}

bool SensorCatalogBox::writeSetupFile()
{
    return rizud::writeSetupFile(setupPath(), m_bindings.entries(), SetupKind::Sensor,
                                 mutableErrorText());
}

} // namespace rizud
