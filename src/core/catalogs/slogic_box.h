#pragma once
// The data side of the logic-channel catalog component: the flat list of settings, its files,
// the registered channel bindings and the change announcement.

#include "catalogs/catalog_binding.h"
#include "catalogs/catalog_box_base.h"
#include "catalogs/catalog_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

class SlogicCatalogBox : public CatalogBoxBase {
public:
    SlogicCatalogBox();
    ~SlogicCatalogBox() override;

    const TSlogics& data() const { return m_data; }
    void setData(const TSlogics& list); // copy, then the change announcement

    // Raised when the setup dialog is about to open, so the owner can prepare it.
    int addSetupListener(ChangeListeners::Callback callback);
    void removeSetupListener(int id);
    void announceSetup() const { m_setupListeners.notify(); }

    using Binding = CatalogBinding<SlogicCatalogBox, TSlogicData>;
    const std::vector<Binding*>& bindings() const { return m_bindings.items(); }

    // The first visible setting with this identifier.
    const TSlogicData* findSlogic(const std::string& slogicId) const;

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

    TSlogics m_data;
    CatalogBindingList<Binding> m_bindings;
    ChangeListeners m_setupListeners;
};

} // namespace rizud
