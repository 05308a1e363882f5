#pragma once
// The "metadata" file of a sigrok session: INI-style sections of key=value lines, and the
// sample rate as the sigrok tools write it ("200 kHz", "1 MHz", "250000").

#include <map>
#include <string>

namespace rizud {

using SigrokSection = std::map<std::string, std::string>;
using SigrokMetadata = std::map<std::string, SigrokSection>;

// False with the line number in error for a line that is neither a section, a key=value
// pair, a comment nor empty.
bool parseSigrokMetadata(const std::string& text, SigrokMetadata& out, std::string& error);

// Parses "<number>[ ][k|M|G][Hz]"; false for anything else, including negative values.
bool parseSigrokRate(const std::string& text, double& rate);

} // namespace rizud
