#include "analysis/reserved_buffer.h"

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace rizud {

size_t ReservedRegion::pageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

bool ReservedRegion::reserve(size_t bytes)
{
    free();
    const size_t page = pageSize();
    bytes = (bytes + page - 1) / page * page;
    void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    m_base = p;
    m_capacity = bytes;
    m_committed = 0;
    return true;
}

void ReservedRegion::free()
{
    if (m_base)
        munmap(m_base, m_capacity);
    m_base = nullptr;
    m_capacity = 0;
    m_committed = 0;
}

bool ReservedRegion::commit(size_t bytes)
{
    if (!m_base || bytes > m_capacity)
        return false;
    if (bytes <= m_committed)
        return true;
    const size_t page = pageSize();
    const size_t end = std::min(m_capacity, (bytes + page - 1) / page * page);
    char* base = static_cast<char*>(m_base);
    if (mprotect(base + m_committed, end - m_committed, PROT_READ | PROT_WRITE) != 0)
        return false;
    m_committed = end;
    return true;
}

void ReservedRegion::release(size_t from, size_t to)
{
    if (!m_base)
        return;
    const size_t page = pageSize();
    from = (from + page - 1) / page * page;
    to = std::min(to, m_committed) / page * page;
    if (to <= from)
        return;
    // The pages stay accessible (zero-filled on the next touch) so the committed prefix
    // remains one range; the memory itself goes back to the system.
    madvise(static_cast<char*>(m_base) + from, to - from, MADV_DONTNEED);
}

} // namespace rizud
