/*
 * Manages the recorder's POSIX shared-memory ring. create opens or reuses the named object, takes
 * an exclusive non-blocking lock and sets its size; map then maps it shared read/write, and
 * destroy unmaps, unlinks and closes it. create must succeed before map, and the lock lasts as
 * long as the descriptor stays open.
 */
#include "acquisition/shared_ring.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace rizud {

std::string defaultRingName()
{
    const char* home = std::getenv("RIZUD_HOME");
    if (!home || !*home)
        return kRingName;
    // FNV-1a of the folder: short, stable and good enough to keep folders apart.
    uint32_t h = 2166136261u;
    // The hash is printed as eight hex digits after a dash, so the suffix is always nine
    // characters.
    for (const char* p = home; *p; ++p)
        h = (h ^ uint8_t(*p)) * 16777619u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08X", h);
    return std::string(kRingName) + suffix;
}

SharedRing::SharedRing(std::string name) : m_name(std::move(name))
{
}

SharedRing::~SharedRing()
{
    destroy();
}

size_t SharedRing::defaultSize()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const uint64_t ram = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    // When sysconf cannot report the memory size, ram stays 0 and the larger ring is taken.
    return ram != 0 && ram < (64ULL << 20) ? (8u << 20) : (16u << 20);
}

bool SharedRing::create(size_t size)
{
    // A second create keeps the existing object and its size, even when a different size is asked
    // for.
    if (m_fd >= 0)
        return true;
    int fd = ::shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = std::string("shm_open: ") + std::strerror(errno);
        return false;
    }
    // The lock belongs to this open descriptor, so closing it on a later failure releases the lock
    // again.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = "the ring is in use by another running copy of the program";
        ::close(fd);
        return false;
    }
    // A leftover object from a crashed run may have any size; set it to exactly ours.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        m_error = std::string("ftruncate: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = size;
    return true;
}

bool SharedRing::map()
{
    if (m_data)
        return true;
    if (m_fd < 0) {
        m_error = "not created";
        return false;
    }
    void* p = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        m_error = std::string("mmap: ") + std::strerror(errno);
        return false;
    }
    m_data = static_cast<uint8_t*>(p);
    return true;
}

void SharedRing::unmap()
{
    if (m_data)
        ::munmap(m_data, m_size);
    m_data = nullptr;
}

void SharedRing::zero()
{
    if (m_data)
        std::memset(m_data, 0, m_size);
}

// Unlinking only when a descriptor is held means a ring that was never created leaves any
// same-named object alone.
void SharedRing::destroy()
{
    unmap();
    if (m_fd >= 0) {
        ::shm_unlink(m_name.c_str());
        ::close(m_fd);
    }
    m_fd = -1;
    m_size = 0;
}

} // namespace rizud
