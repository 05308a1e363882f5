/*
 * Keeps the workspace catalog of the program folder, loads and saves it, and tracks which
 * workspace file is chosen. load reads the data file, or the restore file when the data file is
 * absent, first writing that restore file if it does not exist. save returns early once m_saved is
 * set and otherwise lets prepareCatalogSave decide whether to write. Choosing a setting or the
 * default checks that its file exists and on success notifies the change listeners; otherwise the
 * box becomes untitled.
 */
#include "catalogs/option_box.h"

#include "base/text_args.h"
#include "catalogs/catalog_texts.h"

#include "base/program_folder.h"
#include "catalogs/catalog_backup.h"
#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/option_catalog.h"

namespace rizud {

OptionCatalogBox::OptionCatalogBox() : m_folder(programFolder())
{
}

std::string OptionCatalogBox::dataPath() const
{
    return resolveInFolder(m_folder, m_dataFileName);
}

std::string OptionCatalogBox::restorePath() const
{
    return resolveInFolder(m_folder, m_restoreFileName);
}

void OptionCatalogBox::load()
{
    // Without a data file name nothing is read, and the menu flag is left unchanged.
    if (m_dataFileName.empty())
        return;
    if (!m_restoreFileName.empty() && !fileExists(restorePath()))
        writeDefaultOptionCatalog(restorePath(), m_errorText);
    const std::string path = dataPath();
    if (fileExists(path)) {
        const CatalogFileResult r = readOptionCatalog(path, m_data);
        m_fileVersion = r.version;
        m_loadFailed = !r.ok;
        // A failed read zeroes the version and sets m_loadFailed, which save passes to
        // prepareCatalogSave together with m_dataReplaced.
        if (!r.ok) {
            m_fileVersion = 0;
            m_errorText = r.errorText;
        }
    } else if (!m_restoreFileName.empty()) {
        readOptionCatalog(restorePath(), m_data);
    }
    // Set after every read attempt, even a failed one, so the menu is rebuilt from whatever m_data
    // now holds.
    m_menuNeedsRebuild = true;
}

bool OptionCatalogBox::save()
{
    // A second call returns true at once, because m_saved is set before the write.
    if (m_saved || m_dataFileName.empty())
        return true;
    m_saved = true;
    const std::string path = dataPath();
    switch (prepareCatalogSave(path, m_fileVersion, kOptionFileVersion, m_loadFailed,
                               m_dataReplaced, m_errorText)) {
    case CatalogSaveStep::Skip:
        return true;
    case CatalogSaveStep::Fail:
        return false;
    case CatalogSaveStep::Write:
        break;
    }
    return writeOptionCatalog(m_data, path, m_errorText);
}

void OptionCatalogBox::acceptSetup(const OptionCatalog& catalog, const std::string& lastFolder)
{
    // The address check skips the copy when the caller passes m_data itself.
    if (&catalog != &m_data)
        m_data = catalog;
    m_lastSettingsFolder = lastFolder;
    // Marks the data as replaced for prepareCatalogSave, then drops the current choice, since its
    // indices point into the old catalog.
    m_dataReplaced = true;
    m_menuNeedsRebuild = true;
    becomeUntitled();
}

bool OptionCatalogBox::chooseSetting(int category, int option)
{
    m_chosenCategory = category;
    m_chosenOption = option;
    const TOptionData* setting = chosenSetting();
    // Out-of-range indices give an empty name, so chooseFile fails and the box becomes untitled.
    return chooseFile(setting != nullptr ? setting->FileName : std::string());
}

bool OptionCatalogBox::chooseDefault()
{
    m_chosenCategory = -1;
    m_chosenOption = -1;
    // If chooseFile fails, becomeUntitled replaces this Default with Untitled.
    m_shown = Shown::Default;
    return chooseFile(m_data.DefaultFileName);
}

bool OptionCatalogBox::chooseFile(const std::string& fileName)
{
    // The name is resolved against the program folder. On failure the error text carries the name,
    // and no listener is notified.
    if (fileName.empty() || !fileExists(resolveInFolder(m_folder, fileName))) {
        becomeUntitled();
        m_errorText = textArgs(catalog_text::OptionFileMissing, {fileName});
        return false;
    }
    // With no setting chosen, as after chooseDefault, m_shown keeps the value set before the call.
    if (chosenSetting() != nullptr)
        m_shown = Shown::Setting;
    m_chosenFileName = fileName;
    // Listeners run only after the new name is stored, so chosenPath already returns the new file.
    m_listeners.notify();
    return true;
}

void OptionCatalogBox::becomeUntitled()
{
    m_chosenCategory = -1;
    m_chosenOption = -1;
    m_chosenFileName.clear();
    m_shown = Shown::Untitled;
}

std::string OptionCatalogBox::chosenPath() const
{
    return m_chosenFileName.empty() ? std::string() : resolveInFolder(m_folder, m_chosenFileName);
}

bool OptionCatalogBox::isChosen() const
{
    // True for a chosen setting or the default; after becomeUntitled both tests fail.
    return m_shown != Shown::Untitled || chosenSetting() != nullptr;
}

const TOptionData* OptionCatalogBox::chosenSetting() const
{
    // Both indices are checked against the current data, so a stale choice yields nullptr instead
    // of an out-of-range reference.
    if (m_chosenCategory < 0 || static_cast<size_t>(m_chosenCategory) >= m_data.Categories.size())
        return nullptr;
    const TOptions& options = m_data.Categories[static_cast<size_t>(m_chosenCategory)].Options;
    if (m_chosenOption < 0 || static_cast<size_t>(m_chosenOption) >= options.size())
        return nullptr;
    return &options[static_cast<size_t>(m_chosenOption)];
}

int OptionCatalogBox::addChangeListener(ChangeListeners::Callback callback)
{
    return m_listeners.add(std::move(callback));
}

void OptionCatalogBox::removeChangeListener(int id)
{
    m_listeners.remove(id);
}

} // namespace rizud
