#pragma once
// Overviews of recorder streams kept in the user's cache folder ($XDG_CACHE_HOME/RiZud, else
// ~/.cache/RiZud), one file per recording, named by the recording's canonical path. A cached
// overview is used only while its key still matches the recording: the file's identity,
// size and modification time, and a checksum of the stream's setup record and of its first,
// middle and last 64 KiB, so that a rewritten file is never shown with a stale overview. The
// columns carry a CRC-32, so a damaged cache file is built again.

#include "acquisition/stream_overview.h"

#include <cstdint>
#include <string>

namespace rizud {

struct OverviewKey {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t content = 0;
    bool operator==(const OverviewKey&) const = default;
};

// The key of the stream of `dataBytes` bytes at dataOffset in the open file fd.
bool overviewKeyOf(int fd, const TAdcStreamSetup& setup, uint64_t dataOffset, uint64_t dataBytes,
                   OverviewKey& key);
// The cache folder ("" when neither XDG_CACHE_HOME nor HOME is set).
std::string overviewCacheFolder();
// True when the cache may live in folder: with create, it is made (0700, with the cache base
// above it) when missing; it is refused when it is a symbolic link, not a folder or another
// user's, with the reason in note. An existing folder's permissions are never changed.
bool usableCacheFolder(const std::string& folder, std::string* note, bool create);
// Where the overview of the recording at path is cached ("" when there is no usable cache
// folder).
std::string overviewCachePath(const std::string& recordingPath);

// The whole cache stays under this many bytes unless a caller asks for another figure.
inline constexpr uint64_t kOverviewCacheLimit = uint64_t(1) << 30;

// Writes through the atomic writer, so that a reader never sees half a file, then prunes the
// folder. sourcePath is stored to know when the recording is gone.
bool saveOverview(const std::string& cachePath, const OverviewKey& key,
                  const StreamOverview& overview, const std::string& sourcePath = {},
                  uint64_t limitBytes = kOverviewCacheLimit);
// Removes the entries whose recording is gone (and files of older versions), then the oldest
// until the folder holds at most limitBytes of entries.
void pruneOverviewCache(const std::string& folder, uint64_t limitBytes);
// False when the file is missing, damaged or made for another key.
bool loadOverview(const std::string& cachePath, const OverviewKey& key,
                  const TAdcStreamSetup& setup, StreamOverview& overview);

} // namespace rizud
