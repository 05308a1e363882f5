#include "files/overview_cache.h"

#include "base/file_handle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rizud {
namespace {

// Version 2 added each series' totals after the columns; older files are built again.
constexpr char kMagic[8] = {'R', 'Z', 'O', 'V', 'W', '2', 0, 0};
constexpr uint64_t kCheckedBytes = 64 * 1024;

struct CacheTotals {
    uint64_t count;
    double max, min, mean, m2;
};

struct CacheHeader {
    char magic[8];
    OverviewKey key;
    uint32_t slots;
    uint32_t bucket;
    uint64_t samples;
    uint32_t columns;
    uint32_t reserved;
};

uint64_t fnv1a(const void* data, size_t size, uint64_t hash = 1469598103934665603ull)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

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
    if (dataOffset + dataBytes > key.size)
        return false;
    if (!hashRange(fd, dataOffset, dataBytes, hash))
        return false;
    const uint64_t tail = std::min(dataBytes, kCheckedBytes);
    if (!hashRange(fd, dataOffset + dataBytes - tail, tail, hash))
        return false;
    key.content = hash;
    return true;
}

std::string overviewCacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/RiZud";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/RiZud";
    return {};
}

std::string overviewCachePath(const std::string& recordingPath)
{
    const std::string folder = overviewCacheFolder();
    if (folder.empty())
        return {};
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(recordingPath, ec);
    const std::string name = ec ? recordingPath : canonical.string();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx.ovw",
                  static_cast<unsigned long long>(fnv1a(name.data(), name.size())));
    return folder + "/" + buf;
}

bool saveOverview(const std::string& cachePath, const OverviewKey& key,
                  const StreamOverview& overview)
{
    if (cachePath.empty())
        return false;
    const StreamOverview::State state = overview.state();
    if (state.series.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(cachePath).parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return false;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    CacheHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.slots = uint32_t(state.slotCount);
    h.bucket = state.bucket;
    h.samples = state.samples;
    h.columns = uint32_t(state.series[0].size());
    const std::string temp = cachePath + ".part" + std::to_string(::getpid());
    FileHandle file = FileHandle::create(temp);
    bool ok = file.isOpen() && file.writeAt(0, &h, sizeof h);
    uint64_t at = sizeof h;
    for (const auto& c : state.series) {
        if (!ok)
            break;
        ok = file.writeAt(at, c.data(), c.size() * sizeof(OverviewColumn));
        at += c.size() * sizeof(OverviewColumn);
    }
    for (const SampleMoments& m : state.totals) {
        const CacheTotals t{m.count, m.max, m.min, m.mean, m.m2};
        ok = ok && file.writeAt(at, &t, sizeof t);
        at += sizeof t;
    }
    ok = file.close() && ok;
    if (ok && std::rename(temp.c_str(), cachePath.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    return false;
}

bool loadOverview(const std::string& cachePath, const OverviewKey& key,
                  const TAdcStreamSetup& setup, StreamOverview& overview)
{
    if (cachePath.empty())
        return false;
    FileHandle file = FileHandle::openRead(cachePath);
    CacheHeader h{};
    if (!file.isOpen() || !file.readAt(0, &h, sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || !(h.key == key) || h.slots < 1 ||
        h.slots > 8 || h.columns > StreamOverview::kMaxColumns)
        return false;
    const uint64_t seriesBytes = uint64_t(h.columns) * sizeof(OverviewColumn);
    if (uint64_t(file.size()) != sizeof h + (h.slots + 1) * (seriesBytes + sizeof(CacheTotals)))
        return false;
    StreamOverview::State state;
    state.slotCount = int(h.slots);
    state.bucket = h.bucket;
    state.samples = h.samples;
    state.series.resize(h.slots + 1);
    uint64_t at = sizeof h;
    for (auto& c : state.series) {
        c.resize(h.columns);
        if (!file.readAt(at, c.data(), seriesBytes))
            return false;
        at += seriesBytes;
    }
    for (size_t i = 0; i < state.series.size(); ++i) {
        CacheTotals t{};
        if (!file.readAt(at, &t, sizeof t))
            return false;
        state.totals.push_back({t.count, t.max, t.min, t.mean, t.m2});
        at += sizeof t;
    }
    return overview.restore(setup, std::move(state));
}

} // namespace rizud
