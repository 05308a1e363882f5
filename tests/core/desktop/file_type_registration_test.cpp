/*
 * Tests the per-user file type registration. They cover how the program path is quoted for the
 * desktop entry's Exec line, and that the MIME package and desktop entry are written only once
 * under a data folder. They also check that failures come back as return values with an error
 * text, and that the packaged files agree with the text written per user.
 */
#include "desktop/file_type_registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rizud {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so line endings stay as written and the searches below see
// the exact bytes.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each path comes back wrapped in double quotes. `$`, a backtick and `"` each gain one backslash,
// and a literal backslash ends up as four. A percent sign is doubled to `%%`.
TEST(FileTypeRegistration, ExecArgumentQuoting)
{
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/usr/bin/rizud", R"("/usr/bin/rizud")"},
        {"/opt/my app/rizud", R"("/opt/my app/rizud")"},
        // $ ` " are escaped inside quotes, backslashes twice (quote rule, then string rule).
        {"/o/$HOME`x`\"q\"", R"("/o/\\$HOME\\`x\\`\\"q\\"")"},
        {"/o/a\\b", R"("/o/a\\\\b")"},
        {"/o/100%/rizud", R"("/o/100%%/rizud")"},
    };
    for (const auto& c : cases) {
        std::string quoted;
        ASSERT_TRUE(quoteExecArgument(c.path, quoted)) << c.path;
        EXPECT_EQ(quoted, c.expected) << c.path;
    }
    std::string quoted;
    // A path holding a newline is refused, since it would start a second line inside the entry.
    EXPECT_FALSE(quoteExecArgument("/o/a\nExec=evil", quoted));
}

TEST(FileTypeRegistration, WritesOnceIntoTheDataFolder)
{
    // The folder is removed first so a leftover from an earlier run cannot already count as
    // registered.
    const fs::path home = fs::path(testing::TempDir()) / "rizud_xdg_register";
    fs::remove_all(home);
    DataFileTypeTarget target{home.string(), "/opt/Ri Zud/rizud", false};

    EXPECT_FALSE(dataFileTypeRegistered(home.string()));
    std::string error;
    bool written = false;
    // `written` tells whether this call created the files, as opposed to only finding them
    // present.
    ASSERT_TRUE(RegisterDataFileType(target, error, &written)) << error;
    EXPECT_TRUE(written);
    EXPECT_TRUE(dataFileTypeRegistered(home.string()));

    const std::string mime = readAll(home / "mime" / "packages" / kMimePackageFile);
    EXPECT_NE(mime.find("<glob pattern=\"*.qx\"/>"), std::string::npos);
    EXPECT_NE(mime.find("RIZud.DataFile"), std::string::npos);
    const std::string desktop = readAll(home / "applications" / kDesktopFile);
    EXPECT_NE(desktop.find("Exec=\"/opt/Ri Zud/rizud\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.find(std::string("MimeType=") + kDataFileMimeType + ";"), std::string::npos);

    // Already registered: the user's edited entry is left alone.
    {
        // Replacing the entry with a marker shows whether the second call rewrites it.
        std::ofstream(home / "applications" / kDesktopFile) << "edited";
    }
    ASSERT_TRUE(RegisterDataFileType(target, error, &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(home / "applications" / kDesktopFile), "edited");
    fs::remove_all(home);
}

TEST(FileTypeRegistration, FailuresAreReportedNotThrown)
{
    std::string error;
    // A folder that cannot be created under /proc makes registration return false with a non-empty
    // message.
    EXPECT_FALSE(RegisterDataFileType({"/proc/rizud-no/share", "/usr/bin/rizud", false}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(RegisterDataFileType({"", "/usr/bin/rizud", false}, error));
    // A program that does not exist yields false rather than an exception.
    EXPECT_FALSE(runTool("rizud-no-such-tool-xyz", "/tmp"));
}

TEST(FileTypeRegistration, PackagedMimeTypeMatchesTheOneWrittenPerUser)
{
    // `RIZUD_PACKAGING_DIR` comes from the build. The packaged MIME file must equal
    // `mimePackageText()` byte for byte, while the packaged entry runs plain `rizud` from the
    // search path.
    const fs::path packaging(RIZUD_PACKAGING_DIR);
    EXPECT_EQ(readAll(packaging / kMimePackageFile), mimePackageText());
    const std::string desktop = readAll(packaging / kDesktopFile);
    EXPECT_NE(desktop.find(std::string("MimeType=") + kDataFileMimeType + ";"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=rizud %f\n"), std::string::npos);
}

} // namespace
} // namespace rizud
