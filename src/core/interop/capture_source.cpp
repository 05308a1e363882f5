/*
 * Helpers shared by the capture readers: a channel lookup by exact name, a trim of spaces, tabs
 * and CRs, and a split of "Name (unit)" titles.
 */
#include "interop/capture_source.h"

namespace rizud {

int findCaptureChannel(const CaptureSource& source, const std::string& name)
{
    const auto& list = source.channels();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return int(i);
    return -1;
}

std::string trimSpaces(const std::string& text)
{
    const size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(" \t\r") - b + 1);
}

void splitNameAndUnit(const std::string& text, std::string& name, std::string& unit)
{
    name = text;
    unit.clear();
    // "Volts (V)" splits into "Volts" and "V". "(V)" and "V)" stay all name, because the " (" must
    // be present and not at the start.
    const size_t open = text.rfind(" (");
    if (text.size() < 4 || text.back() != ')' || open == std::string::npos || open == 0)
        return;
    name = text.substr(0, open);
    unit = text.substr(open + 2, text.size() - open - 3);
}

} // namespace rizud
