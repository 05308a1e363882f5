#pragma once
// The recorder's ring buffer in POSIX shared memory.
//
// The object is named so that it is unique to the program and is created on the first
// recording and kept for later ones (zeroed each time). What a crash leaves behind: one object
// of exactly the ring size under /dev/shm. The next start opens that same name, sets its size
// back to the ring size (so it never grows) and zeroes it; a normal end of the program unlinks
// it. An advisory lock on the object keeps a second running copy of the program from writing
// into the same ring; that copy gets start error 3.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizud {

inline constexpr const char* kRingName = "/F0B4A42D73EC4856A063E908166B89F6";

// kRingName; with RIZUD_HOME set (a separate instance, such as a test run) the name gets a
// suffix made from that folder, so that instances in different folders never meet.
std::string defaultRingName();

class SharedRing {
public:
    explicit SharedRing(std::string name = defaultRingName());
    ~SharedRing();
    SharedRing(const SharedRing&) = delete;
    SharedRing& operator=(const SharedRing&) = delete;

    // 16 MiB, or 8 MiB on machines with less than 64 MiB of memory.
    static size_t defaultSize();

    // Creates (or reopens) the object at the size; false sets errorText.
    bool create(size_t size);
    bool isCreated() const { return m_fd >= 0; }
    // Maps the whole object read/write.
    bool map();
    void unmap();
    bool isMapped() const { return m_data != nullptr; }
    void zero();

    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    const std::string& name() const { return m_name; }
    const std::string& errorText() const { return m_error; }

    // Closes and unlinks the object (done by the destructor).
    void destroy();

private:
    std::string m_name;
    int m_fd = -1;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    std::string m_error;
};

} // namespace rizud
