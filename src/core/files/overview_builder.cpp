/*
 * Runs the background build of a stream overview and reports its growth to the interface thread.
 * start() cancels any earlier build and tries the cache; on a miss it resets the overview and runs
 * build() on m_thread. build() takes countInParallel() when whole buckets can be counted apart,
 * else readSequentially(), then finishes and caches a complete overview and marks it done. Both
 * paths feed m_overview in stream order and call announceGrowth(), which keeps at most one report
 * waiting, tied to the build's liveness token; cancel() ends that token and then joins.
 */
#include "files/overview_builder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace rizud {

OverviewBuilder::~OverviewBuilder()
{
    // Joins the build thread before the members it uses are destroyed.
    cancel();
}

void OverviewBuilder::setGrewHandler(UiDispatcher ui, UiTask grew)
{
    // The lock is needed because announceGrowth() reads m_ui on the build's thread while this runs
    // on the interface thread.
    std::lock_guard lock(m_uiMutex);
    m_ui = std::move(ui);
    m_grew = std::move(grew);
}

void OverviewBuilder::cancel()
{
    // The flag stops the reading loops at their next check. Liveness is ended before the join so
    // that reports this build already posted do not run afterwards.
    m_cancel = true;
    m_liveness.end();
    wait();
}

void OverviewBuilder::announceGrowth()
{
    UiDispatcher ui;
    {
        std::lock_guard lock(m_uiMutex);
        ui = m_ui;
    }
    // exchange() returns the old flag, so a report that is still waiting absorbs this one. With no
    // dispatcher set, the flag stays clear and nothing is posted.
    if (!ui || m_grewQueued.exchange(true))
        return;
    postIfAlive(ui, m_buildAlive, [this] {
        // The flag is cleared before the handler runs, so growth during the handler posts a fresh
        // report instead of being lost.
        m_grewQueued = false;
        if (m_grew)
            m_grew();
    });
}

void OverviewBuilder::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool OverviewBuilder::start(const std::string& path, const TAdcStreamSetup& setup,
                            uint64_t dataOffset, uint64_t dataBytes, const std::string& cachePath)
{
    // The old thread must be joined before its members are reset. m_done stays true through setup,
    // so a start that fails or hits the cache reads as done.
    cancel();
    m_cancel = false;
    m_fromCache = false;
    m_complete = false;
    m_done = true;
    m_cachePath = cachePath;
    m_sourcePath = path;
    m_file = FileHandle::openRead(path);
    // Without a readable file or key the overview is left empty for this setup, and no thread
    // starts.
    if (!m_file.isOpen() || !overviewKeyOf(m_file.fd(), setup, dataOffset, dataBytes, m_key)) {
        m_overview.reset(setup);
        return false;
    }
    // A cache hit is complete at once: no thread runs and m_done stays true.
    if (loadOverview(cachePath, m_key, setup, m_overview)) {
        m_fromCache = true;
        m_complete = true;
        return true;
    }
    m_overview.reset(setup, setup.SampleCount);
    m_done = false;
    // A fresh token for this build; the copy is what the build's thread hands to postIfAlive.
    m_liveness.renew();
    m_buildAlive = m_liveness.token();
    m_grewQueued = false;
    // The lambda captures values, not setup itself, because setup need not outlive start().
    m_thread = std::thread([this, dataOffset, dataBytes, samples = setup.SampleCount] {
        build(dataOffset, dataBytes, samples);
    });
    return true;
}

namespace {

// Bytes of stream one worker counts at a time: large enough to read well, small enough that
// the first screen's columns come at once.
constexpr uint64_t kStretchBytes = 2u << 20;

// Loops over short reads and retries EINTR. End of file (0) or any other error returns false.
bool readFully(int fd, uint64_t offset, uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        offset += uint64_t(got);
        n -= size_t(got);
    }
    return true;
}

// Stream bytes that hold `steps` steps of n channels, with the last pair's low bits.
uint64_t bytesForSteps(int n, uint64_t steps)
{
    // Values go in pairs of three bytes. The value count is rounded up to whole pairs, then 2
    // bytes are added. For example, n=3 and steps=5 give 15 values, 8 pairs, 24+2 = 26 bytes.
    return (steps * uint64_t(n) + 1) / 2 * 3 + 2;
}

} // namespace

void OverviewBuilder::build(uint64_t dataOffset, uint64_t dataBytes, uint64_t samples)
{
    ::posix_fadvise(m_file.fd(), off_t(dataOffset), off_t(dataBytes), POSIX_FADV_SEQUENTIAL);
    const bool ok = countsApart(dataBytes, samples)
                        ? countInParallel(dataOffset, dataBytes, samples)
                        : readSequentially(dataOffset, dataBytes);
    // Only an uncancelled, unbroken build is finished and cached; otherwise the overview keeps the
    // columns it already took in.
    if (ok && !m_cancel) {
        m_overview.finish(samples);
        m_complete = true;
        saveOverview(m_cachePath, m_key, m_overview, m_sourcePath);
    }
    m_file = FileHandle{};
    m_done = true;
    // Also posted after a failed or cancelled run, so a watcher of done() hears of the end.
    announceGrowth(); // the end: a waiting view settles
}

