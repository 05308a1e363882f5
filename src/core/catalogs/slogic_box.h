#pragma once
// The data side of the logic-channel catalog component: the flat list of settings, its files,
// the registered channel bindings and the change announcement.

#include "catalogs/catalog_records.h"
#include "catalogs/change_listeners.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

class SlogicBinding;

class SlogicCatalogBox {
public:
    SlogicCatalogBox();
    ~SlogicCatalogBox();
    SlogicCatalogBox(const SlogicCatalogBox&) = delete;
    SlogicCatalogBox& operator=(const SlogicCatalogBox&) = delete;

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

    const TSlogics& data() const { return m_data; }
    void setData(const TSlogics& list); // copy, then the change announcement

    // As SensorCatalogBox::load and ::save, for "Slogics.slg", "Slogics.cfg", "Slogics.def".
    void load();
    bool isLoaded() const { return m_loaded; }
    bool save();
    bool isSaved() const { return m_saved; }
    const std::string& errorText() const { return m_errorText; }
    uint8_t fileVersion() const { return m_fileVersion; }
    bool loadFailed() const { return m_loadFailed; }

    void announceChange();
    int addChangeListener(ChangeListeners::Callback callback);
    void removeChangeListener(int id);
    // Raised first thing in load(), before any file is read (the component's OnCreate).
    int addCreateListener(ChangeListeners::Callback callback);
    // Raised when the setup dialog is about to open, so the owner can prepare it.
    int addSetupListener(ChangeListeners::Callback callback);
    void removeSetupListener(int id);
    void announceSetup() const { m_setupListeners.notify(); }

    bool menuNeedsRebuild() const { return m_menuNeedsRebuild; }
    void setMenuRebuilt() { m_menuNeedsRebuild = false; }

    const std::vector<SlogicBinding*>& bindings() const { return m_bindings; }

    // The first visible setting with this identifier.
    const TSlogicData* findSlogic(const std::string& slogicId) const;

    bool readSetupFile();
    bool writeSetupFile();

private:
    friend class SlogicBinding;
    void registerBinding(SlogicBinding* binding);
    void unregisterBinding(SlogicBinding* binding);

    std::string m_folder;
    std::string m_dataFileName = "Slogics.slg";
    std::string m_setupFileName = "Slogics.cfg";
    std::string m_restoreFileName = "Slogics.def";
    TSlogics m_data;
    std::vector<SlogicBinding*> m_bindings;
    ChangeListeners m_listeners;
    ChangeListeners m_createListeners;
    ChangeListeners m_setupListeners;
    std::string m_errorText;
    uint8_t m_fileVersion = 0;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_loadFailed = false;
    bool m_dataReplaced = false;
    bool m_menuNeedsRebuild = true;
};

} // namespace rizud
