#pragma once
// Associates ".qx" data files with the program the freedesktop way: a MIME type in the
// user's data folder and a desktop entry that opens "%f" with the program.

#include <string>

namespace rizud {

inline constexpr const char* kDataFileMimeType = "application/x-rizud-qx";
inline constexpr const char* kMimePackageFile = "rizud-qx.xml";
inline constexpr const char* kDesktopFile = "rizud.desktop";

struct DataFileTypeTarget {
    std::string dataHome;       // the user's XDG data folder, with or without a trailing '/'
    std::string executable;     // full path of the program
    bool runUpdateTools = true; // update-mime-database / update-desktop-database when present
};

// $XDG_DATA_HOME when absolute, else $HOME/.local/share; "" when neither is known.
std::string userDataHome();

// True when a MIME package in dataHome/mime/packages already claims "*.qx".
bool dataFileTypeRegistered(const std::string& dataHome);

// The Exec key's argument for a path: double-quoted with the desktop entry escapes. False
// for paths that cannot be written there safely (control characters).
bool quoteExecArgument(const std::string& path, std::string& quoted);

std::string mimePackageText();
std::string desktopEntryText(const std::string& quotedExecutable);

// Writes both files when ".qx" is not registered yet, then refreshes the caches. written
// tells whether anything was written. False with errorText when writing failed.
bool RegisterDataFileType(const DataFileTypeTarget& target, std::string& errorText,
                          bool* written = nullptr);

// Runs program with arguments (no shell); false when it is not on PATH or fails.
bool runTool(const std::string& program, const std::string& argument);

} // namespace rizud