bool OverviewBuilder::countsApart(uint64_t dataBytes, uint64_t samples) const
{
    const int n = m_overview.slotCount();
    // The first test means the overview's bucket never has to widen. bytesForSteps()-5 is the
    // offset of the last pair: 26-5 = 21 is pair 8's start. samples > 0 keeps that subtraction
    // from wrapping.
    return samples > 0 && uint64_t(m_overview.bucket()) * StreamOverview::kMaxColumns >= samples &&
           bytesForSteps(n, samples) - 5 < dataBytes; // the last pair starts inside the stream
}

bool OverviewBuilder::readSequentially(uint64_t dataOffset, uint64_t dataBytes)
{
    // Plain positioned reads into one buffer: resident memory stays at the buffer's size
    // however long the stream is.
    constexpr size_t kChunk = 4u << 20;
    // One buffer for the whole stream, allocated once.
    std::vector<uint8_t> buffer(kChunk);
    uint64_t done = 0;
    while (done < dataBytes && !m_cancel) {
        const size_t part = size_t(std::min<uint64_t>(kChunk, dataBytes - done));
        if (!m_file.readAt(dataOffset + done, buffer.data(), part))
            return false;
        m_overview.append(buffer.data(), part);
        announceGrowth();
        done += part;
    }
    return true;
}

bool OverviewBuilder::countInParallel(uint64_t dataOffset, uint64_t dataBytes, uint64_t samples)
{
    const int n = m_overview.slotCount();
    const uint64_t bucket = m_overview.bucket();
    // Bytes per bucket: bucket steps × n values × 1.5 bytes. For example, bucket 64 and n=4 give
    // 384.
    const uint64_t bucketBytes = bucket * uint64_t(n) * 3 / 2; // buckets are an even step count
    // Whole buckets that fit in 2 MiB, at least one. With 384-byte buckets that is 5461 buckets,
    // 349504 steps.
    const uint64_t stretchSteps = std::max<uint64_t>(1, kStretchBytes / bucketBytes) * bucket;
    const uint64_t stretches = (samples + stretchSteps - 1) / stretchSteps;
    const int fd = m_file.fd();

    std::atomic<uint64_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::map<uint64_t, std::vector<BucketCounts>> waiting; // counted, not yet handed over
    uint64_t handed = 0;
    auto work = [&] {
        std::vector<uint8_t> bytes;
        while (!m_cancel && !failed) {
            // The atomic increment hands each stretch to exactly one worker, in rising order.
            const uint64_t stretch = next++;
            if (stretch >= stretches)
                return;
            const uint64_t first = stretch * stretchSteps;
            // The last stretch may be shorter.
            const uint64_t steps = std::min(stretchSteps, samples - first);
            const uint64_t from = first * uint64_t(n) * 3 / 2;
            // The two extra bytes can reach past the stream's end, so the read is clipped to
            // dataBytes.
            const size_t size = size_t(std::min(bytesForSteps(n, steps), dataBytes - from));
            std::vector<BucketCounts> counts;
            // An allocation failure marks the build failed instead of letting the exception leave
            // the thread.
            try {
                bytes.resize(size);
                counts.reserve(size_t((steps + bucket - 1) / bucket));
            } catch (...) {
                failed = true;
                return;
            }
            if (!readFully(fd, dataOffset + from, bytes.data(), size)) {
                failed = true;
                return;
            }
            countStreamBuckets(bytes.data(), size, n, steps, uint32_t(bucket), counts);
            // Hand over in stream order; a stretch counted early waits for those before it.
            std::lock_guard guard(lock);
            waiting.emplace(stretch, std::move(counts));
            // Appends the run of consecutive stretches that starts at handed; a gap leaves later
            // ones in the map.
            for (auto it = waiting.begin(); it != waiting.end() && it->first == handed;
                 it = waiting.erase(it), ++handed) {
                m_overview.appendBuckets(it->second);
                announceGrowth();
            }
        }
    };
    std::vector<std::thread> helpers;
    // hardware_concurrency() may return 0, hence the lower bound of 1.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 1; i < cores; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (...) {
            break; // fewer helpers, same result
        }
    }
    // The calling thread works too, so the build proceeds even when no helper could be started.
    work();
    for (std::thread& t : helpers)
        t.join();
    // handed == stretches proves every stretch reached the overview; a cancel leaves it short.
    return !failed && handed == stretches;
}

} // namespace rizud
