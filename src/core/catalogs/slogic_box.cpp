#include "catalogs/slogic_box.h"

#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/setup_file.h"
#include "catalogs/slogic_binding.h"
#include "catalogs/slogic_catalog.h"

#include <algorithm>

namespace rizud {

SlogicCatalogBox::SlogicCatalogBox() : CatalogBoxBase("Slogics.slg", "Slogics.cfg", "Slogics.def")
{
}

SlogicCatalogBox::~SlogicCatalogBox()
{
    const auto bindings = m_bindings;
    m_bindings.clear();
    for (SlogicBinding* b : bindings)
        b->boxDestroyed();
}

void SlogicCatalogBox::setData(const TSlogics& list)
{
    if (&list != &m_data)
        m_data = list;
    markDataReplaced();
    announceChange();
}

bool SlogicCatalogBox::writeDefaultCatalog(const std::string& path, std::string& error)
{
    return writeDefaultSlogicCatalog(path, error);
}

CatalogFileResult SlogicCatalogBox::readCatalog(const std::string& path)
{
    const CatalogFileResult r = readSlogicCatalog(path, m_data);
    return {r.ok, r.version, r.errorText};
}

bool SlogicCatalogBox::writeCatalog(const std::string& path, std::string& error)
{
    return writeSlogicCatalog(m_data, path, error);
}

uint8_t SlogicCatalogBox::currentFileVersion() const
{
    return kSlogicFileVersion;
}

void SlogicCatalogBox::rebindAll()
{
    const auto bindings = m_bindings;
    for (SlogicBinding* b : bindings)
        b->bindById();
}

int SlogicCatalogBox::addSetupListener(ChangeListeners::Callback callback)
{
    return m_setupListeners.add(std::move(callback));
}

void SlogicCatalogBox::removeSetupListener(int id)
{
    m_setupListeners.remove(id);
}

const TSlogicData* SlogicCatalogBox::findSlogic(const std::string& slogicId) const
{
    if (slogicId.empty())
        return nullptr;
    for (const TSlogicData& s : m_data) {
        if (s.Visible && s.SlogicID == slogicId)
            return &s;
    }
    return nullptr;
}

bool SlogicCatalogBox::readSetupFile()
{
    if (m_bindings.empty())
        return false;
    std::vector<SetupEntry> entries;
    const bool ok =
        rizud::readSetupFile(setupPath(), SetupKind::Slogic, m_bindings.size(), entries);
    for (const SetupEntry& e : entries) {
        for (SlogicBinding* b : m_bindings) {
            if (b->slogicOrder() == e.order) {
                b->restoreBinding(e.id);
                break;
            }
        }
    }
    return ok;
}

bool SlogicCatalogBox::writeSetupFile()
{
    std::vector<SetupEntry> entries;
    for (const SlogicBinding* b : m_bindings)
        entries.push_back({b->slogicOrder(), b->slogicId(), allCategories()});
    return rizud::writeSetupFile(setupPath(), entries, SetupKind::Slogic, mutableErrorText());
}

void SlogicCatalogBox::registerBinding(SlogicBinding* binding)
{
    if (binding->slogicOrder() == 0) {
        uint32_t largest = 0;
        for (const SlogicBinding* b : m_bindings)
            largest = std::max(largest, b->slogicOrder());
        binding->setSlogicOrder(largest + 1);
    }
    m_bindings.push_back(binding);
}

void SlogicCatalogBox::unregisterBinding(SlogicBinding* binding)
{
    std::erase(m_bindings, binding);
}

} // namespace rizud
