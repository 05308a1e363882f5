#pragma once
// The analysis result list: ordered lines, each starting with its kind's prefix.

#include <string>
#include <vector>

namespace rizud {

inline constexpr const char* kPrefixError = "(!) ";
inline constexpr const char* kPrefixWarning = "/!\\ ";
inline constexpr const char* kPrefixInfo = "{i} ";

class ResultList {
public:
    void addError(const std::string& text) { m_lines.push_back(kPrefixError + text); }
    void addWarning(const std::string& text) { m_lines.push_back(kPrefixWarning + text); }
    void addInfo(const std::string& text) { m_lines.push_back(kPrefixInfo + text); }
    void clear() { m_lines.clear(); }

    const std::vector<std::string>& lines() const { return m_lines; }
    bool hasError() const;
    // The lines as the report file holds them: one per line, prefixes included.
    std::string reportText() const;
    bool saveReport(const std::string& fileName, std::string& errorText) const;

private:
    std::vector<std::string> m_lines;
};

} // namespace rizud
