#include "catalogs/slogic_box.h"

#include "base/program_folder.h"
#include "catalogs/catalog_backup.h"
#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/setup_file.h"
#include "catalogs/slogic_binding.h"
#include "catalogs/slogic_catalog.h"

#include <algorithm>

namespace rizud {

SlogicCatalogBox::SlogicCatalogBox() : m_folder(programFolder())
{
}

SlogicCatalogBox::~SlogicCatalogBox()
{
    const auto bindings = m_bindings;
    m_bindings.clear();
    for (SlogicBinding* b : bindings)
        b->boxDestroyed();
}

std::string SlogicCatalogBox::dataPath() const
{
    return resolveInFolder(m_folder, m_dataFileName);
}

std::string SlogicCatalogBox::setupPath() const
{
    return resolveInFolder(m_folder, m_setupFileName);
}

std::string SlogicCatalogBox::restorePath() const
{
    return resolveInFolder(m_folder, m_restoreFileName);
}

void SlogicCatalogBox::setData(const TSlogics& list)
{
    if (&list != &m_data)
        m_data = list;
    m_dataReplaced = true;
    announceChange();
}

void SlogicCatalogBox::load()
{
    m_loaded = true;
    m_createListeners.notify();
    if (m_dataFileName.empty())
        return;
    if (!m_restoreFileName.empty() && !fileExists(restorePath()))
        writeDefaultSlogicCatalog(restorePath(), m_errorText);
    if (!m_setupFileName.empty())
        readSetupFile();
    const std::string path = dataPath();
    if (fileExists(path)) {
        const SlogicCatalogFileResult r = readSlogicCatalog(path, m_data);
        m_fileVersion = r.version;
        m_loadFailed = !r.ok;
        if (!r.ok)
            m_errorText = r.errorText;
    } else if (!m_restoreFileName.empty()) {
        readSlogicCatalog(restorePath(), m_data);
    }
    announceChange();
}

bool SlogicCatalogBox::save()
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
    switch (prepareCatalogSave(path, m_fileVersion, kSlogicFileVersion, m_loadFailed,
                               m_dataReplaced, m_errorText)) {
    case CatalogSaveStep::Skip:
        return ok;
    case CatalogSaveStep::Fail:
        return false;
    case CatalogSaveStep::Write:
        break;
    }
    return writeSlogicCatalog(m_data, path, m_errorText) && ok;
}

void SlogicCatalogBox::announceChange()
{
    m_listeners.notify();
    const auto bindings = m_bindings;
    for (SlogicBinding* b : bindings)
        b->bindById();
    m_menuNeedsRebuild = true;
}

int SlogicCatalogBox::addChangeListener(ChangeListeners::Callback callback)
{
    return m_listeners.add(std::move(callback));
}

void SlogicCatalogBox::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

int SlogicCatalogBox::addCreateListener(ChangeListeners::Callback callback)
{
    return m_createListeners.add(std::move(callback));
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
    return rizud::writeSetupFile(setupPath(), entries, SetupKind::Slogic, m_errorText);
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
