/*
 * Computes the key that ties a cached overview to its recording, vets the cache folder, and
 * writes, reads and prunes cache files. A file holds a CacheHeader, then the column series, one
 * CacheTotals per series, and the source path, with a CRC-32 over everything after the header.
 * loadOverview() accepts a file only when the magic, key, counts, exact size and CRC all agree.
 * saveOverview() writes through AtomicFile, then runs pruneOverviewCache(), which reads each
 * entry's stored path to drop entries whose recording is gone before trimming the oldest.
 */
#include "files/overview_cache.h"

#include "base/atomic_file.h"
#include "base/file_handle.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rizud {
namespace {

// Version 2 added each series' totals after the columns; version 3 the middle block in the
// key, the checksum of everything after the header and the source's path at the end. Older
// files are built again.
constexpr char kMagic[8] = {'R', 'Z', 'O', 'V', 'W', '3', 0, 0};
// Bytes hashed at each of the three places in the stream.
constexpr uint64_t kCheckedBytes = 64 * 1024;
// Bound on the stored source path, checked when saving, loading and pruning.
constexpr uint32_t kMaxSourcePath = 4096;

// Flat copy of SampleMoments' fields, written and read as raw bytes.
struct CacheTotals {
    uint64_t count;
    double max, min, mean, m2;
};

// Written and read as raw bytes, so its layout is the file format itself; the magic tells the
// versions apart.
struct CacheHeader {
    char magic[8];
    OverviewKey key;
    uint32_t slots;
    uint32_t bucket;
    uint64_t samples;
    uint32_t columns;
    uint32_t crc;        // CRC-32 of the columns, the totals and the source path
    uint32_t sourceSize; // bytes of the source path after the totals
    uint32_t reserved;
};

// 64-bit FNV-1a. Passing a previous result as hash continues one running hash across several
// pieces.
uint64_t fnv1a(const void* data, size_t size, uint64_t hash = 1469598103934665603ull)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// Hashes up to 64 KiB at offset in a single pread. A short read counts as failure and is not
// retried.
bool hashRange(int fd, uint64_t offset, uint64_t size, uint64_t& hash)
{
    std::vector<uint8_t> buffer(size_t(std::min(size, kCheckedBytes)));
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), off_t(offset));
    if (got != ssize_t(buffer.size()))
        return false;
    hash = fnv1a(buffer.data(), buffer.size(), hash);
    return true;
}

} // namespace

bool overviewKeyOf(int fd, const TAdcStreamSetup& setup, uint64_t dataOffset, uint64_t dataBytes,
                   OverviewKey& key)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    key.device = uint64_t(st.st_dev);
    key.inode = uint64_t(st.st_ino);
    key.size = uint64_t(st.st_size);
    key.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    uint64_t hash = fnv1a(&setup, sizeof setup);
    // A stream that reaches past the file's end has no key.
    if (dataOffset + dataBytes > key.size)
        return false;
    if (!hashRange(fd, dataOffset, dataBytes, hash))
        return false;
    // A rewrite inside the stream that keeps the size and the time is caught here.
    const uint64_t middle = std::min(dataBytes, kCheckedBytes);
    // The middle window is centred in the stream. For dataBytes = 1 MiB it starts
    // (1048576-65536)/2 = 491520 bytes in.
    if (!hashRange(fd, dataOffset + (dataBytes - middle) / 2, middle, hash))
        return false;
    const uint64_t tail = std::min(dataBytes, kCheckedBytes);
    if (!hashRange(fd, dataOffset + dataBytes - tail, tail, hash))
        return false;
    key.content = hash;
    return true;
}

std::string overviewCacheFolder()
{
    // XDG_CACHE_HOME is used only when it is an absolute path.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/RiZud";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/RiZud";
    return {};
}

