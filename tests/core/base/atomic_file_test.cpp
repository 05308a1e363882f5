// The atomic writer: the old file survives every failure, and no temporary outlives a writer.

#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rizud {
namespace {

namespace fs = std::filesystem;

// A per-process scratch directory under RIZUD_TEST_TMP, or /tmp if unset. It is emptied when
// created and removed when destroyed, so each case starts with no leftover files.
struct Folder {
    fs::path dir;
    explicit Folder(const std::string& name)
    {
        const char* root = std::getenv("RIZUD_TEST_TMP");
        // The pid in the name keeps concurrent test processes out of each other's directories.
        dir = fs::path(root ? root : "/tmp") / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Lists every entry, dot files included, in sorted order. The tests compare it with the
    // expected names to show that no temporary file was left.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Sets RIZUD_WRITE_FAULT for one scope.
struct Faults {
    // The overwrite flag 1 replaces any plan left from an earlier scope; the destructor removes it
    // so later code runs without faults.
    explicit Faults(const char* plan) { ::setenv("RIZUD_WRITE_FAULT", plan, 1); }
    ~Faults() { ::unsetenv("RIZUD_WRITE_FAULT"); }
};

TEST(AtomicFile, CommitReplacesTheTargetAndKeepsItsMode)
{
    // Each case runs once with the empty plan and once with "named", the plan whose killed writer
    // leaves a temporary file on disk in the last test.
    for (const char* mode : {"", "named"}) {
        SCOPED_TRACE(mode);
        Folder f("atomic-commit");
        const std::string target = f.path("a.txt");
        put(target, "old");
        ::chmod(target.c_str(), 0600);
        Faults faults(mode);
        AtomicFile file;
        ASSERT_TRUE(file.open(target));
        EXPECT_EQ(contents(target), "old") << "nothing changes before the commit";
        std::fputs("new ", file.stream());
        std::fflush(file.stream()); // the stream's bytes first, then the direct ones
        EXPECT_TRUE(file.write("text"));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(contents(target), "new text");
        // Only the target remains after the commit, so no temporary is left beside it.
        EXPECT_EQ(f.names(), std::vector<std::string>{"a.txt"});
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(AtomicFile, EveryFailureLeavesTheOldFileAndNoTemporary)
{
    enum class How { Discarded, DiskFull, StreamDiskFull, RenameFails };
    for (const char* mode : {"", "named"}) {
        for (How how : {How::Discarded, How::DiskFull, How::StreamDiskFull, How::RenameFails}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(int(how)));
            Folder f("atomic-fail");
            const std::string target = f.path("rec.qx");
            put(target, "the recording");
            // With enospc:1000 in the plan, one 600-byte block is expected to fit and a second,
            // which would reach 1200 bytes, to fail with ENOSPC.
            const std::string plan = std::string(mode) + ",enospc:1000";
            Faults faults(plan.c_str());
            const std::string block(600, 'x');
            {
                AtomicFile file;
                ASSERT_TRUE(file.open(target));
                switch (how) {
                case How::Discarded:
                    EXPECT_TRUE(file.write(block));
                    break; // goes out of scope uncommitted
                case How::DiskFull:
                    EXPECT_TRUE(file.write(block));
                    EXPECT_FALSE(file.write(block));
                    EXPECT_EQ(file.errorCode(), ENOSPC);
                    EXPECT_FALSE(file.commit()) << "a failed write may not be committed";
                    break;
                case How::StreamDiskFull:
                    for (int i = 0; i < 4; ++i)
                        std::fwrite(block.data(), 1, block.size(), file.stream());
                    EXPECT_FALSE(file.commit());
                    EXPECT_EQ(file.errorCode(), ENOSPC);
                    break;
                case How::RenameFails:
                    EXPECT_TRUE(file.write("short"));
                    EXPECT_FALSE(
                        file.commit([](const std::string&, const std::string&) { return EXDEV; }));
                    EXPECT_EQ(file.errorCode(), EXDEV);
                    break;
                }
            }
            // The inner block has already destroyed the AtomicFile, so this checks what every
            // failure path leaves: the old text and no other file.
            EXPECT_EQ(contents(target), "the recording");
            EXPECT_EQ(f.names(), std::vector<std::string>{"rec.qx"});
        }
    }
}

TEST(AtomicFile, WritesThroughALinkIntoTheFileItNames)
{
    Folder f("atomic-link");
    put(f.path("real.ini"), "old");
    // The link is relative, so it resolves inside the folder. The write must land in real.ini and
    // leave link.ini a symbolic link.
    fs::create_symlink("real.ini", f.path("link.ini"));
    ASSERT_TRUE(writeFileAtomically(f.path("link.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(f.path("link.ini")));
    EXPECT_EQ(contents(f.path("real.ini")), "new");
    // sameFileOnDisk compares the files the paths reach, so a link, its target and a hard link all
    // match, and a missing path matches nothing.
    EXPECT_TRUE(sameFileOnDisk(f.path("link.ini"), f.path("real.ini")));
    fs::create_hard_link(f.path("real.ini"), f.path("hard.ini"));
    EXPECT_TRUE(sameFileOnDisk(f.path("hard.ini"), f.path("link.ini")));
    EXPECT_FALSE(sameFileOnDisk(f.path("hard.ini"), f.path("missing.ini")));
}

TEST(AtomicFile, KilledNamedWriterIsSweptByTheNextOneAndTermRemovesItsFile)
{
    Folder f("atomic-killed");
    const std::string target = f.path("out.csv");
    put(target, "old");
    for (const char* plan : {"named,kill:100", "named,term:100"}) {
        SCOPED_TRACE(plan);
        // The writer runs in a forked child because the fault plan ends the process with a signal
        // after 200 bytes are attempted.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("RIZUD_WRITE_FAULT", plan, 1);
            AtomicFile file;
            if (file.open(target))
                file.write(std::string(200, 'y'));
            ::_exit(0); // not reached: the fault sends the signal
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The kill plan ends with SIGKILL and the term plan with SIGTERM; either way the target
        // still holds "old".
        const bool killed = WTERMSIG(status) == SIGKILL;
        EXPECT_EQ(WTERMSIG(status), killed ? SIGKILL : SIGTERM);
        EXPECT_EQ(contents(target), "old");
        // SIGKILL leaves the named file; the handler of SIGTERM removes it.
        EXPECT_EQ(f.names().size(), killed ? 2u : 1u);
    }
    // A live writer's file stays; the dead one's goes with the next writer of the target.
    const std::string live = f.path(".out.csv." + std::to_string(::getppid()) + "-0.part");
    // This name carries the pid of the test's parent, a live process, so it stands for a writer
    // still in progress that the sweep must keep.
    put(live, "in use");
    ASSERT_TRUE(writeFileAtomically(target, "next"));
    EXPECT_EQ(contents(target), "next");
    // Only the live writer's file and the target remain, so the file left by the SIGKILL child was
    // removed.
    EXPECT_EQ(f.names(), (std::vector<std::string>{
                             ".out.csv." + std::to_string(::getppid()) + "-0.part", "out.csv"}));
}

} // namespace
} // namespace rizud
