#pragma once
// An in-memory INI store over one file in code page 1251, written to disk only as a whole.

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string fileName);

    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // Reads the file; a missing file gives an empty store and true. Unreadable lines are
    // skipped, so whatever can be read is kept.
    bool load();
    // Writes the whole store through a temporary file and a rename.
    bool save();
    const std::string& errorText() const { return m_errorText; }

    void parse(const std::string& cp1251Text);
    std::string toText() const; // code page 1251

    void clear() { m_sections.clear(); }

    bool sectionExists(const std::string& section) const;
    bool valueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;
    void eraseSection(const std::string& section);
    void deleteKey(const std::string& section, const std::string& key);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    int64_t readInteger(const std::string& section, const std::string& key, int64_t def) const;
    bool readBool(const std::string& section, const std::string& key, bool def) const;
    double readFloat(const std::string& section, const std::string& key, double def) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int64_t value);
    void writeBool(const std::string& section, const std::string& key, bool value);
    // Shortest text that reads back to the same bits.
    void writeFloat(const std::string& section, const std::string& key, double value);

    static std::string formatFloat(double value);
    static bool parseInteger(const std::string& text, int64_t& value);
    static bool parseFloat(const std::string& text, double& value);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Section* findSection(const std::string& name) const;
    Section& sectionFor(const std::string& name);
    const std::string* findValue(const std::string& section, const std::string& key) const;

    std::string m_fileName;
    std::string m_errorText;
    std::vector<Section> m_sections;
};

} // namespace rizud
