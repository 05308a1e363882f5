#pragma once
// Thin owners of libzip archives: a reader over a file or bytes in memory, and a writer whose
// entries are produced only while the archive is written, one at a time, so that an archive
// far larger than memory can be made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_file;

namespace rizud {

struct ArchiveTarget;

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool openFile(const std::string& path, std::string& error);
    // The bytes must outlive the reader.
    bool openBytes(const uint8_t* data, size_t size, std::string& error);

    struct Entry {
        std::string name;
        uint64_t size = 0;
        uint64_t index = 0;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry* find(const std::string& name) const;

    // Reads a whole small entry; refuses entries above maxBytes.
    bool readAll(const Entry& entry, size_t maxBytes, std::string& out, std::string& error);

    // Streaming read of an entry; several may be open at once.
    class Cursor {
    public:
        Cursor() = default;
        ~Cursor() { close(); }
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
        bool isOpen() const { return m_file != nullptr; }
        // Reads exactly n bytes.
        bool read(void* to, size_t n, std::string& error);
        void close();

    private:
        friend class ZipReader;
        zip_file* m_file = nullptr;
    };
    bool open(const Entry& entry, Cursor& cursor, std::string& error);

private:
    bool list(std::string& error);

    zip* m_zip = nullptr;
    std::vector<Entry> m_entries;
};

class ZipWriter {
public:
    // Fills the entry's bytes when the archive writes it.
    using Producer = std::function<bool(std::vector<uint8_t>& bytes)>;

    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool create(const std::string& path, std::string& error);
    // size: the entry's exact byte count. Stored entries cost nothing to write; compressed ones
    // suit bytes that repeat (logic levels, texts).
    bool add(const std::string& name, uint64_t size, bool compress, Producer producer,
             std::string& error);
    bool addText(const std::string& name, const std::string& text, std::string& error);
    // Writes everything; on failure nothing is left at the path.
    bool close(std::string& error);
    void discard();

    // What a producer reports when it fails (kept for the close message).
    std::string& producerError() { return m_producerError; }

private:
    zip* m_zip = nullptr;
    std::unique_ptr<ArchiveTarget> m_target; // the file the archive goes to
    std::string m_producerError;
};

} // namespace rizud
