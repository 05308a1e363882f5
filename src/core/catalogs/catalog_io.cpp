/*
 * Implements the bounds-checked reader and the matching writer for the catalog files'
 * length-prefixed blocks, plus whole-file reading and writing and path helpers. A reader walks one
 * in-memory byte span with a single position that advances only after take has confirmed the bytes
 * are there. The writer appends the same little-endian lengths and bytes to a growing vector. File
 * failures become a message from systemError: a first line, the quoted path, the system's reason
 * and its code in hex.
 */
#include "catalogs/catalog_io.h"

#include "base/atomic_file.h"
#include "base/bytes.h"
#include "base/cp1251.h"
#include "base/file_handle.h"
#include "catalogs/bmp_image.h"
#include "catalogs/catalog_texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace rizud {

bool CatalogReader::take(size_t n, const uint8_t*& p)
{
    // Compared against what is left rather than added to m_pos, so a huge n cannot wrap the
    // position around.
    if (n > remaining())
        return false;
    p = m_data + m_pos;
    m_pos += n;
    return true;
}

bool CatalogReader::readByte(uint8_t& v)
{
    const uint8_t* p = nullptr;
    if (!take(1, p))
        return false;
    v = *p;
    return true;
}

bool CatalogReader::readInt32(int32_t& v)
{
    const uint8_t* p = nullptr;
    if (!take(4, p))
        return false;
    v = readLE<int32_t>(p);
    return true;
}

bool CatalogReader::readRecordBlock(uint8_t* target, size_t targetSize, size_t expected)
{
    int32_t stored = 0;
    if (!readInt32(stored))
        return false;
    // The length is a 32-bit count; a negative value is a huge unsigned one and cannot fit.
    const size_t length = static_cast<uint32_t>(stored);
    const uint8_t* p = nullptr;
    if (!take(length, p))
        return false;
    // The target is cleared only after the whole block is known to lie inside the bytes, so a
    // failed read leaves it as it was.
    std::memset(target, 0, targetSize);
    // Example: a 120-byte block, 100 expected and a 128-byte target copies 100 bytes, leaves bytes
    // 100 to 127 zero and skips the block's last 20.
    const size_t n = std::min({length, expected, targetSize});
    std::memcpy(target, p, n);
    return true;
}

bool CatalogReader::readImageBlock(TBitmapBytes& image)
{
    image.clear();
    int32_t stored = 0;
    if (!readInt32(stored))
        return false;
    const size_t length = static_cast<uint32_t>(stored);
    // Zero is the no-icon case and leaves image empty.
    if (length == 0)
        return true;
    const uint8_t* p = nullptr;
    // A block that is present but not a bitmap fails with the position already past it and image
    // left empty.
    if (!take(length, p) || !isBmpFile(p, length))
        return false;
    image.assign(p, p + length);
    return true;
}

bool CatalogReader::readTextBlock(std::string& utf8)
{
    utf8.clear();
    int32_t stored = 0;
    if (!readInt32(stored))
        return false;
    const size_t length = static_cast<uint32_t>(stored);
    const uint8_t* p = nullptr;
    if (!take(length, p))
        return false;
    // The result may be longer than length, since one code page byte can need several UTF-8 bytes.
    utf8 = cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(p), length));
    return true;
}

void CatalogWriter::writeInt32(int32_t v)
{
    uint8_t b[4];
    writeLE(b, v);
    m_bytes.insert(m_bytes.end(), b, b + 4);
}

void CatalogWriter::writeRecordBlock(const uint8_t* record, size_t size)
{
    // Lengths are written as signed 32-bit values, the form the reader casts back to unsigned.
    writeInt32(static_cast<int32_t>(size));
    m_bytes.insert(m_bytes.end(), record, record + size);
}

void CatalogWriter::writeImageBlock(const TBitmapBytes& image)
{
    writeInt32(static_cast<int32_t>(image.size()));
    m_bytes.insert(m_bytes.end(), image.begin(), image.end());
}

void CatalogWriter::writeTextBlock(const std::string& utf8)
{
    const std::string bytes = utf8ToCp1251(utf8);
    // The stored length counts code page bytes, not the UTF-8 input's.
    writeInt32(static_cast<int32_t>(bytes.size()));
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

namespace {

std::string systemError(const char* what, const std::string& path, int code)
{
    char hex[16];
    // Code 2, for example, is shown as "00000002".
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    return std::string(what) + "\r\n\"" + path + "\"\r\n" + std::strerror(code) + " (" + hex + ")";
}

} // namespace

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    int code = 0;
    FILE* f = openRegularStream(path, code);
    if (f == nullptr) {
        error = systemError(catalog_text::CannotOpen, path, code);
        return false;
    }
    // 64 KiB read buffer on the stack; the file is gathered into bytes chunk by chunk.
    uint8_t buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.insert(bytes.end(), buffer, buffer + n);
        // A short read ends the loop at end of file or on an error; ferror tells the two apart,
        // and bytes already read stay in bytes.
        if (n < sizeof buffer) {
            if (std::ferror(f)) {
                error = systemError(catalog_text::CannotRead, path, errno);
                ok = false;
            }
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    AtomicFile f;
    if (!f.open(path)) {
        // The error code comes from the AtomicFile after its failed step.
        error = systemError(catalog_text::CannotCreate, path, f.errorCode());
        return false;
    }
    // Success is reported only when the write and then commit both succeed.
    if (!f.write(bytes.data(), bytes.size()) || !f.commit()) {
        error = systemError(catalog_text::CannotWrite, path, f.errorCode());
        return false;
    }
    return true;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    // Only regular files count: a folder with the catalog's name gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolveInFolder(const std::string& folder, const std::string& name)
{
    std::string n = name;
    for (char& c : n) {
        if (c == '\\')
            c = '/';
    }
    // Empty and absolute names come back unchanged apart from the slashes, as does every name when
    // the folder is empty.
    if (n.empty() || n.front() == '/' || folder.empty())
        return n;
    // Example: folder "/opt/app" and "Data\Sensors.sns" give "/opt/app/Data/Sensors.sns"; a folder
    // that already ends in a slash gets no second one.
    return folder.back() == '/' ? folder + n : folder + '/' + n;
}

} // namespace rizud
