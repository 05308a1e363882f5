/*
 * Tests how the program folder is chosen. A non-empty RIZUD_HOME wins; otherwise the executable's
 * folder is used if it is usable. After that come XDG data home plus RiZud, then the user's home
 * with .local/share/RiZud. Every result ends with one slash.
 */
#include "base/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace rizud {
namespace {

TEST(ProgramFolder, ResolutionOrder)
{
    const std::string tmp = testing::TempDir();
    struct Case {
        const char* home;
        std::string exe;
        const char* xdg;
        const char* userHome;
        std::string expected;
    };
    const Case cases[] = {
        {"/opt/rz", tmp, "/x", "/h", "/opt/rz/"},                    // RIZUD_HOME wins
        {"", tmp, "/x", "/h", tmp.back() == '/' ? tmp : tmp + "/"},  // writable exe folder
        {nullptr, "/nonexistent-exe-dir/", "/x", "/h", "/x/RiZud/"}, // unusable exe folder: XDG
        {nullptr, "/nonexistent-exe-dir/", "", "/h", "/h/.local/share/RiZud/"},
        {nullptr, "", nullptr, "/h/", "/h/.local/share/RiZud/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveProgramFolder(c.home, c.exe, c.xdg, c.userHome), c.expected);
}

TEST(ProgramFolder, EnvironmentOverrideIsCreated)
{
    const std::string dir = testing::TempDir() + "rizud_home_test/a/b";
    // Removing any leftover from an earlier run makes the check below prove that programFolder()
    // creates the nested folders itself.
    std::filesystem::remove_all(testing::TempDir() + "rizud_home_test");
    ::setenv("RIZUD_HOME", dir.c_str(), 1);
    EXPECT_EQ(programFolder(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    ::unsetenv("RIZUD_HOME");
}

} // namespace
} // namespace rizud
