#pragma once
// What the sensor and logic-channel catalog components share: their three files in a folder,
// loading and saving them once, and the change announcement. Each component supplies its own
// record files, setup file and bindings.

#include "catalogs/catalog_io.h"
#include "catalogs/change_listeners.h"

#include <cstdint>
#include <string>

namespace rizud {

class CatalogBoxBase {
public:
    CatalogBoxBase(const CatalogBoxBase&) = delete;
    CatalogBoxBase& operator=(const CatalogBoxBase&) = delete;

    // File names are relative to this folder (the program folder by default).
    void setFolder(std::string folder) { m_folder = std::move(folder); }
    const std::string& folder() const { return m_folder; }
    void setDataFileName(std::string name) { m_dataFileName = std::move(name); }
    void setSetupFileName(std::string name) { m_setupFileName = std::move(name); }
    void setRestoreFileName(std::string name) { m_restoreFileName = std::move(name); }
    const std::string& dataFileName() const { return m_dataFileName; }
    const std::string& setupFileName() const { return m_setupFileName; }
    const std::string& restoreFileName() const { return m_restoreFileName; }
    std::string dataPath() const;
    std::string setupPath() const;
    std::string restorePath() const;

    // End of loading: writes the restore file from our defaults when it is missing, reads the
    // setup file and the catalog (the restore file when the catalog file is missing), then
    // announces the change so every binding looks its record up. Does nothing more without a
    // catalog file name.
    void load();
    bool isLoaded() const { return m_loaded; }
    // Writes the setup file and then the catalog with its backup, once. A catalog file that
    // exists but could not be read is left untouched unless the user replaced the catalog
    // since; then the damaged file is kept under the "_v0.0.bak" name before the new one is
    // written.
    bool save();
    bool isSaved() const { return m_saved; }
    const std::string& errorText() const { return m_errorText; }

    uint8_t fileVersion() const { return m_fileVersion; } // 0 when no file was read
    bool loadFailed() const { return m_loadFailed; }

    // Raises the box's listeners, then rebinds every registered binding, then marks the
    // menu for rebuilding.
    void announceChange();
    int addChangeListener(ChangeListeners::Callback callback);
    void removeChangeListener(int id);
    // Raised first thing in load(), before any file is read (the component's OnCreate).
    int addCreateListener(ChangeListeners::Callback callback);

    bool menuNeedsRebuild() const { return m_menuNeedsRebuild; }
    void setMenuRebuilt() { m_menuNeedsRebuild = false; }
    void markMenuForRebuild() { m_menuNeedsRebuild = true; }

    virtual bool readSetupFile() = 0;
    virtual bool writeSetupFile() = 0;

protected:
    CatalogBoxBase(std::string dataFileName, std::string setupFileName,
                   std::string restoreFileName);
    virtual ~CatalogBoxBase() = default;

    // The catalog in memory was replaced by the user (saving may then overwrite a damaged
    // file).
    void markDataReplaced() { m_dataReplaced = true; }
    std::string& mutableErrorText() { return m_errorText; }

    virtual bool writeDefaultCatalog(const std::string& path, std::string& error) = 0;
    virtual CatalogFileResult readCatalog(const std::string& path) = 0;
    virtual bool writeCatalog(const std::string& path, std::string& error) = 0;
    virtual uint8_t currentFileVersion() const = 0;
    virtual bool hasBindings() const = 0;
    virtual void rebindAll() = 0;

private:
    std::string m_folder;
    std::string m_dataFileName;
    std::string m_setupFileName;
    std::string m_restoreFileName;
    ChangeListeners m_listeners;
    ChangeListeners m_createListeners;
    std::string m_errorText;
    uint8_t m_fileVersion = 0;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_loadFailed = false;
    bool m_dataReplaced = false;
    bool m_menuNeedsRebuild = true;
};

} // namespace rizud
