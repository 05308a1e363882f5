/*
 * FileHandle holds one descriptor, opened for reading, created, or opened read-write, and keeps
 * the errno of its last failure in m_error. Moves pass the descriptor on, and copies are not made.
 * openRegularFile refuses anything fstat does not report as a regular file, so a FIFO, device or
 * socket is never read; openRegularStream wraps that check in a stdio stream.
 */
#include "base/file_handle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rizud {

// The source is left at -1, so only one handle ever closes the descriptor.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error)
{
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // A self-move changes nothing; otherwise the current descriptor is closed before the new one
    // is taken.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

int openRegularFile(const std::string& path, int& error)
{
    error = 0;
    // O_NONBLOCK keeps open() from waiting on a FIFO with no writer; O_NOCTTY keeps a terminal
    // from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // kNotRegularFile is this code's own value; openErrorText gives its text in place of
        // strerror.
        error = S_ISREG(st.st_mode) ? errno : kNotRegularFile;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes for the descriptor's heirs.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* openRegularStream(const std::string& path, int& error)
{
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it is closed
    // here.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = errno;
        ::close(fd);
    }
    return f;
}

std::string openErrorText(int error)
{
    if (error == kNotRegularFile)
        return "not a regular file (a pipe, device or socket is not read)";
    return std::strerror(error);
}

FileHandle FileHandle::openRead(const std::string& path)
{
    int error = 0;
    const int fd = openRegularFile(path, error);
    return FileHandle(fd, error);
}

FileHandle FileHandle::create(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return FileHandle(fd, fd < 0 ? errno : 0);
}

FileHandle FileHandle::openReadWrite(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return FileHandle(fd, fd < 0 ? errno : 0);
}

int64_t FileHandle::size() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        m_error = m_fd < 0 ? EBADF : errno;
        return -1;
    }
    return int64_t(st.st_size);
}

bool FileHandle::readAt(uint64_t offset, void* buffer, size_t n)
{
    auto* p = static_cast<char*>(buffer);
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, p, n, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // End of file before n bytes returns false with m_error 0, which tells a short file from a
        // read error.
        if (got <= 0) {
            m_error = got < 0 ? errno : 0;
            return false;
        }
        p += got;
        offset += uint64_t(got);
        n -= size_t(got);
    }
    return true;
}

// *written gets the bytes written even on failure, so a caller knows how far a partial write got.
bool FileHandle::writeAt(uint64_t offset, const void* buffer, size_t n, size_t* written)
{
    const auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    bool ok = true;
    while (done < n) {
        const ssize_t put = ::pwrite(m_fd, p + done, n - done, off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A file-size limit or a full disk ends here; 0 is a full disk without errno.
            m_error = put < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        done += size_t(put);
    }
    if (written)
        *written = done;
    return ok;
}

bool FileHandle::sync()
{
    // fdatasync syncs the data and the size, not every metadata field.
    if (m_fd < 0 || ::fdatasync(m_fd) != 0) {
        m_error = m_fd < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

bool FileHandle::close()
{
    if (m_fd < 0)
        return true;
    const int rc = ::close(m_fd);
    // m_fd is reset before the result is checked, so a failed close is not attempted again by a
    // later call.
    m_fd = -1;
    if (rc != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

} // namespace rizud
