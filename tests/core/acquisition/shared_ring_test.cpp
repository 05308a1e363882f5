/*
 * Checks the shared-memory ring and the frame store on their own: a ring object left by another
 * process is resized, zeroed, held exclusively and removed when the ring is destroyed; the ring
 * name depends on RIZUD_HOME; and a failed frame write leaves the frame index as it was.
 */
#include "acquisition/frame_store.h"
#include "acquisition/shared_ring.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rizud {
namespace {

// Size of the POSIX shared-memory object as seen under /dev/shm, or -1 when it does not exist.
off_t objectSize(const std::string& name)
{
    struct stat st {};
    return ::stat(("/dev/shm" + name).c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(SharedRing, LeftoverFromACrashIsReusedAtTheRingSize)
{
    const std::string name = "/rizud-test-leftover-" + std::to_string(::getpid());
    // What a killed run leaves: the object, here of some other size and dirty.
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 3 MiB, so the ring's create must shrink it to 1 MiB.
    ASSERT_EQ(::ftruncate(fd, 3 << 20), 0);
    void* p = ::mmap(nullptr, 3 << 20, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(p, MAP_FAILED);
    static_cast<uint8_t*>(p)[100] = 0xAB;
    ::munmap(p, 3 << 20);
    ::close(fd);

    {
        SharedRing ring(name);
        ASSERT_TRUE(ring.create(1 << 20));
        EXPECT_EQ(objectSize(name), 1 << 20);
        ASSERT_TRUE(ring.map());
        // zero clears the leftover contents, including the byte set above.
        ring.zero();
        EXPECT_EQ(ring.data()[100], 0);

        // A second holder (another running copy) is refused instead of sharing the ring.
        SharedRing second(name);
        EXPECT_FALSE(second.create(1 << 20));
        EXPECT_FALSE(second.errorText().empty());
    }
    // A normal end removes the object.
    EXPECT_EQ(objectSize(name), -1);
}

TEST(SharedRing, NameFollowsTheInstanceFolder)
{
    // The variable is saved and restored, so later tests see the environment unchanged.
    const char* saved = std::getenv("RIZUD_HOME");
    const std::string keep = saved ? saved : "";
    ::unsetenv("RIZUD_HOME");
    EXPECT_EQ(defaultRingName(), kRingName);
    ::setenv("RIZUD_HOME", "/tmp/a", 1);
    const std::string a = defaultRingName();
    ::setenv("RIZUD_HOME", "/tmp/b", 1);
    const std::string b = defaultRingName();
    EXPECT_NE(a, b);
    // Both names start with kRingName.
    EXPECT_EQ(a.rfind(kRingName, 0), 0u);
    if (saved)
        ::setenv("RIZUD_HOME", keep.c_str(), 1);
    else
        ::unsetenv("RIZUD_HOME");
}

TEST(FrameStore, ShortWriteFailsWithoutTouchingTheIndex)
{
    const std::string path = test::testFolder("frames-ro") + kSwapFileName;
    FrameStore store;
    ASSERT_TRUE(store.create(path));
    TAdcFrameSetup s{};
    s.Rate = 1000;
    s.Length = 10;
    s.FrameBytes = 20;
    std::vector<uint8_t> data(20, 1);
    FrameNavigation nav;
    ASSERT_TRUE(store.StoreFrame(s, data.data(), nav).ok);
    // Opening the store's file with false leaves it unwritable, so the second StoreFrame fails.
    ASSERT_TRUE(store.file().open(path, false)); // writes now fail
    EXPECT_FALSE(store.StoreFrame(s, data.data(), nav).ok);
    EXPECT_FALSE(store.errorText().empty());
    EXPECT_EQ(nav.count, 1u);
    EXPECT_EQ(store.index().size(), 1u);
    TAdcFrameSetup back{};
    std::vector<uint8_t> got;
    // Frames are numbered from 1; the first frame still loads intact.
    EXPECT_TRUE(store.LoadFrame(1, back, got));
    EXPECT_EQ(got, data);
}

} // namespace
} // namespace rizud
