#pragma once
// A large array reserved once as address space and committed or released page by page, so
// that a long recording never needs more memory than the stretch being analysed.

#include <cstddef>
#include <cstring>

namespace rizud {

class ReservedRegion {
public:
    ReservedRegion() = default;
    ~ReservedRegion() { free(); }
    ReservedRegion(const ReservedRegion&) = delete;
    ReservedRegion& operator=(const ReservedRegion&) = delete;

    bool reserve(size_t bytes);
    void free();
    // Makes [0, bytes) usable; pages already committed stay as they are.
    bool commit(size_t bytes);
    // Gives back the whole pages inside [from, to); their contents are lost.
    void release(size_t from, size_t to);
    void* data() const { return m_base; }
    size_t capacity() const { return m_capacity; }
    size_t committed() const { return m_committed; }
    // Commit and release work in steps of this size: large pages keep the page faults of a
    // long recording few (one per 2 MiB instead of one per 4 KiB).
    static size_t granule();

private:
    void* m_mapping = nullptr; // the whole mapping, a little larger than the aligned region
    size_t m_mappingSize = 0;
    void* m_base = nullptr;
    size_t m_capacity = 0;
    size_t m_committed = 0; // bytes from the start that are readable and writable
};

template <typename T> class ReservedBuffer {
public:
    bool reserve(size_t count) { return m_region.reserve(count * sizeof(T)); }
    void free() { m_region.free(); }
    bool commit(size_t count) { return m_region.commit(count * sizeof(T)); }
    void release(size_t from, size_t to) { m_region.release(from * sizeof(T), to * sizeof(T)); }
    // Moves [from, end) to the start.
    void moveToStart(size_t from, size_t end)
    {
        if (from > 0 && end > from)
            std::memmove(data(), data() + from, (end - from) * sizeof(T));
    }
    T* data() const { return static_cast<T*>(m_region.data()); }
    T& operator[](size_t i) const { return data()[i]; }
    size_t capacity() const { return m_region.capacity() / sizeof(T); }
    bool reserved() const { return m_region.data() != nullptr; }

private:
    ReservedRegion m_region;
};

} // namespace rizud
