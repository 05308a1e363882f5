#pragma once
// The swap file "Swap.swp": a plain file with 64-bit positioning, written by the recorder's
// writer and the frame store, read by decoders through a second descriptor.

#include "base/file_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rizud {

// The swap file never grows past this many bytes.
inline constexpr uint64_t kSwapFileLimit = 4227858432ULL;

inline constexpr const char* kSwapFileName = "Swap.swp";

class SwapFile {
public:
    // Deletes any old file and creates it anew for reading and writing (one retry after 100 ms).
    bool create(const std::string& path);
    // Opens an existing file, read-only or read/write.
    bool open(const std::string& path, bool writable);
    void close();

    bool isOpen() const { return m_file.isOpen(); }
    int fd() const { return m_file.fd(); }
    const std::string& path() const { return m_path; }

    // Writes all bytes at the position; returns the count actually written (short on a full
    // disk or a file-size limit, with the error text set).
    size_t writeAt(uint64_t offset, const void* data, size_t size);
    // Appends at the current end of the file; true only when every byte was written.
    bool append(const void* data, size_t size);
    // Reads exactly size bytes; false on a short read or an error.
    bool readAt(uint64_t offset, void* data, size_t size);
    // Current length of the file, or 0 when unknown.
    uint64_t size() const;
    bool flush();

    const std::string& errorText() const { return m_error; }

private:
    void setError(const char* what, int err);

    FileHandle m_file;
    std::string m_path;
    std::string m_error;
};

} // namespace rizud
