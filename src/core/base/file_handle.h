#pragma once
// A POSIX file descriptor that closes itself; positioned reads and writes with 64-bit offsets.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rizud {

// The error code of an input that is not a regular file.
inline constexpr int kNotRegularFile = EINVAL;

// A read-only descriptor of path when it is a regular file (opened without blocking, then
// checked), else -1 with the errno value, or kNotRegularFile, in error.
int openRegularFile(const std::string& path, int& error);
// The same as a stdio stream ("rb"); nullptr on failure.
FILE* openRegularStream(const std::string& path, int& error);
// A one-line reason for an input that could not be opened.
std::string openErrorText(int error);

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Read-only; others may read. Only a regular file opens: a FIFO, a device or a socket
    // could block forever or never end (lastError() is then kNotRegularFile).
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
