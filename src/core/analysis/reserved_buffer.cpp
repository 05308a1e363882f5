/*
 * Reserves a large address range with no access and opens a growing prefix of it for reading and
 * writing in granule steps. Memory inside that prefix can be handed back to the system without
 * shrinking the prefix. reserve must come first: it maps one extra granule so the usable base can
 * be aligned, and it drops any earlier reservation. commit extends m_committed, release discards
 * whole granules, and free, which the destructor also calls, unmaps everything.
 */
#include "analysis/reserved_buffer.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace rizud {

size_t ReservedRegion::granule()
{
    // 2 << 20 = 2,097,152 bytes, which is 2 MiB.
    return size_t(2) << 20;
}

bool ReservedRegion::reserve(size_t bytes)
{
    free();
    const size_t g = granule();
    // Rounds up to whole granules, so a request of 3 MiB reserves 4 MiB.
    bytes = (bytes + g - 1) / g * g;
    // A request of zero bytes is refused. So is a request too large for bytes + g to fit in
    // size_t.
    if (bytes == 0 || bytes > SIZE_MAX - g)
        return false;
    // The extra granule guarantees that the base, rounded up to a granule boundary, still has
    // bytes usable after it.
    const size_t mappingSize = bytes + g;
    void* p =
        mmap(nullptr, mappingSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    m_mapping = p;
    m_mappingSize = mappingSize;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(p) + g - 1) / g * g;
    m_base = reinterpret_cast<void*>(aligned);
    m_capacity = bytes;
    m_committed = 0;
#ifdef MADV_HUGEPAGE
    madvise(m_base, m_capacity, MADV_HUGEPAGE); // a hint; refusal costs only speed
#endif
    return true;
}

void ReservedRegion::free()
{
    if (m_mapping)
        munmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_mappingSize = 0;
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
    const size_t g = granule();
    // The end is rounded up to a granule and capped at capacity, so commit(1) opens the first 2
    // MiB.
    const size_t end = std::min(m_capacity, (bytes + g - 1) / g * g);
    char* base = static_cast<char*>(m_base);
    // Only the newly added stretch changes protection; the committed prefix stays one contiguous
    // range.
    if (mprotect(base + m_committed, end - m_committed, PROT_READ | PROT_WRITE) != 0)
        return false;
    m_committed = end;
    return true;
}

void ReservedRegion::release(size_t from, size_t to)
{
    if (!m_base)
        return;
    const size_t g = granule();
    // from is rounded up and to is rounded down, so only whole granules inside the range are
    // dropped. For example, 1 MiB to 5 MiB releases 2 MiB to 4 MiB.
    from = (from + g - 1) / g * g;
    to = std::min(to, m_committed) / g * g;
    if (to <= from)
        return;
    // The pages stay accessible (zero-filled on the next touch) so the committed prefix
    // remains one range; the memory itself goes back to the system.
    madvise(static_cast<char*>(m_base) + from, to - from, MADV_DONTNEED);
}

} // namespace rizud
