#pragma once
// The data side of the sensor catalog component: the catalog, its files in the program
// folder, the registered channel bindings and the change announcement. The menu and the
// dialogs on top of it belong to the GUI.

#include "catalogs/catalog_binding.h"
#include "catalogs/catalog_box_base.h"
#include "catalogs/catalog_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

class SensorCatalogBox : public CatalogBoxBase {
public:
    SensorCatalogBox();
    ~SensorCatalogBox() override; // bindings still registered fall back to the untitled record

    const TCategorys& data() const { return m_data; }
    // Deep copy, then the change announcement (the setup dialog's "OK").
    void setData(const TCategorys& catalog);

    // Registration order is channel order (0..7 analog channels, 8 the reference channel).
    using Binding = CatalogBinding<SensorCatalogBox, TSensorData>;
    const std::vector<Binding*>& bindings() const { return m_bindings.items(); }

    // The first visible sensor with this identifier in an accepted, visible category.
    const TSensorData* findSensor(const std::string& sensorId, const CategorySet& accepted) const;

    bool readSetupFile() override;
    bool writeSetupFile() override;

protected:
    bool writeDefaultCatalog(const std::string& path, std::string& error) override;
    CatalogFileResult readCatalog(const std::string& path) override;
    bool writeCatalog(const std::string& path, std::string& error) override;
    uint8_t currentFileVersion() const override;
    bool hasBindings() const override { return !m_bindings.empty(); }
    void rebindAll() override;

private:
    friend Binding;
    void registerBinding(Binding* binding) { m_bindings.add(binding); }
    void unregisterBinding(Binding* binding) { m_bindings.remove(binding); }

    TCategorys m_data;
    CatalogBindingList<Binding> m_bindings;
};

} // namespace rizud
