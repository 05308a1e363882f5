#pragma once
// The File menu's list of recently used data files: most recent first, at most nine, names
// compared exactly. One list per process; the menu that shows it
// subscribes to changes.

#include "base/ini_file.h"

#include <functional>
#include <string>
#include <vector>

namespace rizud {

class RecentFileList {
public:
    static constexpr int kMaxFiles = 9;

    // Reads "FileListCount" (at most nine are taken) and "FileList<i>", keeping only files
    // that exist.
    void load(const IniFile& store, const std::string& section);
    // Writes the count and the entries, then empties the list. Does nothing when the list
    // was never loaded or filled since the last save.
    void save(IniFile& store, const std::string& section);
    void add(const std::string& fileName);
    void remove(const std::string& fileName);
    void clear();

    const std::vector<std::string>& files() const { return m_files; }
    // The entry at index, or "" when out of range.
    std::string fileAt(int index) const;

    // Called after every change of the entries (the menu refreshes itself).
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // Replaceable for tests; defaults to a regular-file check.
    void setExistsCheck(std::function<bool(const std::string&)> check)
    {
        m_exists = std::move(check);
    }

private:
    int indexOf(const std::string& fileName) const;
    void changed();

    std::vector<std::string> m_files;
    bool m_active = false;
    std::function<void()> m_changed;
    std::function<bool(const std::string&)> m_exists;
};

// The process-wide list used by the File menu and by whatever opens data files.
RecentFileList& recentFiles();

void LoadRecentFiles(const IniFile& store, const std::string& section);
void SaveRecentFiles(IniFile& store, const std::string& section);
void AddRecentFile(const std::string& fileName);
void RemoveRecentFile(const std::string& fileName);
// The entry shown by the bound menu item with the given position (0 = first item after the
// separator), or "".
std::string RecentFileOf(int itemIndex);

} // namespace rizud
