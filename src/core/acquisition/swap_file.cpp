#include "acquisition/swap_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rizud {

SwapFile::~SwapFile()
{
    close();
}

void SwapFile::setError(const char* what, int err)
{
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(err));
    m_error =
        std::string(what) + " \"" + m_path + "\"\r\n" + std::strerror(err) + " (" + code + ")";
}

bool SwapFile::create(const std::string& path)
{
    close();
    m_path = path;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::unlink(path.c_str());
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd >= 0)
            return true;
        setError("Cannot create", errno);
        if (attempt == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool SwapFile::open(const std::string& path, bool writable)
{
    close();
    m_path = path;
    m_fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (m_fd < 0) {
        setError("Cannot open", errno);
        return false;
    }
    return true;
}

void SwapFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

size_t SwapFile::writeAt(uint64_t offset, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(m_fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file-size limit or a full disk ends here; 0 is a full disk without errno.
            setError("Cannot write", n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

bool SwapFile::append(const void* data, size_t size)
{
    return writeAt(this->size(), data, size) == size;
}

bool SwapFile::readAt(uint64_t offset, void* data, size_t size)
{
    auto* p = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(m_fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            setError("Cannot read", n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

uint64_t SwapFile::size() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool SwapFile::flush()
{
    if (m_fd < 0 || ::fdatasync(m_fd) != 0) {
        setError("Cannot flush", m_fd < 0 ? EBADF : errno);
        return false;
    }
    return true;
}

} // namespace rizud
