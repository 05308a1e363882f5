/*
 * Wraps libzip for reading and writing archives. ZipReader opens a file descriptor or an in-memory
 * buffer with consistency checks, lists each entry's name, size and index once, and reads entries
 * either whole or through Cursors. ZipWriter opens its archive on a function source backed by
 * ArchiveTarget, so the bytes go into an AtomicFile that is committed as zip_close finishes. Each
 * entry is a LazyEntry source: its Producer runs when libzip opens it, its bytes are freed when
 * libzip closes it, and a producer's failure message is kept for close.
 */
#include "interop/zip_archive.h"

#include "base/atomic_file.h"
#include "base/file_handle.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace rizud {

// The archive's own file: libzip writes it through the atomic writer instead of its own
// named temporary, so a killed export leaves nothing behind and a failed one the old file.
struct ArchiveTarget {
    AtomicFile file;
    std::string path;
    // pos is the write offset that libzip seeks and tells against; error carries the code reported
    // on ZIP_SOURCE_ERROR.
    uint64_t pos = 0;
    zip_error_t error;
};

namespace {

std::string zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// A write source that asks its producer for the bytes when libzip opens it.
struct LazyEntry {
    ZipWriter::Producer producer;
    // failure points at the writer's m_producerError. size is the declared length that STAT
    // reports and OPEN enforces. bytes holds produced data only between OPEN and CLOSE.
    std::string* failure = nullptr;
    uint64_t size = 0;
    std::vector<uint8_t> bytes;
    uint64_t pos = 0;
    zip_error_t error;
};

zip_int64_t lazyCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* e = static_cast<LazyEntry*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        e->pos = 0;
        e->bytes.clear();
        // The produced bytes must match the declared size exactly, because STAT has already
        // reported it. Only the first failure message is kept, so a message a producer set itself
        // is not overwritten.
        if (!e->producer(e->bytes) || e->bytes.size() != e->size) {
            if (e->failure && e->failure->empty())
                *e->failure = "an entry could not be produced";
            zip_error_set(&e->error, ZIP_ER_READ, EIO);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // Copies what is left, up to len; a return of 0 at the end tells libzip the entry is
        // complete.
        const uint64_t n = std::min<uint64_t>(len, e->bytes.size() - e->pos);
        std::copy_n(e->bytes.data() + e->pos, n, static_cast<uint8_t*>(data));
        e->pos += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        // Swapping with an empty vector also frees the capacity, so an entry's bytes are held only
        // while libzip reads it.
        std::vector<uint8_t>().swap(e->bytes);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = e->size;
        st->mtime = std::time(nullptr);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&e->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&e->error);
        // FREE ends the source, and with it the LazyEntry that add allocated.
        delete e;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&e->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t targetCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* t = static_cast<ArchiveTarget*>(state);
    switch (cmd) {
    case ZIP_SOURCE_STAT:
        // Always a new archive: whatever is at the path is replaced whole. libzip takes a
        // read error of ENOENT for "no such archive yet".
        zip_error_set(&t->error, ZIP_ER_READ, ENOENT);
        return -1;
    // The file itself is handled by the write commands, so these need nothing.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    // Reading back is never needed, because STAT reports that no archive exists.
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        zip_error_set(&t->error, ZIP_ER_INTERNAL, 0);
        return -1;
    case ZIP_SOURCE_BEGIN_WRITE:
        // The atomic file is opened for the target path, and writes start at offset 0.
        if (!t->file.open(t->path)) {
            zip_error_set(&t->error, ZIP_ER_TMPOPEN, t->file.errorCode());
            return -1;
        }
        t->pos = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        if (!t->file.writeAt(t->pos, data, size_t(len))) {
            zip_error_set(&t->error, ZIP_ER_WRITE, t->file.errorCode());
            return -1;
        }
        t->pos += len;
        return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: {
        // libzip's helper applies the seek request against the current offset and the file size,
        // and sets error when the result is out of range.
        const zip_int64_t to =
            zip_source_seek_compute_offset(t->pos, t->file.size(), data, len, &t->error);
        if (to < 0)
            return -1;
        t->pos = uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(t->pos);
    case ZIP_SOURCE_COMMIT_WRITE:
        // Only a successful commit makes the written archive the file at the path; a rollback
        // discards it.
        if (!t->file.commit()) {
            zip_error_set(&t->error, ZIP_ER_WRITE, t->file.errorCode());
            return -1;
        }
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        t->file.discard();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&t->error, data, len);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

ZipReader::ZipReader() = default;

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipReader::openFile(const std::string& path, std::string& error)
{
    int code = 0;
    const int fd = openRegularFile(path, code);
    if (fd < 0) {
        error = "cannot read the archive " + path + ": " + openErrorText(code);
        return false;
    }
    m_zip = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (!m_zip) {
        ::close(fd); // libzip keeps the descriptor only on success
        error = "cannot read the archive " + path + ": " + zipErrorText(code);
        return false;
    }
    return list(error);
}

bool ZipReader::openBytes(const uint8_t* data, size_t size, std::string& error)
{
    zip_error_t e;
    zip_error_init(&e);
    // With freep 0 the buffer source does not own data, which is why the bytes must outlive the
    // reader.
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &e);
    if (src)
        m_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!m_zip) {
        error = std::string("cannot read the archive: ") + zip_error_strerror(&e);
        // When the open fails the source still belongs to this code, so it is freed here.
        if (src)
            zip_source_free(src);
        zip_error_fini(&e);
        return false;
    }
    zip_error_fini(&e);
    return list(error);
}

