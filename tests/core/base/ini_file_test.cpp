/*
 * Tests IniFile, which holds sections of key/value pairs in memory, writes them to a path with
 * save() and reads them back with load(), or converts them with toText() and parse(). Typed
 * writers (string, bool, integer, float) store values as text. The matching readers return the
 * caller's default when a key is missing or its text does not parse. Section and key names match
 * without regard to case. Saving goes through a temporary file, and a failed save leaves the
 * earlier file as it was.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdlib.h>

namespace rizud {
namespace {

std::string tempFile(const std::string& name)
{
    return testing::TempDir() + name;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes, so the tests can check the exact encoding and line
    // endings.
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is flushed and closed at the end of this statement, before any reader
    // opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(IniFile, RoundTripStoresCyrillicAsCodePage1251)
{
    const std::string path = tempFile("ini_roundtrip.ini");
    IniFile ini(path);
    ini.writeString("Main", "Language", "Русский");
    ini.writeBool("Main", "ShowHint", true);
    ini.writeInteger("Form", "fmMain.Left", -12);
    ASSERT_TRUE(ini.save()) << ini.errorText();

    const std::string bytes = fileBytes(path);
    // The expected bytes are the single-byte code-page form of the written value, followed by a
    // CRLF line ending.
    EXPECT_NE(bytes.find("Language=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("ShowHint=1"), std::string::npos);
    // A successful save leaves no temporary sibling file behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    IniFile back(path);
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.readString("main", "LANGUAGE", ""), "Русский"); // names ignore case
    EXPECT_TRUE(back.readBool("Main", "ShowHint", false));
    EXPECT_EQ(back.readInteger("Form", "fmMain.Left", 0), -12);
}

TEST(IniFile, DoublesReadBackBitExact)
{
    // A fixed seed makes the 200 random bit patterns the same on every run.
    std::mt19937_64 rng(7);
    std::vector<double> values = {
        0.1, 1.0 / 3.0, -2.5e-300, 1e308, 5e-324, std::numeric_limits<double>::max(), -0.0, 25e6};
    for (int i = 0; i < 200; ++i) {
        double d;
        uint64_t bits = rng();
        std::memcpy(&d, &bits, sizeof d);
        // NaN and infinities are skipped, so every value compared below is finite.
        if (std::isfinite(d))
            values.push_back(d);
    }
    const std::string path = tempFile("ini_doubles.ini");
    IniFile ini(path);
    for (size_t i = 0; i < values.size(); ++i)
        ini.writeFloat("D", "v" + std::to_string(i), values[i]);
    ASSERT_TRUE(ini.save());
    IniFile back(path);
    ASSERT_TRUE(back.load());
    for (size_t i = 0; i < values.size(); ++i) {
        const double r = back.readFloat("D", "v" + std::to_string(i), 12345.0);
        // memcmp compares bits rather than values, so -0.0 must come back as -0.0 and not as 0.0.
        // The unusual default 12345.0 would show up if a key were lost.
        EXPECT_EQ(std::memcmp(&r, &values[i], sizeof r), 0) << values[i];
    }
}

TEST(IniFile, BadContentLoadsWhatItCanAndGivesDefaults)
{
    const std::string path = tempFile("ini_garbage.ini");
    std::string text = "garbage before any section\r\n"
                       "key=outside\r\n"
                       "[Main\r\n"
                       "[Main]\r\n"
                       "=no key\r\n"
                       "no equals sign\r\n"
                       "Count=twelve\r\n"
                       "Ratio=1,5\r\n"
                       "Flag=yes\r\n"
                       "Big=99999999999999999999999\r\n"
                       "Good=7\r\n";
    text += "Huge=" + std::string(2'000'000, 'x') + "\r\n";
    // A NUL, a control byte and 0xFF on one line must not stop parsing of the [Other] section that
    // follows.
    text += std::string("\0\x01\xFF", 3) + "\r\n[Other]\r\nA=1\r\n";
    writeBytes(path, text);

    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    // Non-numeric text gives the default rather than a partial number.
    EXPECT_EQ(ini.readInteger("Main", "Count", 3), 3);
    EXPECT_DOUBLE_EQ(ini.readFloat("Main", "Ratio", 0), 1.5); // a comma separator is accepted
    EXPECT_TRUE(ini.readBool("Main", "Flag", true));
    // Asking twice with opposite defaults shows that "yes" is not read as a boolean either way.
    EXPECT_FALSE(ini.readBool("Main", "Flag", false));
    // A number too large for the integer type falls back to the default.
    EXPECT_EQ(ini.readInteger("Main", "Big", -1), -1);
    EXPECT_EQ(ini.readInteger("Main", "Good", 0), 7);
    EXPECT_EQ(ini.readString("Main", "Huge", "").size(), 2'000'000u);
    EXPECT_EQ(ini.readInteger("Other", "A", 0), 1);
    EXPECT_EQ(ini.readString("Missing", "Key", "def"), "def");
    // The "=no key" line is not stored under an empty key name.
    EXPECT_FALSE(ini.valueExists("Main", ""));
}

TEST(IniFile, MissingFileIsEmptyAndUnwritableFolderFailsWithText)
{
    IniFile missing(tempFile("no_such_dir/none.ini"));
    // A missing file is not a load error, and it yields an empty set of sections.
    EXPECT_TRUE(missing.load());
    EXPECT_TRUE(missing.sections().empty());
    missing.writeInteger("A", "B", 1);
    EXPECT_FALSE(missing.save());
    EXPECT_FALSE(missing.errorText().empty());
}

TEST(IniFile, FailedSaveKeepsThePreviousFile)
{
    const std::string dir = tempFile("ini_keep");
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/RiZud.ini";
    writeBytes(path, "[Main]\r\nA=1\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.writeInteger("Main", "A", 2);
    // A disk that fills up half way through the new file.
    ::setenv("RIZUD_WRITE_FAULT", "enospc:4", 1);
    EXPECT_FALSE(ini.save());
    ::unsetenv("RIZUD_WRITE_FAULT");
    EXPECT_EQ(fileBytes(path), "[Main]\r\nA=1\r\n");
    // The folder still holds only the original file, so the partly written temporary file was
    // removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

TEST(IniFile, LineBreaksInValuesDoNotSplitEntries)
{
    IniFile ini;
    ini.writeString("S", "K", "a\r\nb");
    ini.writeInteger("S", "Next", 5);
    IniFile back;
    back.parse(ini.toText());
    EXPECT_EQ(back.readInteger("S", "Next", 0), 5);
    // The line break inside the value did not turn into a separate entry, so S holds exactly K and
    // Next.
    EXPECT_EQ(back.keys("S").size(), 2u);
}

} // namespace
} // namespace rizud
