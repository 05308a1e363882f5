/*
 * Keeps an INI file in memory as ordered sections, each holding ordered key/value entries, and
 * touches the disk only in load and save. load checks that the path is a regular file under 16
 * MiB, reads the raw bytes and hands them to parse. parse converts them from code page 1251 to
 * UTF-8 and fills the sections; toText converts back for save, which writes through AtomicFile.
 * Names of sections and keys compare without case for ASCII letters only, and the first spelling
 * seen is kept. Typed reads parse the stored text and fall back to the given default; writes add
 * or replace entries in place.
 */
#include "ini_file.h"

#include "base/atomic_file.h"
#include "base/base_texts.h"
#include "base/text_args.h"
#include "cp1251.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace rizud {
namespace {

// Settings files are small; anything larger is not ours and is not read into memory.
constexpr std::streamoff kMaxFileSize = 16 * 1024 * 1024;

// Only A–Z fold to lower case; every other byte, including the UTF-8 bytes of Cyrillic letters,
// must match exactly, so two Cyrillic names that differ only in case are different names.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Carriage returns are stripped too, so CRLF lines split by getline lose their '\r'; a string made
// only of these characters gives "".
std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

} // namespace

IniFile::IniFile(std::string fileName) : m_fileName(std::move(fileName))
{
}

bool IniFile::load()
{
    // Sections are cleared before any check, so a failed load also leaves an empty store.
    m_sections.clear();
    m_errorText.clear();
    // A pipe or a device in the file's place would block the start or never end.
    struct stat st {};
    // A failed stat, such as for a missing file, is not an error here; the open below decides.
    if (::stat(m_fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        m_errorText = textArgs(base_text::IniNotAFile, {m_fileName});
        return false;
    }
    std::ifstream in(m_fileName, std::ios::binary);
    // An existing file that cannot be opened, for example for lack of permission, also ends here,
    // with an empty store and true.
    if (!in)
        return true; // a missing file is an empty store
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when the stream cannot report a position.
    if (size < 0 || size > kMaxFileSize) {
        m_errorText = textArgs(base_text::IniTooLarge, {m_fileName});
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    parse(bytes);
    return true;
}

void IniFile::parse(const std::string& cp1251Text)
{
    m_sections.clear();
    // The whole text is converted first, so section names, keys and values are all held as UTF-8.
    const std::string text = cp1251ToUtf8(cp1251Text);
    std::istringstream lines(text);
    std::string line;
    Section* current = nullptr;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        // In "[Main] x" the name is "Main" and the text after ']' is ignored. A line "[abc" with
        // no ']' is skipped and leaves the current section as it was, so the entries after it go
        // to the previous section.
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos)
                continue;
            // A repeated header reuses the existing section, so its entries merge into the first
            // one.
            current = &sectionFor(trim(line.substr(1, close - 1)));
            continue;
        }
        const auto eq = line.find('=');
        // Entries before the first header and lines starting with '=' are dropped.
        if (!current || eq == std::string::npos || eq == 0)
            continue;
        const std::string key = trim(line.substr(0, eq));
        if (key.empty())
            continue;
        auto& entries = current->entries;
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return sameName(e.key, key); });
        // For a repeated key the last value wins, but the entry keeps its first spelling and
        // position. The value is the text after '=', so "Key = 5" stores " 5" with its leading
        // space.
        if (it == entries.end())
            entries.push_back({key, line.substr(eq + 1)});
        else
            it->value = line.substr(eq + 1);
    }
}

// Every section gets its header even when empty, CRLF line ends, and a blank line after its
// entries.
std::string IniFile::toText() const
{
    std::string text;
    for (const auto& s : m_sections) {
        text += "[" + s.name + "]\r\n";
        for (const auto& e : s.entries)
            text += e.key + "=" + e.value + "\r\n";
        text += "\r\n";
    }
    return utf8ToCp1251(text);
}

bool IniFile::save()
{
    m_errorText.clear();
    AtomicFile f;
    if (!f.open(m_fileName)) {
        m_errorText =
            textArgs(base_text::IniCannotCreate, {m_fileName, std::strerror(f.errorCode())});
        return false;
    }
    if (!f.write(toText()) || !f.commit()) {
        m_errorText =
            textArgs(base_text::IniCannotWrite, {m_fileName, std::strerror(f.errorCode())});
        return false;
    }
    return true;
}

