#pragma once
// Where the program keeps its settings, catalogs, swap file and other files.

#include <string>

namespace rizud {

// RIZUD_HOME when set; else the executable's folder when it is writable; else
// $XDG_DATA_HOME/RiZud/ (default ~/.local/share/RiZud/). Always ends with '/', and the
// folder exists when this returns (creation failures are left to the first file operation).
std::string programFolder();

// Resolves the rule above for the given inputs; exposed so the fallbacks can be tested.
std::string resolveProgramFolder(const char* rizudHome, const std::string& exeFolder,
                                 const char* xdgDataHome, const char* home);

// Creates the folder and its parents; true when it exists afterwards.
bool ensureFolder(const std::string& path);

// The folder of the running executable with a trailing '/', or "" when unknown.
std::string executableFolder();

} // namespace rizud
