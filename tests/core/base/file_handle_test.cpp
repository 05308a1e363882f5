// Opening modes, positioned I/O and the error a failed call leaves.

#include "base/file_handle.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace rizud {
namespace {

// Builds a path in a folder named after this process id, under RIZUD_TEST_TMP or else /tmp, so
// concurrent test processes keep separate files.
std::string scratchPath(const char* name)
{
    const char* root = std::getenv("RIZUD_TEST_TMP");
    const std::filesystem::path dir =
        std::filesystem::path(root ? root : "/tmp") / ("file-handle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(FileHandle, WritesReadsAndSizesAtOffsets)
{
    const std::string path = scratchPath("data.bin");
    FileHandle out = FileHandle::create(path);
    ASSERT_TRUE(out.isOpen());
    // Starts at 99, so the test proves writeAt overwrites the count.
    size_t written = 99;
    ASSERT_TRUE(out.writeAt(4, "abcd", 4, &written));
    EXPECT_EQ(written, 4u);
    EXPECT_TRUE(out.sync());
    // Writing 4 bytes at offset 4 of a new file gives size 4 + 4 = 8, although bytes 0 to 3 were
    // never written.
    EXPECT_EQ(out.size(), 8);
    ASSERT_TRUE(out.close());

    FileHandle in = FileHandle::openReadWrite(path);
    ASSERT_TRUE(in.isOpen());
    char text[4] = {};
    ASSERT_TRUE(in.readAt(4, text, 4));
    EXPECT_EQ(std::string(text, 4), "abcd");
    EXPECT_FALSE(in.readAt(6, text, 4)); // past the end
    // The read at 6 needs bytes up to 10 but the file ends at 8. Falling short of the end makes
    // the read return false without recording an error code.
    EXPECT_EQ(in.lastError(), 0);
}

TEST(FileHandle, FailuresKeepTheirErrno)
{
    const std::string missing = scratchPath("missing.bin");
    EXPECT_EQ(FileHandle::openRead(missing).lastError(), ENOENT);
    EXPECT_EQ(FileHandle::openReadWrite(missing).lastError(), ENOENT);

    const std::string path = scratchPath("read-only.bin");
    FileHandle::create(path);
    FileHandle readOnly = FileHandle::openRead(path);
    ASSERT_TRUE(readOnly.isOpen());
    size_t written = 99;
    // A handle from openRead refuses writes: the call fails, sets the count to 0 and leaves EBADF.
    EXPECT_FALSE(readOnly.writeAt(0, "x", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(readOnly.lastError(), EBADF);

    // A default-constructed handle holds no file, so size gives -1 and lastError gives EBADF.
    FileHandle closed;
    EXPECT_EQ(closed.size(), -1);
    EXPECT_EQ(closed.lastError(), EBADF);
}

} // namespace
} // namespace rizud