bool usableCacheFolder(const std::string& folder, std::string* note, bool create)
{
    // Writes the reason into note, when one is given, and yields false.
    const auto refuse = [&](const std::string& why) {
        if (note)
            *note = "overview cache not used: " + folder + " " + why;
        return false;
    };
    if (folder.empty())
        return refuse("(no XDG_CACHE_HOME or HOME)");
    struct stat st {};
    // lstat() so that a symbolic link is seen as a link, not as its target.
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return refuse(std::string("cannot be read: ") + std::strerror(errno));
        if (!create)
            return true; // made when the first overview is saved
        // Only the cache's own folder and the cache base above it are made, private to the
        // user; a missing home is not.
        const std::string base = folder.substr(0, folder.find_last_of('/'));
        const std::string parent = base.substr(0, base.find_last_of('/'));
        struct stat ps {};
        if (::stat(parent.c_str(), &ps) != 0 || !S_ISDIR(ps.st_mode))
            return refuse("has no parent folder");
        // EEXIST is accepted, so an existing base, or one just made by another process, passes.
        if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
            return refuse(std::string("cannot be created: ") + std::strerror(errno));
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return refuse(std::string("cannot be created: ") + std::strerror(errno));
        // Read again so the checks below test the folder just made.
        if (::lstat(folder.c_str(), &st) != 0)
            return refuse(std::string("cannot be read: ") + std::strerror(errno));
    }
    // A link could lead the cache into a folder others share; another user's folder could
    // hold files made to be taken for ours.
    if (S_ISLNK(st.st_mode))
        return refuse("is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return refuse("is not a folder");
    // The folder must belong to the effective user.
    if (st.st_uid != ::geteuid())
        return refuse("belongs to another user");
    return true;
}

std::string overviewCachePath(const std::string& recordingPath)
{
    const std::string folder = overviewCacheFolder();
    // create is false: a path is named here, but the folder is made only when saving.
    if (!usableCacheFolder(folder, nullptr, false))
        return {};
    std::error_code ec;
    // Canonical form gives two spellings of one recording the same cache file. If that fails, the
    // path is used as given.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(recordingPath, ec);
    const std::string name = ec ? recordingPath : canonical.string();
    char buf[40];
    // The name is the 16 hex digits of the path's FNV-1a hash.
    std::snprintf(buf, sizeof buf, "%016llx.ovw",
                  static_cast<unsigned long long>(fnv1a(name.data(), name.size())));
    return folder + "/" + buf;
}

namespace {

uint32_t crcOf(uint32_t crc, const void* data, size_t size)
{
    const auto* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        // zlib takes a uInt length, so input is fed in parts of at most 1 GiB.
        const auto part = uInt(std::min<size_t>(size, 1u << 30));
        crc = uint32_t(::crc32(crc, p, part));
        p += part;
        size -= part;
    }
    return crc;
}

std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

// The source path stored in a cache file, or "" when the file is not one of ours.
std::string sourceOf(const std::string& cacheFile)
{
    FileHandle file = FileHandle::openRead(cacheFile);
    CacheHeader h{};
    // A sourceSize of 0, a wrong magic or an oversized path all read as a foreign file.
    if (!file.isOpen() || !file.readAt(0, &h, sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.sourceSize == 0 ||
        h.sourceSize > kMaxSourcePath)
        return {};
    const int64_t size = file.size();
    if (size < int64_t(sizeof h + h.sourceSize))
        return {};
    std::string path(h.sourceSize, '\0');
    // The path sits in the file's last sourceSize bytes.
    if (!file.readAt(uint64_t(size) - h.sourceSize, path.data(), path.size()))
        return {};
    return path;
}

} // namespace

