#pragma once
// The overview of a recorder stream in a finished file: taken from the cache when it still
// matches, else built in the background (and cached when complete): stretches of whole
// buckets are counted on every core and handed to the overview in order, from the start, so
// the first screen is ready first. Callers draw from overview() at any time; what is not ready
// yet shows as empty columns. A watcher learns that the overview grew, and that the build
// ended, from a task posted to its interface thread instead of looking again and again.

#include "acquisition/stream_overview.h"
#include "base/file_handle.h"
#include "base/ui_dispatcher.h"
#include "files/overview_cache.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace rizud {

class OverviewBuilder {
public:
    OverviewBuilder() = default;
    ~OverviewBuilder();
    OverviewBuilder(const OverviewBuilder&) = delete;
    OverviewBuilder& operator=(const OverviewBuilder&) = delete;

    // grew runs on ui's thread after the overview took in more columns and once the build has
    // ended; reports crowd into one while it waits. Nothing runs after cancel() or another
    // start(). Set from ui's thread, also while a build runs (then what grew before is the
    // caller's to look at).
    void setGrewHandler(UiDispatcher ui, UiTask grew);

    // The stream of dataBytes bytes at dataOffset of the file at path, recorded with setup
    // (its SampleCount samples per channel). cachePath "" keeps no cache. False when the file
    // cannot be read; a build already running is cancelled first.
    bool start(const std::string& path, const TAdcStreamSetup& setup, uint64_t dataOffset,
               uint64_t dataBytes, const std::string& cachePath);
    // Stops a running build (the overview keeps what was ready).
    void cancel();
    // Waits until the build has ended.
    void wait();

    const StreamOverview& overview() const { return m_overview; }
    bool done() const { return m_done; }
    bool fromCache() const { return m_fromCache; }
    // The build read the whole stream (not cancelled, no read error).
    bool complete() const { return m_complete; }

private:
    void build(uint64_t dataOffset, uint64_t dataBytes, uint64_t samples);
    // Whether the stretches can be counted apart: the stream holds every sample and the
    // overview's bucket needs no merging.
    bool countsApart(uint64_t dataBytes, uint64_t samples) const;
    bool readSequentially(uint64_t dataOffset, uint64_t dataBytes);
    bool countInParallel(uint64_t dataOffset, uint64_t dataBytes, uint64_t samples);
    // Posts the grew handler unless a report is waiting already (from the build's thread).
    void announceGrowth();

    StreamOverview m_overview;
    FileHandle m_file;
    OverviewKey m_key;
    std::string m_cachePath;
    std::string m_sourcePath; // stored in the cache to know when the recording is gone
    std::thread m_thread;
    std::mutex m_uiMutex; // m_ui is read by the build's thread
    UiDispatcher m_ui;
    UiTask m_grew;                         // read and written on the interface thread only
    Liveness m_liveness;                   // of the build running now
    Liveness::Token m_buildAlive;          // its token, for the build's thread
    std::atomic<bool> m_grewQueued{false}; // a report waits on the interface thread
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{true};
    std::atomic<bool> m_fromCache{false};
    std::atomic<bool> m_complete{false};
};

} // namespace rizud
