/*
 * Keeps the recent-files list in memory, loads it from and saves it to an IniFile section as
 * "FileListCount" and "FileList<i>", and calls a handler after each change. m_active records
 * whether the list was loaded or filled since the last save. save writes the list and then empties
 * it. The free functions forward to one function-local static instance.
 */
#include "settings/recent_files.h"

#include <filesystem>
#include <system_error>

namespace rizud {
namespace {

bool regularFileExists(const std::string& name)
{
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    return std::filesystem::is_regular_file(name, ec);
}

} // namespace

void RecentFileList::load(const IniFile& store, const std::string& section)
{
    m_files.clear();
    // A negative count makes the loop below run zero times.
    int64_t count = store.readInteger(section, "FileListCount", 0);
    if (count > kMaxFiles)
        count = kMaxFiles;
    // A check set by setExistsCheck replaces the regular-file test.
    const auto& exists = m_exists ? m_exists : regularFileExists;
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = store.readString(section, "FileList" + std::to_string(i), "");
        // Empty, missing and repeated names are skipped, so fewer than count entries may load.
        if (!name.empty() && exists(name) && indexOf(name) < 0)
            m_files.push_back(name);
    }
    // The list is active even when empty, so a save writes count 0 and deletes the old keys.
    m_active = true;
    changed();
}

void RecentFileList::save(IniFile& store, const std::string& section)
{
    if (!m_active)
        return;
    store.writeInteger(section, "FileListCount", static_cast<int64_t>(m_files.size()));
    for (size_t i = 0; i < m_files.size(); ++i)
        store.writeString(section, "FileList" + std::to_string(i), m_files[i]);
    // Keys of a longer earlier list would otherwise linger in the file.
    for (size_t i = m_files.size(); i < kMaxFiles; ++i)
        store.deleteKey(section, "FileList" + std::to_string(i));
    // The list is emptied after the save, so the changed handler fires.
    clear();
}

void RecentFileList::add(const std::string& fileName)
{
    if (fileName.empty())
        return;
    m_active = true;
    const int at = indexOf(fileName);
    // A name already first changes nothing and sends no notification, though the list becomes
    // active.
    if (at == 0)
        return;
    if (at > 0)
        m_files.erase(m_files.begin() + at);
    m_files.insert(m_files.begin(), fileName);
    // Example: 9 entries plus a new name make 10, and the oldest is dropped.
    if (m_files.size() > kMaxFiles)
        m_files.resize(kMaxFiles);
    changed();
}

void RecentFileList::remove(const std::string& fileName)
{
    // Removing an entry does not make the list active.
    const int at = indexOf(fileName);
    if (at < 0)
        return;
    m_files.erase(m_files.begin() + at);
    changed();
}

void RecentFileList::clear()
{
    m_files.clear();
    m_active = false;
    changed();
}

std::string RecentFileList::fileAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_files.size()))
        return {};
    return m_files[static_cast<size_t>(index)];
}

int RecentFileList::indexOf(const std::string& fileName) const
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        // Letter case makes different files on this system.
        if (m_files[i] == fileName)
            return static_cast<int>(i);
    }
    return -1;
}

void RecentFileList::changed()
{
    if (m_changed)
        m_changed();
}

RecentFileList& recentFiles()
{
    // Created on first use and shared by every caller.
    static RecentFileList list;
    return list;
}

void LoadRecentFiles(const IniFile& store, const std::string& section)
{
    recentFiles().load(store, section);
}

void SaveRecentFiles(IniFile& store, const std::string& section)
{
    recentFiles().save(store, section);
}

void AddRecentFile(const std::string& fileName)
{
    recentFiles().add(fileName);
}

void RemoveRecentFile(const std::string& fileName)
{
    recentFiles().remove(fileName);
}

std::string RecentFileOf(int itemIndex)
{
    // The item position is used directly as the list index.
    return recentFiles().fileAt(itemIndex);
}

} // namespace rizud
