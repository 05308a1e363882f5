/*
 * Wraps a FileHandle with the swap file's path and a readable error text. Each failing operation
 * stores what failed, the path, the system message and the code in hex, then returns false or a
 * short count. create and open first close any current descriptor, so one object holds at most one
 * open file.
 */
#include "acquisition/swap_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace rizud {

void SwapFile::setError(const char* what, int err)
{
    char code[16];
    // The code is printed as eight hex digits: errno 2 gives 00000002.
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(err));
    m_error =
        std::string(what) + " \"" + m_path + "\"\r\n" + std::strerror(err) + " (" + code + ")";
}

bool SwapFile::create(const std::string& path)
{
    close();
    m_path = path;
    // Each attempt unlinks any old file first; a failed first attempt waits 100 ms, and the error
    // text left is that of the last attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::unlink(path.c_str());
        m_file = FileHandle::create(path);
        if (m_file.isOpen())
            return true;
        setError("Cannot create", m_file.lastError());
        if (attempt == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool SwapFile::open(const std::string& path, bool writable)
{
    close();
    m_path = path;
    m_file = writable ? FileHandle::openReadWrite(path) : FileHandle::openRead(path);
    if (!m_file.isOpen()) {
        setError("Cannot open", m_file.lastError());
        return false;
    }
    return true;
}

void SwapFile::close()
{
    m_file.close();
}

size_t SwapFile::writeAt(uint64_t offset, const void* data, size_t size)
{
    size_t done = 0;
    if (!m_file.writeAt(offset, data, size, &done))
        setError("Cannot write", m_file.lastError());
    return done;
}

bool SwapFile::append(const void* data, size_t size)
{
    // The end comes from size(), which is 0 when the length is unknown, so the bytes then land at
    // the file's start.
    return writeAt(this->size(), data, size) == size;
}

bool SwapFile::readAt(uint64_t offset, void* data, size_t size)
{
    if (m_file.readAt(offset, data, size))
        return true;
    // A read that ends early reports no errno.
    setError("Cannot read", m_file.lastError() ? m_file.lastError() : EIO);
    return false;
}

uint64_t SwapFile::size() const
{
    const int64_t bytes = m_file.size();
    // A negative length from the handle means it could not be found; it reads as 0.
    return bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
}

bool SwapFile::flush()
{
    if (m_file.sync())
        return true;
    setError("Cannot flush", m_file.lastError());
    return false;
}

} // namespace rizud