bool ZipReader::list(std::string& error)
{
    // A failed count is negative and lists nothing. Each entry must report its name and size, and
    // its index is kept for zip_fopen_index.
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            error = "the archive's directory is damaged";
            return false;
        }
        m_entries.push_back({st.name, st.size, zip_uint64_t(i)});
    }
    return true;
}

const ZipReader::Entry* ZipReader::find(const std::string& name) const
{
    // A linear search; with duplicate names the first one listed wins.
    for (const auto& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool ZipReader::readAll(const Entry& entry, size_t maxBytes, std::string& out, std::string& error)
{
    // The size is checked before any allocation, and an empty entry is opened but not read.
    if (entry.size > maxBytes) {
        error = "\"" + entry.name + "\" is too large (" + std::to_string(entry.size) + " bytes)";
        return false;
    }
    out.resize(size_t(entry.size));
    Cursor cursor;
    return open(entry, cursor, error) &&
           (out.empty() || cursor.read(out.data(), out.size(), error));
}

bool ZipReader::open(const Entry& entry, Cursor& cursor, std::string& error)
{
    // Closing first lets one cursor move from entry to entry without leaking files.
    cursor.close();
    cursor.m_file = zip_fopen_index(m_zip, entry.index, 0);
    if (!cursor.m_file) {
        error = "cannot read \"" + entry.name + "\" in the archive: " + zip_strerror(m_zip);
        return false;
    }
    return true;
}

bool ZipReader::Cursor::read(void* to, size_t n, std::string& error)
{
    auto* p = static_cast<uint8_t*>(to);
    while (n > 0) {
        // zip_fread may return fewer bytes than asked for, so this loops; a return of 0 before n
        // bytes means the entry ended early.
        const zip_int64_t got = zip_fread(m_file, p, n);
        if (got <= 0) {
            error = got < 0 ? std::string("the archive is damaged: ") + zip_file_strerror(m_file)
                            : std::string("the archive ends early");
            return false;
        }
        p += got;
        n -= size_t(got);
    }
    return true;
}

void ZipReader::Cursor::close()
{
    if (m_file)
        zip_fclose(m_file);
    m_file = nullptr;
}

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter()
{
    discard();
}

bool ZipWriter::create(const std::string& path, std::string& error)
{
    // Any previous archive is dropped first. The target's answer to STAT makes libzip start an
    // empty archive.
    discard();
    m_target = std::make_unique<ArchiveTarget>();
    m_target->path = path;
    zip_error_init(&m_target->error);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_function_create(targetCallback, m_target.get(), &e);
    if (src)
        m_zip = zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &e);
    if (!m_zip) {
        error = "cannot create " + path + ": " + zip_error_strerror(&e);
        if (src)
            zip_source_free(src);
    }
    zip_error_fini(&e);
    return m_zip != nullptr;
}

bool ZipWriter::add(const std::string& name, uint64_t size, bool compress, Producer producer,
                    std::string& error)
{
    // Once the source exists it owns state; state is deleted here only when creating the source
    // fails.
    auto* state = new LazyEntry{std::move(producer), &m_producerError, size, {}, 0, {}};
    zip_error_init(&state->error);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_function_create(lazyCallback, state, &e);
    zip_error_fini(&e);
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
        error = "cannot add " + name;
        return false;
    }
    const zip_int64_t index = zip_file_add(m_zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // Freeing the source runs its FREE command, which deletes state.
        zip_source_free(src);
        error = "cannot add " + name + ": " + zip_strerror(m_zip);
        return false;
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             compress ? 1 : 0);
    return true;
}

bool ZipWriter::addText(const std::string& name, const std::string& text, std::string& error)
{
    return add(
        name, text.size(), true,
        [text](std::vector<uint8_t>& bytes) {
            bytes.assign(text.begin(), text.end());
            return true;
        },
        error);
}

bool ZipWriter::close(std::string& error)
{
    // zip_close runs every producer and writes the archive. A producer's own message takes
    // precedence over libzip's general one.
    if (zip_close(m_zip) != 0) {
        error = m_producerError.empty()
                    ? std::string("cannot write the archive: ") + zip_strerror(m_zip)
                    : m_producerError;
        discard();
        return false;
    }
    // A successful zip_close frees the archive, so m_zip is cleared before discard could touch it.
    m_zip = nullptr;
    discard();
    return true;
}

void ZipWriter::discard()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    if (m_target)
        zip_error_fini(&m_target->error);
    m_target.reset();
}

} // namespace rizud