void pruneOverviewCache(const std::string& folder, uint64_t limitBytes)
{
    struct Entry {
        std::string path;
        uint64_t size;
        int64_t mtimeNs;
    };
    std::vector<Entry> kept;
    uint64_t total = 0;
    std::error_code ec;
    // With the error_code form, an unreadable folder yields no entries instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string path = e.path().string();
        if (e.path().extension() != ".ovw")
            continue;
        struct stat st {};
        // Links and anything but regular files are left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Old versions and entries of recordings that are gone go first.
        const std::string source = sourceOf(path);
        struct stat ss {};
        // An unreadable header, an older magic or a recording that no longer stats removes the
        // entry at once.
        if (source.empty() || ::stat(source.c_str(), &ss) != 0) {
            ::unlink(path.c_str());
            continue;
        }
        kept.push_back({path, uint64_t(st.st_size),
                        int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        total += uint64_t(st.st_size);
    }
    // Oldest modification time first, so the oldest entries go first.
    std::sort(kept.begin(), kept.end(),
              [](const Entry& a, const Entry& b) { return a.mtimeNs < b.mtimeNs; });
    for (const Entry& e : kept) {
        if (total <= limitBytes)
            break;
        ::unlink(e.path.c_str());
        total -= e.size;
    }
}

bool saveOverview(const std::string& cachePath, const OverviewKey& key,
                  const StreamOverview& overview, const std::string& sourcePath,
                  uint64_t limitBytes)
{
    if (cachePath.empty())
        return false;
    const StreamOverview::State state = overview.state();
    // An overview without series is not cached.
    if (state.series.empty())
        return false;
    const std::string folder = std::filesystem::path(cachePath).parent_path().string();
    if (!usableCacheFolder(folder, nullptr, true))
        return false;
    const std::string source = sourcePath.empty() ? std::string() : absolutePath(sourcePath);
    if (source.size() > kMaxSourcePath)
        return false;
    CacheHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.slots = uint32_t(state.slotCount);
    h.bucket = state.bucket;
    h.samples = state.samples;
    // The loader expects every series to hold this many columns.
    h.columns = uint32_t(state.series[0].size());
    h.sourceSize = uint32_t(source.size());
    std::vector<CacheTotals> totals;
    // crc32(0, nullptr, 0) yields zlib's starting value.
    uint32_t crc = uint32_t(::crc32(0, nullptr, 0));
    for (const auto& c : state.series)
        crc = crcOf(crc, c.data(), c.size() * sizeof(OverviewColumn));
    for (const SampleMoments& m : state.totals)
        totals.push_back({m.count, m.max, m.min, m.mean, m.m2});
    crc = crcOf(crc, totals.data(), totals.size() * sizeof(CacheTotals));
    // The CRC covers the series, the totals and the path, in the order loadOverview() checks them.
    h.crc = crcOf(crc, source.data(), source.size());

    AtomicFile file;
    // ok short-circuits, so nothing more is written or committed after the first failed step.
    bool ok = file.open(cachePath) && file.write(&h, sizeof h);
    for (const auto& c : state.series)
        ok = ok && file.write(c.data(), c.size() * sizeof(OverviewColumn));
    ok = ok && file.write(totals.data(), totals.size() * sizeof(CacheTotals)) &&
         file.write(source) && file.commit();
    if (ok)
        pruneOverviewCache(folder, limitBytes);
    return ok;
}

bool loadOverview(const std::string& cachePath, const OverviewKey& key,
                  const TAdcStreamSetup& setup, StreamOverview& overview)
{
    if (cachePath.empty())
        return false;
    if (!usableCacheFolder(std::filesystem::path(cachePath).parent_path().string(), nullptr, false))
        return false;
    // Opened only when it is a regular file: a pipe in its place must not block the drawing.
    FileHandle file = FileHandle::openRead(cachePath);
    CacheHeader h{};
    // The bounds on slots, columns and sourceSize limit the allocations below before the header is
    // trusted.
    if (!file.isOpen() || !file.readAt(0, &h, sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || !(h.key == key) || h.slots < 1 ||
        h.slots > 8 || h.columns > StreamOverview::kMaxColumns || h.sourceSize > kMaxSourcePath)
        return false;
    const uint64_t seriesBytes = uint64_t(h.columns) * sizeof(OverviewColumn);
    // The size must match exactly: header, slots+1 series and totals, then the path.
    if (uint64_t(file.size()) !=
        sizeof h + (h.slots + 1) * (seriesBytes + sizeof(CacheTotals)) + h.sourceSize)
        return false;
    StreamOverview::State state;
    state.slotCount = int(h.slots);
    state.bucket = h.bucket;
    state.samples = h.samples;
    state.series.resize(h.slots + 1);
    uint64_t at = sizeof h;
    uint32_t crc = uint32_t(::crc32(0, nullptr, 0));
    for (auto& c : state.series) {
        c.resize(h.columns);
        if (!file.readAt(at, c.data(), seriesBytes))
            return false;
        crc = crcOf(crc, c.data(), seriesBytes);
        at += seriesBytes;
    }
    std::vector<CacheTotals> totals(state.series.size());
    if (!file.readAt(at, totals.data(), totals.size() * sizeof(CacheTotals)))
        return false;
    crc = crcOf(crc, totals.data(), totals.size() * sizeof(CacheTotals));
    at += totals.size() * sizeof(CacheTotals);
    std::string source(h.sourceSize, '\0');
    if (!file.readAt(at, source.data(), source.size()))
        return false;
    // A damaged column would draw a wrong picture: such a file is built again.
    if (crcOf(crc, source.data(), source.size()) != h.crc)
        return false;
    // Totals are turned back into SampleMoments only after the CRC has matched.
    for (const CacheTotals& t : totals)
        state.totals.push_back({t.count, t.max, t.min, t.mean, t.m2});
    // restore() decides the last check against the setup.
    return overview.restore(setup, std::move(state));
}

} // namespace rizud
