/*
 * Holds the state every catalog component shares and runs fixed load and save sequences over the
 * hooks a component supplies. load reads the setup file, then the catalog, then announces the
 * change so bindings resolve their stored identifiers. save writes the setup file, asks
 * prepareCatalogSave what to do with the old catalog, and writes the new one; m_saved makes it run
 * only once.
 */
#include "catalogs/catalog_box_base.h"

#include "base/program_folder.h"
#include "catalogs/catalog_backup.h"
#include "catalogs/catalog_io.h"

namespace rizud {

// The folder is taken from programFolder() here, once; setFolder can change it later.
CatalogBoxBase::CatalogBoxBase(std::string dataFileName, std::string setupFileName,
                               std::string restoreFileName)
    : m_folder(programFolder()), m_dataFileName(std::move(dataFileName)),
      m_setupFileName(std::move(setupFileName)), m_restoreFileName(std::move(restoreFileName))
{
}

// Paths are resolved on each call, so a later setFolder or file-name change takes effect.
std::string CatalogBoxBase::dataPath() const
{
    return resolveInFolder(m_folder, m_dataFileName);
}

std::string CatalogBoxBase::setupPath() const
{
    return resolveInFolder(m_folder, m_setupFileName);
}

std::string CatalogBoxBase::restorePath() const
{
    return resolveInFolder(m_folder, m_restoreFileName);
}

void CatalogBoxBase::load()
{
    // Set before the create listeners run, so an identifier set from them through setId is already
    // looked up.
    m_loaded = true;
    m_createListeners.notify();
    if (m_dataFileName.empty())
        return;
    // A failure to write the default catalog only leaves its text in m_errorText; loading goes on.
    if (!m_restoreFileName.empty() && !fileExists(restorePath()))
        writeDefaultCatalog(restorePath(), m_errorText);
    // Read before the catalog: restored bindings only store identifiers, and the announcement
    // below binds them.
    if (!m_setupFileName.empty())
        readSetupFile();
    const std::string path = dataPath();
    if (fileExists(path)) {
        const CatalogFileResult r = readCatalog(path);
        // The version is kept even when reading failed, and save uses it to name the backup.
        m_fileVersion = r.version;
        m_loadFailed = !r.ok;
        if (!r.ok)
            m_errorText = r.errorText;
    } else if (!m_restoreFileName.empty()) {
        // A first start (or a deleted catalog) begins with the delivered catalog.
        readCatalog(restorePath());
    }
    // Runs whether or not reading succeeded, so every binding rebinds against what the box now
    // holds.
    announceChange();
}

bool CatalogBoxBase::save()
{
    if (m_saved)
        return true;
    // Set before any writing, so a second call returns true even after a failed first save.
    m_saved = true;
    bool ok = true;
    // Without channels there are no bindings to keep.
    if (!m_setupFileName.empty() && hasBindings())
        ok = writeSetupFile() && ok;
    if (m_dataFileName.empty())
        return ok;
    const std::string path = dataPath();
    switch (prepareCatalogSave(path, m_fileVersion, currentFileVersion(), m_loadFailed,
                               m_dataReplaced, m_errorText)) {
    case CatalogSaveStep::Skip:
        return ok;
    case CatalogSaveStep::Fail:
        // Fail returns false even when the setup file was written.
        return false;
    case CatalogSaveStep::Write:
        break;
    }
    // The setup file's result is combined here, so either failure makes save false.
    return writeCatalog(path, m_errorText) && ok;
}

void CatalogBoxBase::announceChange()
{
    m_listeners.notify();
    rebindAll();
    m_menuNeedsRebuild = true;
}

int CatalogBoxBase::addChangeListener(ChangeListeners::Callback callback)
{
    return m_listeners.add(std::move(callback));
}

void CatalogBoxBase::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

int CatalogBoxBase::addCreateListener(ChangeListeners::Callback callback)
{
    return m_createListeners.add(std::move(callback));
}

} // namespace rizud
