#pragma once
// An analog channel's binding to a sensor of the catalog; it accepts only sensors of the
// categories it was given.

#include "catalogs/catalog_binding.h"
#include "catalogs/sensor_box.h"

namespace rizud {

class SensorBinding : public CatalogBinding<SensorCatalogBox, TSensorData> {
public:
    const CategorySet& acceptedCategories() const { return m_accepted; }
    void setAcceptedCategories(const CategorySet& accepted);

    SetupEntry setupEntry() const override;
    void restoreBinding(const SetupEntry& entry) override;

    bool canPowerSensor = false; // the channel can feed a sensor (sioPowering)

protected:
    const TSensorData* lookUp(const SensorCatalogBox& box, const std::string& id) const override;

private:
    CategorySet m_accepted = allCategories();
};

} // namespace rizud