const IniFile::Section* IniFile::findSection(const std::string& name) const
{
    for (const auto& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

// The returned reference points into m_sections and stays valid only until a later call appends a
// section.
IniFile::Section& IniFile::sectionFor(const std::string& name)
{
    for (auto& s : m_sections)
        if (sameName(s.name, name))
            return s;
    m_sections.push_back({name, {}});
    return m_sections.back();
}

const std::string* IniFile::findValue(const std::string& section, const std::string& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const auto& e : s->entries)
        if (sameName(e.key, key))
            return &e.value;
    return nullptr;
}

bool IniFile::sectionExists(const std::string& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const std::string& section, const std::string& key) const
{
    return findValue(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> names;
    for (const auto& s : m_sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::keys(const std::string& section) const
{
    std::vector<std::string> names;
    if (const Section* s = findSection(section))
        for (const auto& e : s->entries)
            names.push_back(e.key);
    return names;
}

// Removes every section whose name matches, not only the first.
void IniFile::eraseSection(const std::string& section)
{
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(),
                                    [&](const Section& s) { return sameName(s.name, section); }),
                     m_sections.end());
}

void IniFile::deleteKey(const std::string& section, const std::string& key)
{
    for (auto& s : m_sections)
        if (sameName(s.name, section))
            s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                           [&](const Entry& e) { return sameName(e.key, key); }),
                            s.entries.end());
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& def) const
{
    const std::string* v = findValue(section, key);
    return v ? *v : def;
}

// Accepts an optional sign, then "$" or "0x" for hexadecimal: "-$FF" gives -255 and "0x1A" gives
// 26. A bare "0x" is too short for the hex branch, so it is read as decimal, stops at 'x' and
// fails.
bool IniFile::parseInteger(const std::string& text, int64_t& value)
{
    const std::string t = trim(text);
    if (t.empty())
        return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    int base = 10;
    bool negative = false;
    if (*first == '-' || *first == '+') {
        negative = *first == '-';
        ++first;
    }
    if (first < last && *first == '$') {
        base = 16;
        ++first;
    } else if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        base = 16;
        first += 2;
    }
    uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || ptr != last || first == last)
        return false;
    // The negative side allows one more, so "-9223372036854775808" is accepted; the subtraction
    // below wraps in unsigned arithmetic to give INT64_MIN.
    if (magnitude > static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0))
        return false;
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool IniFile::parseFloat(const std::string& text, double& value)
{
    std::string t = trim(text);
    // Commas become points, so "3,5" reads as 3.5, but "1,234.5" becomes "1.234.5" and fails.
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty())
        return false;
    const char* first = t.data();
    // from_chars takes no leading '+', so it is skipped here; a "-" is left for from_chars.
    if (*first == '+')
        ++first;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size())
        return false;
    value = v;
    return true;
}

std::string IniFile::formatFloat(double value)
{
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars without a format gives the shortest text that reads back to the same double; "0" is
    // returned only if the conversion reports an error.
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

int64_t IniFile::readInteger(const std::string& section, const std::string& key, int64_t def) const
{
    const std::string* v = findValue(section, key);
    int64_t value = def;
    return v && parseInteger(*v, value) ? value : def;
}

// Any nonzero integer reads as true; text such as "true" is not an integer and gives def.
bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const std::string& section, const std::string& key, double def) const
{
    const std::string* v = findValue(section, key);
    double value = def;
    return v && parseFloat(*v, value) ? value : def;
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value)
{
    // Line breaks would split the entry on the next read.
    std::string clean = value;
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    // An existing key keeps its stored spelling; only its value changes.
    auto& entries = sectionFor(section).entries;
    for (auto& e : entries)
        if (sameName(e.key, key)) {
            e.value = clean;
            return;
        }
    entries.push_back({key, clean});
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int64_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeFloat(const std::string& section, const std::string& key, double value)
{
    writeString(section, key, formatFloat(value));
}

} // namespace rizud
