/*
 * Narrows a CatalogBinding's lookup to sensors of accepted categories and stores that set in its
 * setup entry.
 */
#include "catalogs/sensor_binding.h"

namespace rizud {

void SensorBinding::setAcceptedCategories(const CategorySet& accepted)
{
    // An unchanged set skips the rebind.
    if (accepted == m_accepted)
        return;
    m_accepted = accepted;
    bindById();
}

SetupEntry SensorBinding::setupEntry() const
{
    return {order(), id(), m_accepted};
}

void SensorBinding::restoreBinding(const SetupEntry& entry)
{
    CatalogBinding::restoreBinding(entry);
    m_accepted = entry.categories;
}

const TSensorData* SensorBinding::lookUp(const SensorCatalogBox& box, const std::string& id) const
{
    return box.findSensor(id, m_accepted);
}

} // namespace rizud
