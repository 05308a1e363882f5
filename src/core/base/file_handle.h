#pragma once
// A POSIX file descriptor that closes itself; positioned reads and writes with 64-bit offsets.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizud {

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Read-only; others may read.
    static FileHandle openRead(const std::string& path);
    // Read/write, created or truncated.
    static FileHandle create(const std::string& path);
    // Read/write, an existing file.
    static FileHandle openReadWrite(const std::string& path);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // errno of the last failure (open, read, write, size).
    int lastError() const { return m_error; }

    // Size of the file, or -1.
    int64_t size() const;
    // Reads exactly n bytes at offset; false on a short read or an error.
    bool readAt(uint64_t offset, void* buffer, size_t n);
    // Writes exactly n bytes at offset; false on a short write or an error. written, when
    // given, receives how many bytes did reach the file.
    bool writeAt(uint64_t offset, const void* buffer, size_t n, size_t* written = nullptr);
    // Flushes the written data to the disk.
    bool sync();
    // Closes; false when the system reported an error (a late write failure).
    bool close();

private:
    explicit FileHandle(int fd, int error) : m_fd(fd), m_error(error) {}
    int m_fd = -1;
    mutable int m_error = 0; // also set by the size query
};

} // namespace rizud
