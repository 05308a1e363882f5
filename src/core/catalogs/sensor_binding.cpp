#include "catalogs/sensor_binding.h"

#include "catalogs/sensor_box.h"

namespace rizud {

namespace {

constexpr size_t kMaxIdLength = 32;

} // namespace

SensorBinding::~SensorBinding()
{
    if (m_box != nullptr)
        m_box->unregisterBinding(this);
}

void SensorBinding::setSensorId(const std::string& id)
{
    const std::string cut = id.substr(0, kMaxIdLength);
    if (cut == m_sensorId)
        return;
    m_sensorId = cut;
    if (m_box != nullptr && m_box->isLoaded())
        bindById();
}

void SensorBinding::selectRecord(const TSensorData& record)
{
    if (!(record == m_record)) {
        m_record = record;
        m_listeners.notify();
    }
    m_sensorId = m_record.SensorID;
}

void SensorBinding::setAcceptedCategories(const CategorySet& accepted)
{
    if (accepted == m_accepted)
        return;
    m_accepted = accepted;
    bindById();
}

void SensorBinding::setSensorBox(SensorCatalogBox* box)
{
    if (box == m_box)
        return;
    if (m_box != nullptr)
        m_box->unregisterBinding(this);
    m_box = box;
    if (m_box == nullptr) {
        selectRecord(untitledSensor());
        return;
    }
    m_box->registerBinding(this);
    if (m_box->isLoaded())
        bindById();
}

void SensorBinding::bindById()
{
    m_sensorId = m_sensorId.substr(0, kMaxIdLength);
    const TSensorData* found =
        m_box != nullptr ? m_box->findSensor(m_sensorId, m_accepted) : nullptr;
    selectRecord(found != nullptr ? *found : untitledSensor());
}

void SensorBinding::restoreBinding(const std::string& id, const CategorySet& accepted)
{
    m_sensorId = id.substr(0, kMaxIdLength);
    m_accepted = accepted;
}

std::string SensorBinding::hint() const
{
    return m_record.Hint.empty() ? untitledHint : m_record.Hint;
}

int SensorBinding::addChangeListener(ChangeListeners::Callback callback)
{
    return m_listeners.add(std::move(callback));
}

void SensorBinding::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

void SensorBinding::boxDestroyed()
{
    m_box = nullptr;
    selectRecord(untitledSensor());
}

} // namespace rizud
