#pragma once
// Writing a file so that its old contents survive any failure: the bytes go to an unnamed
// file in the target's folder, which replaces the target by a rename only once it is complete
// and synced. A killed process leaves nothing behind; where the file system has no unnamed
// files, a named one is used and removed on failure, on SIGINT/SIGTERM and by the next writer
// of the same target.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rizud {

class AtomicFile {
public:
    // rename(2) of the last step: 0, or an errno value. Tests replace it to make it fail.
    using RenameStep = std::function<int(const std::string& from, const std::string& to)>;

    AtomicFile() = default;
    ~AtomicFile(); // discards an uncommitted file
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the file that will replace target (through a symbolic link, the file it names).
    // False with errno() set when the folder takes no new file.
    bool open(const std::string& target);
    bool isOpen() const { return m_fd >= 0; }
    const std::string& target() const { return m_target; }
    int errorCode() const { return m_error; }

    // Appends n bytes; false on a short write (disk full, file-size limit).
    bool write(const void* data, size_t n);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Writes at an offset below the end, for headers filled in afterwards.
    bool writeAt(uint64_t offset, const void* data, size_t n);
    uint64_t size() const { return m_size; }

    // A stdio stream over the file; every byte still goes through write() (flush it before
    // calling write() directly). Owned by this object: do not fclose it.
    FILE* stream();
    // A path that opens the written bytes before the commit (for reading them back).
    std::string readPath() const;

    // Syncs the file, puts it in place of the target and syncs the folder. On failure the
    // target is as it was and errorCode() tells why.
    bool commit(const RenameStep& rename = {});
    // Drops the file; the target is as it was.
    void discard();

private:
    static ssize_t streamWrite(void* cookie, const char* data, size_t n);
    bool fail(int code);
    bool faultBeforeWrite(size_t n);

    int m_fd = -1;
    int m_dirFd = -1;
    std::string m_target; // the final name, links resolved
    std::string m_named;  // the named temporary, when one exists
    FILE* m_stream = nullptr;
    uint64_t m_size = 0;
    int m_error = 0;
    bool m_failed = false; // a write failed: nothing may be committed
    // Faults a test asked for in the environment (RIZUD_WRITE_FAULT), read at open().
    uint64_t m_enospcAt = UINT64_MAX;
    uint64_t m_signalAt = UINT64_MAX;
    int m_signal = 0;
};

// The whole file in one call; false leaves the old target and an errno value in *code.
bool writeFileAtomically(const std::string& target, std::string_view bytes, int* code = nullptr);

// Removes the named temporaries that earlier, killed writers of target left in its folder.
void sweepStaleTemporaries(const std::string& target);

// True when a and b name the same file on disk (device and inode, links followed).
bool sameFileOnDisk(const std::string& a, const std::string& b);

// A file-size limit turns into a failed write (EFBIG) instead of killing the process.
void ignoreFileSizeSignal();

} // namespace rizud
