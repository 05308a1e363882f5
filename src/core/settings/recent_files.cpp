#include "settings/recent_files.h"

#include <filesystem>
#include <system_error>

namespace rizud {
namespace {

// Decodes one UTF-8 code point at i (advancing i); malformed bytes come back as themselves.
char32_t nextCodePoint(const std::string& s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = b;
    if (b >= 0xC0 && b < 0xE0) {
        extra = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b < 0xF0) {
        extra = 2;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b < 0xF8) {
        extra = 3;
        cp = b & 0x07;
    }
    if (extra > 0 && i + extra >= s.size()) {
        ++i;
        return b;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += 1 + extra;
    return cp;
}

char32_t foldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) // А..Я
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) // Ѐ..Џ, including Ё
        return c + 0x50;
    return c;
}

bool regularFileExists(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

} // namespace

bool sameFileNameIgnoringCase(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (foldCase(nextCodePoint(a, i)) != foldCase(nextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

void RecentFileList::load(const IniFile& store, const std::string& section)
{
    m_files.clear();
    int64_t count = store.readInteger(section, "FileListCount", 0);
    if (count > kMaxFiles)
        count = kMaxFiles;
    const auto& exists = m_exists ? m_exists : regularFileExists;
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = store.readString(section, "FileList" + std::to_string(i), "");
        if (!name.empty() && exists(name) && indexOf(name) < 0)
            m_files.push_back(name);
    }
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
    clear();
}

void RecentFileList::add(const std::string& fileName)
{
    if (fileName.empty())
        return;
    m_active = true;
    const int at = indexOf(fileName);
    if (at == 0)
        return;
    if (at > 0)
        m_files.erase(m_files.begin() + at);
    m_files.insert(m_files.begin(), fileName);
    if (m_files.size() > kMaxFiles)
        m_files.resize(kMaxFiles);
    changed();
}

void RecentFileList::remove(const std::string& fileName)
{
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
        if (sameFileNameIgnoringCase(m_files[i], fileName))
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
    return recentFiles().fileAt(itemIndex);
}

} // namespace rizud
