/*
 * Exercises the recent-files list, which keeps at most nine paths, newest first. It reads and
 * writes them in an IniFile section as a FileListCount key plus numbered FileList keys, and drops
 * files that its existence check rejects. Adding a path that is already first does not call the
 * changed handler, and saving writes the list out and leaves it empty.
 */
#include "settings/recent_files.h"

#include <gtest/gtest.h>

#include <set>

namespace rizud {
namespace {

// Replaces the file-system check so that made-up paths are not dropped as missing.
RecentFileList listWithAllExisting()
{
    RecentFileList list;
    list.setExistsCheck([](const std::string&) { return true; });
    return list;
}

TEST(RecentFiles, LoadTakesAtMostNineAndDropsMissingFiles)
{
    IniFile store;
    // The stored count says 15, more than the nine the list holds.
    store.writeInteger("Main", "FileListCount", 15);
    for (int i = 0; i < 15; ++i)
        store.writeString("Main", "FileList" + std::to_string(i), "/d/f" + std::to_string(i));

    RecentFileList list;
    const std::set<std::string> gone = {"/d/f2", "/d/f11"};
    list.setExistsCheck([&](const std::string& n) { return !gone.count(n); });
    list.load(store, "Main");
    // Keys 0..8 only; f2 is gone; f9..f14 are never read.
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/d/f0", "/d/f1", "/d/f3", "/d/f4", "/d/f5",
                                                      "/d/f6", "/d/f7", "/d/f8"}));
}

TEST(RecentFiles, AddMovesToTopAndKeepsNine)
{
    RecentFileList list = listWithAllExisting();
    int changes = 0;
    list.setChangedHandler([&] { ++changes; });
    for (int i = 1; i <= 9; ++i)
        list.add("/d/file" + std::to_string(i) + ".qx");
    EXPECT_EQ(list.files().front(), "/d/file9.qx");
    EXPECT_EQ(list.files().back(), "/d/file1.qx");

    // Records the handler count so the next add can be shown to make no call.
    const int before = changes;
    list.add("/d/file9.qx"); // already first: nothing changes
    EXPECT_EQ(changes, before);
    EXPECT_EQ(list.files().front(), "/d/file9.qx");

    list.add("/d/file5.qx"); // further down: moved up, not duplicated
    EXPECT_EQ(list.files().size(), 9u);
    EXPECT_EQ(list.files().front(), "/d/file5.qx");
    EXPECT_EQ(std::count(list.files().begin(), list.files().end(), "/d/file5.qx"), 1);

    list.add("/d/new.qx"); // a tenth distinct file drops the oldest
    EXPECT_EQ(list.files().size(), 9u);
    EXPECT_EQ(list.files().front(), "/d/new.qx");
    // Before this add the list ran file5, file9, file8, file7, file6, file4, file3, file2, file1;
    // the new entry pushes file1 off the end, leaving file2 last.
    EXPECT_EQ(list.files().back(), "/d/file2.qx");
}

// Names differing only in letter case are different files here: neither replaces nor
// removes the other.
TEST(RecentFiles, NamesCompareExactly)
{
    RecentFileList list = listWithAllExisting();
    list.add("/д/Запись.qx");
    list.add("/д/ЗАПИСЬ.qx");
    // The later add sits first, and the two spellings are kept as separate entries.
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/д/ЗАПИСЬ.qx", "/д/Запись.qx"}));
    // An all-lowercase spelling matches neither entry, so nothing is removed.
    list.remove("/д/запись.qx");
    EXPECT_EQ(list.files().size(), 2u);
    list.remove("/д/Запись.qx");
    EXPECT_EQ(list.files(), std::vector<std::string>{"/д/ЗАПИСЬ.qx"});
}

TEST(RecentFiles, RemoveAndLookupByMenuPosition)
{
    RecentFileList list = listWithAllExisting();
    list.add("/d/a.qx");
    list.add("/d/b.qx");
    EXPECT_EQ(list.fileAt(0), "/d/b.qx");
    EXPECT_EQ(list.fileAt(1), "/d/a.qx");
    // Positions past the end or below zero give an empty string rather than failing.
    EXPECT_EQ(list.fileAt(2), "");
    EXPECT_EQ(list.fileAt(-1), "");
    list.remove("/d/b.qx");
    list.remove("/d/unknown.qx");
    EXPECT_EQ(list.files(), std::vector<std::string>{"/d/a.qx"});
}

TEST(RecentFiles, SaveWritesCountAndEntriesThenEmpties)
{
    IniFile store;
    store.writeInteger("Main", "FileListCount", 3);
    for (int i = 0; i < 3; ++i)
        store.writeString("Main", "FileList" + std::to_string(i), "/old" + std::to_string(i));

    RecentFileList list = listWithAllExisting();
    list.save(store, "Main"); // never loaded: the stored list stays as it is
    EXPECT_EQ(store.readInteger("Main", "FileListCount", -1), 3);

    list.load(store, "Main");
    // After loading, the list holds /old0, /old1, /old2; two removals and one add leave /new.qx
    // then /old0.
    list.remove("/old1");
    list.remove("/old2");
    list.add("/new.qx");
    list.save(store, "Main");
    EXPECT_TRUE(list.files().empty());
    EXPECT_EQ(store.readInteger("Main", "FileListCount", -1), 2);
    EXPECT_EQ(store.readString("Main", "FileList0", ""), "/new.qx");
    EXPECT_EQ(store.readString("Main", "FileList1", ""), "/old0");
    // The FileList2 key left from the earlier three-entry list is deleted, not just left behind.
    EXPECT_FALSE(store.valueExists("Main", "FileList2"));
}

} // namespace
} // namespace rizud
