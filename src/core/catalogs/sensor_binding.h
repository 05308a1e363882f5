#pragma once
// One channel's binding to a sensor of the catalog: the identifier, a private copy of the
// bound record (the untitled record when none) and the set of accepted categories.

#include "catalogs/catalog_records.h"
#include "catalogs/change_listeners.h"

#include <cstdint>
#include <string>

namespace rizud {

class SensorCatalogBox;

class SensorBinding {
public:
    SensorBinding() = default;
    ~SensorBinding(); // unregisters from its box
    SensorBinding(const SensorBinding&) = delete;
    SensorBinding& operator=(const SensorBinding&) = delete;

    // The channel's slot, 1-based and unique within one box; 0 = give me the next free one.
    uint32_t sensorOrder() const { return m_sensorOrder; }
    void setSensorOrder(uint32_t order) { m_sensorOrder = order; }

    const std::string& sensorId() const { return m_sensorId; }
    // Before the box has loaded (or without a box) only stores the identifier; otherwise
    // looks it up. The identifier it already has changes nothing.
    void setSensorId(const std::string& id);

    // The bound record; its SensorID is empty when no sensor is bound.
    const TSensorData& record() const { return m_record; }
    // Makes the record current (raising the change listeners unless it equals the current
    // one) and takes its SensorID.
    void selectRecord(const TSensorData& record);

    const CategorySet& acceptedCategories() const { return m_accepted; }
    void setAcceptedCategories(const CategorySet& accepted);

    SensorCatalogBox* sensorBox() const { return m_box; }
    void setSensorBox(SensorCatalogBox* box);

    // Looks the current identifier up again; a hidden, filtered or deleted sensor is dropped
    // (untitled record, empty identifier).
    void bindById();

    // Taken from the setup file: stored as is, bound later by the change announcement.
    void restoreBinding(const std::string& id, const CategorySet& accepted);

    // The hint to show: the record's, or UntitledHint when the record has none.
    std::string hint() const;
    std::string untitledHint;
    bool canPowerSensor = false; // the channel can feed a sensor (sioPowering)

    int addChangeListener(ChangeListeners::Callback callback);
    void removeChangeListener(int id);

private:
    friend class SensorCatalogBox;
    void boxDestroyed();

    uint32_t m_sensorOrder = 0;
    std::string m_sensorId;
    TSensorData m_record = untitledSensor();
    CategorySet m_accepted = allCategories();
    SensorCatalogBox* m_box = nullptr;
    ChangeListeners m_listeners;
};

} // namespace rizud
