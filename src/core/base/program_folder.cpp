/*
 * Picks the program's data folder from RIZUD_HOME, the executable's folder, XDG_DATA_HOME or HOME,
 * in that order, and creates it.
 */
#include "program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rizud {
namespace {

std::string withSlash(std::string s)
{
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

// Listing entries into the folder needs execute permission as well as write.
bool isWritableFolder(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), W_OK | X_OK) == 0;
}

} // namespace

bool ensureFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // True also when creation fails but the folder already exists; the error code is ignored.
    return fs::is_directory(path, ec);
}

std::string executableFolder()
{
    std::error_code ec;
    // Reads the Linux /proc link to the running executable; any failure gives "".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return withSlash(exe.parent_path().string());
}

std::string resolveProgramFolder(const char* rizudHome, const std::string& exeFolder,
                                 const char* xdgDataHome, const char* home)
{
    // Variables set to an empty string count as unset.
    if (rizudHome && *rizudHome)
        return withSlash(rizudHome);
    if (isWritableFolder(exeFolder))
        return withSlash(exeFolder);
    std::string base;
    if (xdgDataHome && *xdgDataHome)
        base = withSlash(xdgDataHome);
    else if (home && *home)
        base = withSlash(home) + ".local/share/";
    else
        base = "/tmp/";
    return base + "RiZud/";
}

std::string programFolder()
{
    std::string folder = resolveProgramFolder(std::getenv("RIZUD_HOME"), executableFolder(),
                                              std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    ensureFolder(folder);
    return folder;
}

} // namespace rizud
