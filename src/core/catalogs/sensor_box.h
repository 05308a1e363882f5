#pragma once
// The data side of the sensor catalog component: the catalog, its files in the program
// folder, the registered channel bindings and the change announcement. The menu and the
// dialogs on top of it belong to the GUI.

#include "catalogs/catalog_records.h"
#include "catalogs/change_listeners.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

class SensorBinding;

class SensorCatalogBox {
public:
    SensorCatalogBox();
    ~SensorCatalogBox(); // bindings still registered fall back to the untitled record
    SensorCatalogBox(const SensorCatalogBox&) = delete;
    SensorCatalogBox& operator=(const SensorCatalogBox&) = delete;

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

    const TCategorys& data() const { return m_data; }
    // Deep copy, then the change announcement (the setup dialog's "OK").
    void setData(const TCategorys& catalog);

    // End of loading: writes the restore file from our defaults when it is missing, reads the
    // setup file and the catalog (the restore file when the catalog file is missing), then
    // announces the change so every binding looks its sensor up. Does nothing without a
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

    // Registration order is channel order (0..7 analog channels, 8 the reference channel).
    const std::vector<SensorBinding*>& bindings() const { return m_bindings; }

    // The first visible sensor with this identifier in an accepted, visible category.
    const TSensorData* findSensor(const std::string& sensorId, const CategorySet& accepted) const;

    bool readSetupFile();
    bool writeSetupFile();

private:
    friend class SensorBinding;
    void registerBinding(SensorBinding* binding);
    void unregisterBinding(SensorBinding* binding);

    std::string m_folder;
    std::string m_dataFileName = "Sensors.sns";
    std::string m_setupFileName = "Sensors.cfg";
    std::string m_restoreFileName = "Sensors.def";
    TCategorys m_data;
    std::vector<SensorBinding*> m_bindings;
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
