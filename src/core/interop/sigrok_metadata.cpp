/*
 * Parses INI-style metadata into a map of section to key to value, with blank lines and lines
 * starting with # or ; skipped. It also reads a sample-rate text with an optional k, M or G prefix
 * and an optional "Hz".
 */
#include "interop/sigrok_metadata.h"

#include "interop/capture_source.h"

#include <charconv>
#include <cmath>

namespace rizud {

bool parseSigrokMetadata(const std::string& text, SigrokMetadata& out, std::string& error)
{
    out.clear();
    std::string section;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        // A line ends at either \r or \n. The empty piece between \r and \n is skipped as a blank
        // line.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimSpaces(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                error = "metadata line " + std::to_string(lineNo) + " is not a section";
                return false;
            }
            section = line.substr(1, line.size() - 2);
            // Creates the section even if it gets no keys.
            out[section];
            continue;
        }
        const size_t eq = line.find('=');
        // A key=value line before any section header is refused.
        if (eq == std::string::npos || section.empty()) {
            error = "metadata line " + std::to_string(lineNo) + " is not key=value";
            return false;
        }
        // A repeated key keeps its last value.
        out[section][trimSpaces(line.substr(0, eq))] = trimSpaces(line.substr(eq + 1));
    }
    return true;
}

bool parseSigrokRate(const std::string& text, double& rate)
{
    const char* p = text.data();
    const char* end = p + text.size();
    double value = 0;
    // from_chars ignores the locale. For example, "2.5 MHz" reads 2.5, leaving "MHz", which scales
    // it to 2.5e6.
    const auto r = std::from_chars(p, end, value);
    if (r.ec != std::errc() || !std::isfinite(value) || value < 0)
        return false;
    std::string rest = trimSpaces(std::string(r.ptr, end));
    double scale = 1;
    if (!rest.empty() && (rest[0] == 'k' || rest[0] == 'M' || rest[0] == 'G')) {
        scale = rest[0] == 'k' ? 1e3 : rest[0] == 'M' ? 1e6 : 1e9;
        rest.erase(0, 1);
    }
    // Anything other than nothing or "Hz" after the prefix is refused, so "2.5 k" is accepted.
    if (!rest.empty() && rest != "Hz")
        return false;
    rate = value * scale;
    return true;
}

} // namespace rizud
