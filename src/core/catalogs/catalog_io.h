#pragma once
// The building blocks shared by the three catalog file formats: record blocks (a length
// and a raw record), image blocks (a length and a BMP file) and text blocks (a length and
// code page 1251 text). Reading works on the file's bytes in memory and checks every length
// against what is left, so a damaged file can neither crash nor make us allocate more than
// the file holds.

#include "catalogs/catalog_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rizud {

class CatalogReader {
public:
    CatalogReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t remaining() const { return m_size - m_pos; }

    bool readByte(uint8_t& v);
    bool readInt32(int32_t& v);

    // Record block: stored length L, then L bytes. The target is zero-filled, min(L, expected)
    // bytes are taken and the rest of the block is skipped; the whole block must be there.
    bool readRecordBlock(uint8_t* target, size_t targetSize, size_t expected);
    template <size_t N> bool readRecordBlock(std::array<uint8_t, N>& target, size_t expected)
    {
        return readRecordBlock(target.data(), N, expected);
    }

    // Image block: length K, then K bytes of a BMP file (K = 0: no icon). Bytes that are not
    // a bitmap fail the block.
    bool readImageBlock(TBitmapBytes& image);

    // Text block: length L, then L bytes in code page 1251, returned as UTF-8.
    bool readTextBlock(std::string& utf8);

private:
    bool take(size_t n, const uint8_t*& p);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class CatalogWriter {
public:
    void writeByte(uint8_t v) { m_bytes.push_back(v); }
    void writeInt32(int32_t v);
    void writeRecordBlock(const uint8_t* record, size_t size);
    template <size_t N> void writeRecordBlock(const std::array<uint8_t, N>& record)
    {
        writeRecordBlock(record.data(), N);
    }
    void writeImageBlock(const TBitmapBytes& image);
    void writeTextBlock(const std::string& utf8);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// What reading a catalog file gives its caller, for every catalog format.
struct CatalogFileResult {
    bool ok = false;
    uint8_t version = 0; // the file's version byte as read (0 when reading failed early)
    std::string errorText;
};

// Whole-file helpers with an error text for the caller.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Creates or truncates the file and writes the bytes; a short write fails.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool fileExists(const std::string& path);

// A catalog's file name relative to the program folder (absolute names stay as they are).
// Backslashes of names written on Windows become slashes.
std::string resolveInFolder(const std::string& folder, const std::string& name);

} // namespace rizud
