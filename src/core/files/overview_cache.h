#pragma once
// Overviews of recorder streams kept in the user's cache folder ($XDG_CACHE_HOME/RiZud, else
// ~/.cache/RiZud), one file per recording, named by the recording's canonical path. A cached
// overview is used only while its key still matches the recording: the file's identity,
// size and modification time, and a checksum of the stream's setup record and of its first
// and last 64 KiB, so that a rewritten file is never shown with a stale overview.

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
// Where the overview of the recording at path is cached ("" when there is no cache folder).
std::string overviewCachePath(const std::string& recordingPath);

// Writes through a temporary file and a rename, so that a reader never sees half a file.
bool saveOverview(const std::string& cachePath, const OverviewKey& key,
                  const StreamOverview& overview);
// False when the file is missing, damaged or made for another key.
bool loadOverview(const std::string& cachePath, const OverviewKey& key,
                  const TAdcStreamSetup& setup, StreamOverview& overview);

} // namespace rizud
