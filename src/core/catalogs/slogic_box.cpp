/*
 * Adapts the flat logic-channel list to CatalogBoxBase. The base's file hooks call the
 * slogic_catalog functions on m_data, and the setup file maps the registered bindings to entries.
 * Bindings register and unregister themselves through the friend declaration, and the destructor
 * releases them all through boxDestroyed.
 */
#include "catalogs/slogic_box.h"

#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/setup_file.h"
#include "catalogs/slogic_catalog.h"

namespace rizud {

SlogicCatalogBox::SlogicCatalogBox() : CatalogBoxBase("Slogics.slg", "Slogics.cfg", "Slogics.def")
{
}

SlogicCatalogBox::~SlogicCatalogBox()
{
    m_bindings.releaseAll([](Binding* b) { b->boxDestroyed(); });
}

void SlogicCatalogBox::setData(const TSlogics& list)
{
    if (&list != &m_data)
        m_data = list;
    // This is reached even when the box is given its own list, so setData(data()) still announces
    // a change.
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
    m_bindings.rebindAll();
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
        // Hidden settings never match, and with duplicate identifiers the first visible one wins.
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
    // At most one entry per registered binding is read, and any extra entries are ignored.
    const bool ok =
        rizud::readSetupFile(setupPath(), SetupKind::Slogic, m_bindings.items().size(), entries);
    // Bindings are restored even after a failed read, in which case there are no entries.
    m_bindings.restore(entries);
    return ok;
}

bool SlogicCatalogBox::writeSetupFile()
{
    return rizud::writeSetupFile(setupPath(), m_bindings.entries(), SetupKind::Slogic,
                                 mutableErrorText());
}

} // namespace rizud
