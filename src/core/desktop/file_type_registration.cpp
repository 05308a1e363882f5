/*
 * Registers the ".qx" data file type for the current user. RegisterDataFileType does nothing when
 * a MIME package under the data folder already claims "*.qx". Otherwise it quotes the program path
 * for the Exec key, writes the desktop entry and then the MIME package with atomic writes, and can
 * run the update tools, spawned without a shell and with their output discarded. userDataHome
 * picks the data folder from the environment.
 */
#include "desktop/file_type_registration.h"

#include "base/atomic_file.h"
#include "base/text_args.h"
#include "desktop/desktop_texts.h"

#include "settings/settings_keys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the tools inherit this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace rizud {
namespace {

bool writeTextFile(const std::string& name, const std::string& text, std::string& error)
{
    if (!writeFileAtomically(name, text)) {
        error = textArgs(desktop_text::CannotWrite, {name});
        return false;
    }
    return true;
}

std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= lets the segment after a final ':' be visited. Empty segments are skipped rather
    // than meaning the current folder, and the first executable match wins.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

std::string userDataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are ignored, as the XDG base directory specification requires.
    if (xdg && xdg[0] == '/')
        return withTrailingSeparator(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return withTrailingSeparator(home) + ".local/share/";
    return {};
}

bool dataFileTypeRegistered(const std::string& dataHome)
{
    std::error_code ec;
    const fs::path packages = fs::path(dataHome) / "mime" / "packages";
    // The error_code overloads turn a missing or unreadable folder into false instead of an
    // exception, and iteration stops at the first error.
    for (fs::directory_iterator it(packages, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".xml")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // A plain text search for the quoted glob, the same text that mimePackageText writes.
        if (text.find("\"*.qx\"") != std::string::npos)
            return true;
    }
    return false;
}

bool quoteExecArgument(const std::string& path, std::string& quoted)
{
    // Inside double quotes the desktop entry format escapes " ` $ \ with a backslash; the
    // key's string form then doubles every backslash, and % is doubled as a field code.
    std::string arg = "\"";
    for (char c : path) {
        // Control characters and DEL cannot be quoted, so such a path is refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            arg += '\\';
        arg += c;
    }
    arg += '"';
    quoted.clear();
    // Second pass: a path /opt/a"b becomes "/opt/a\"b" above and "/opt/a\\"b" here, and 50%
    // becomes 50%%.
    for (char c : arg) {
        if (c == '\\')
            quoted += "\\\\";
        else if (c == '%')
            quoted += "%%";
        else
            quoted += c;
    }
    return true;
}

std::string mimePackageText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           std::string(kDataFileMimeType) +
           "\">\n"
           "    <comment>RIZud.DataFile</comment>\n"
           "    <comment xml:lang=\"ru\">" +
           desktop_text::MimeCommentRu +
           "</comment>\n"
           "    <glob pattern=\"*.qx\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string desktopEntryText(const std::string& quotedExecutable)
{
    // Exec ends in %f, so the program receives one file path.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=DU Dod Aduzi\n"
           "Comment=Engine diagnostics with the USB measuring instrument\n"
           "Exec=" +
           quotedExecutable +
           " %f\n"
           "Icon=rizud\n"
           "Terminal=false\n"
           "MimeType=" +
           std::string(kDataFileMimeType) +
           ";\n"
           "Categories=Science;Engineering;\n";
}

bool runTool(const std::string& program, const std::string& argument)
{
    const std::string full = findOnPath(program);
    if (full.empty())
        return false;
    // posix_spawn takes non-const char*; full and argument outlive the call.
    std::vector<char*> argv = {const_cast<char*>(full.c_str()), const_cast<char*>(argument.c_str()),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, full.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    // Retries a wait that a signal interrupted.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Success only on a normal exit with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RegisterDataFileType(const DataFileTypeTarget& target, std::string& errorText, bool* written)
{
    // written is cleared first, so every early return reports nothing written.
    if (written)
        *written = false;
    if (target.dataHome.empty() || target.executable.empty()) {
        errorText = desktop_text::NoFolders;
        return false;
    }
    // When the type is already registered, this returns success with written left false and
    // nothing touched.
    if (dataFileTypeRegistered(target.dataHome))
        return true;
    std::string quoted;
    if (!quoteExecArgument(target.executable, quoted)) {
        errorText = desktop_text::BadProgramPath;
        return false;
    }
    const fs::path home(target.dataHome);
    const std::string mimeFolder = (home / "mime").string();
    const std::string appsFolder = (home / "applications").string();
    std::error_code ec;
    // Errors are ignored here; a missing folder shows up as a failed write below.
    fs::create_directories(home / "mime" / "packages", ec);
    fs::create_directories(appsFolder, ec);
    if (!writeTextFile((home / "applications" / kDesktopFile).string(), desktopEntryText(quoted),
                       errorText))
        return false;
    // The MIME package last: it is what marks the type as registered.
    if (!writeTextFile((home / "mime" / "packages" / kMimePackageFile).string(), mimePackageText(),
                       errorText))
        return false;
    if (written)
        *written = true;
    // The tools' results are ignored; registration counts as done once both files are written.
    if (target.runUpdateTools) {
        runTool("update-mime-database", mimeFolder);
        runTool("update-desktop-database", appsFolder);
    }
    return true;
}

} // namespace rizud
