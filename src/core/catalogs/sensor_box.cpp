#include "catalogs/sensor_box.h"

#include "base/program_folder.h"
#include "catalogs/catalog_backup.h"
#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/sensor_binding.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/setup_file.h"

#include <algorithm>

namespace rizud {

SensorCatalogBox::SensorCatalogBox() : m_folder(programFolder())
{
}

SensorCatalogBox::~SensorCatalogBox()
{
    const auto bindings = m_bindings;
    m_bindings.clear();
    for (SensorBinding* b : bindings)
        b->boxDestroyed();
}

std::string SensorCatalogBox::dataPath() const
{
    return resolveInFolder(m_folder, m_dataFileName);
}

std::string SensorCatalogBox::setupPath() const
{
    return resolveInFolder(m_folder, m_setupFileName);
}

std::string SensorCatalogBox::restorePath() const
{
    return resolveInFolder(m_folder, m_restoreFileName);
}

void SensorCatalogBox::setData(const TCategorys& catalog)
{
    deepCopy(m_data, catalog);
    m_dataReplaced = true;
    announceChange();
}

void SensorCatalogBox::load()
{
    m_loaded = true;
    m_createListeners.notify();
    if (m_dataFileName.empty())
        return;
    if (!m_restoreFileName.empty() && !fileExists(restorePath()))
        writeDefaultSensorCatalog(restorePath(), m_errorText);
    if (!m_setupFileName.empty())
        readSetupFile();
    const std::string path = dataPath();
    if (fileExists(path)) {
        const SensorCatalogFileResult r = readSensorCatalog(path, m_data);
        m_fileVersion = r.version;
        m_loadFailed = !r.ok;
        if (!r.ok)
            m_errorText = r.errorText;
    } else if (!m_restoreFileName.empty()) {
        // A first start (or a deleted catalog) begins with the delivered catalog.
        readSensorCatalog(restorePath(), m_data);
    }
    announceChange();
}

bool SensorCatalogBox::save()
{
    if (m_saved)
        return true;
    m_saved = true;
    bool ok = true;
    // Without channels there are no bindings to keep.
    if (!m_setupFileName.empty() && !m_bindings.empty())
        ok = writeSetupFile() && ok;
    if (m_dataFileName.empty())
        return ok;
    const std::string path = dataPath();
    switch (prepareCatalogSave(path, m_fileVersion, kSensorFileVersion, m_loadFailed,
                               m_dataReplaced, m_errorText)) {
    case CatalogSaveStep::Skip:
        return ok;
    case CatalogSaveStep::Fail:
        return false;
    case CatalogSaveStep::Write:
        break;
    }
    return writeSensorCatalog(m_data, path, m_errorText) && ok;
}

void SensorCatalogBox::announceChange()
{
    m_listeners.notify();
    const auto bindings = m_bindings;
    for (SensorBinding* b : bindings)
        b->bindById();
    m_menuNeedsRebuild = true;
}

int SensorCatalogBox::addChangeListener(ChangeListeners::Callback callback)
{
    return m_listeners.add(std::move(callback));
}

void SensorCatalogBox::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

int SensorCatalogBox::addCreateListener(ChangeListeners::Callback callback)
{
    return m_createListeners.add(std::move(callback));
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
    return rizud::writeSetupFile(setupPath(), entries, SetupKind::Sensor, m_errorText);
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
