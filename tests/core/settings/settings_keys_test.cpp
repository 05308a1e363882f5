/*
 * Covers two kinds of IniFile settings keys. A set is written as one boolean key per member, named
 * Key.member in the names table's order, and read back member by member, so members without a key
 * keep their current membership. A folder key reads back the stored folder if it exists and the
 * default otherwise, which it tries to create, returning the path ending in "/".
 */
#include "settings/read_data_file_mode.h"
#include "settings/settings_keys.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rizud {
namespace {

namespace fs = std::filesystem;

TEST(SetKey, WritesOneBooleanPerMemberInOrderAndReadsBack)
{
    IniFile store;
    const TReadDataFileSet set = readDataFileBit(rmAxisAddPrm) | readDataFileBit(rmOscRuler);
    WriteSetKey(store, "Main", "ReadDataFileMode", kReadDataFileModeNames, set);
    EXPECT_EQ(
        store.keys("Main"),
        (std::vector<std::string>{"ReadDataFileMode.rmReadPrm", "ReadDataFileMode.rmAxisAddPrm",
                                  "ReadDataFileMode.rmAxisSecPrm", "ReadDataFileMode.rmOscRuler"}));
    EXPECT_EQ(store.readString("Main", "ReadDataFileMode.rmReadPrm", "?"), "0");
    EXPECT_EQ(store.readString("Main", "ReadDataFileMode.rmOscRuler", "?"), "1");

    // Starts from the complement of the written set, so every member has to flip on reading.
    TReadDataFileSet back = readDataFileBit(rmReadPrm) | readDataFileBit(rmAxisSecPrm);
    ReadSetKey(store, "Main", "ReadDataFileMode", kReadDataFileModeNames, back);
    EXPECT_EQ(back, set);
}

TEST(SetKey, MissingMembersKeepCurrentMembership)
{
    IniFile store;
    store.parse("[Main]\nReadDataFileMode.rmReadPrm=0\nReadDataFileMode.rmAxisSecPrm=1\n");
    TReadDataFileSet set = kDefaultReadDataFileSet; // ReadPrm, AxisAddPrm, OscRuler
    ReadSetKey(store, "Main", "ReadDataFileMode", kReadDataFileModeNames, set);
    // rmReadPrm is cleared and rmAxisSecPrm added by their keys; rmAxisAddPrm and rmOscRuler have
    // no key and stay in.
    EXPECT_EQ(set, readDataFileBit(rmAxisAddPrm) | readDataFileBit(rmAxisSecPrm) |
                       readDataFileBit(rmOscRuler));
}

TEST(FolderKey, StoredFolderDefaultAndMissingFolder)
{
    const fs::path root = fs::path(testing::TempDir()) / "rizud_folder_key";
    fs::remove_all(root);
    const std::string def = (root / "Options").string();
    const std::string other = (root / "Other").string();
    // Only the other folder exists; the default is left for ReadFolderKey to create.
    fs::create_directories(other);

    IniFile store;
    // No key: the default, created and with a trailing separator.
    EXPECT_EQ(ReadFolderKey(store, "Main", "SaveOptionsDir", def), def + "/");
    EXPECT_TRUE(fs::is_directory(def));

    WriteFolderKey(store, "Main", "SaveOptionsDir", other);
    EXPECT_EQ(store.readString("Main", "SaveOptionsDir", ""), other + "/");
    EXPECT_EQ(ReadFolderKey(store, "Main", "SaveOptionsDir", def), other + "/");

    // A stored folder that is gone falls back to the default.
    fs::remove_all(other);
    EXPECT_EQ(ReadFolderKey(store, "Main", "SaveOptionsDir", def), def + "/");
    fs::remove_all(root);
}

// Nothing can be created under /proc, yet the default path is still returned with its separator.
TEST(FolderKey, UncreatableDefaultIsStillReturned)
{
    IniFile store;
    EXPECT_EQ(ReadFolderKey(store, "Main", "K", "/proc/rizud-cannot-exist/Options"),
              "/proc/rizud-cannot-exist/Options/");
}

} // namespace
} // namespace rizud
