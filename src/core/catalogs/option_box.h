#pragma once
// The data side of the working-environment button: the option catalog with its default
// settings file, its files, and what is chosen. The button and menu belong to the GUI.

#include "catalogs/catalog_records.h"
#include "catalogs/change_listeners.h"

#include <cstdint>
#include <string>

namespace rizud {

class OptionCatalogBox {
public:
    enum class Shown { Untitled, Setting, Default };

    OptionCatalogBox();

    void setFolder(std::string folder) { m_folder = std::move(folder); }
    const std::string& folder() const { return m_folder; }
    void setDataFileName(std::string name) { m_dataFileName = std::move(name); }
    void setRestoreFileName(std::string name) { m_restoreFileName = std::move(name); }
    const std::string& dataFileName() const { return m_dataFileName; }
    const std::string& restoreFileName() const { return m_restoreFileName; }
    std::string dataPath() const;
    std::string restorePath() const;

    const OptionCatalog& data() const { return m_data; }

    // Reads the catalog and the default name (the restore file when the catalog file is
    // missing, writing it from our defaults first when that is missing too). Nothing is
    // chosen and no listener is raised.
    void load();
    // Backup and write, once; a catalog that failed to load is kept as SensorCatalogBox does.
    bool save();
    bool isSaved() const { return m_saved; }
    uint8_t fileVersion() const { return m_fileVersion; }
    bool loadFailed() const { return m_loadFailed; }
    const std::string& errorText() const { return m_errorText; }

    // The setup dialog's "OK": takes the catalog and default name, back to untitled, menu
    // rebuilt; no listener is raised.
    void acceptSetup(const OptionCatalog& catalog, const std::string& lastFolder);
    const std::string& lastSettingsFolder() const { return m_lastSettingsFolder; }

    // Choosing a menu entry. When the settings file exists the entry becomes current and the
    // listeners are raised; otherwise the box returns to untitled and the result is false with
    // the message for the error box in errorText().
    bool chooseSetting(int category, int option);
    bool chooseDefault();

    Shown shown() const { return m_shown; }
    int chosenCategory() const { return m_chosenCategory; }
    int chosenOption() const { return m_chosenOption; }
    const std::string& chosenFileName() const { return m_chosenFileName; }
    std::string chosenPath() const;
    // Something is chosen: the default, or indices that denote an existing setting.
    bool isChosen() const;
    const TOptionData* chosenSetting() const;

    int addChangeListener(ChangeListeners::Callback callback);
    void removeChangeListener(int id);

    bool menuNeedsRebuild() const { return m_menuNeedsRebuild; }
    void setMenuRebuilt() { m_menuNeedsRebuild = false; }

private:
    bool chooseFile(const std::string& fileName);
    void becomeUntitled();

    std::string m_folder;
    std::string m_dataFileName = "WorkSpace.opt";
    std::string m_restoreFileName = "WorkSpace.def";
    OptionCatalog m_data;
    std::string m_chosenFileName;
    std::string m_lastSettingsFolder;
    std::string m_errorText;
    int m_chosenCategory = -1;
    int m_chosenOption = -1;
    Shown m_shown = Shown::Untitled;
    ChangeListeners m_listeners;
    uint8_t m_fileVersion = 0;
    bool m_saved = false;
    bool m_loadFailed = false;
    bool m_dataReplaced = false;
    bool m_menuNeedsRebuild = true;
};

} // namespace rizud
