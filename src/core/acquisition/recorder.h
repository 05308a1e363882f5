#pragma once
// The recorder: a reader thread moves the instrument's stream into the shared-memory ring, a
// writer thread searches it for the trigger and spools from the pre-trigger point into the
// swap file, and a draw thread paces redraws. The ending runs on the interface thread.

#include "acquisition/acquisition_link.h"
#include "acquisition/recorder_errors.h"
#include "acquisition/recorder_state.h"
#include "acquisition/ring_pressure.h"
#include "acquisition/shared_ring.h"
#include "acquisition/stream_decode.h"
#include "acquisition/stream_overview.h"
#include "acquisition/swap_file.h"
#include "base/ui_dispatcher.h"
#include "device/config_cache.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rizud {

// Runs on the interface thread when a recording has ended; None when it ended well.
using RecorderDoneHandler = std::function<void(RecorderStartError)>;
using RecorderDrawHandler = std::function<void(uint64_t availableBytes, uint32_t samples)>;

class Recorder : public StreamDataWaiter {
public:
    // ringSize 0 takes SharedRing::defaultSize(); it must be a power of two.
    Recorder(AcquisitionLink& link, UiDispatcher ui, std::string ringName = defaultRingName(),
             size_t ringSize = 0);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The setup to record with; completed by the command builder at start, and given its
    // StreamBytes and SampleCount at the end.
    TAdcStreamSetup& workingSetup() { return m_setup; }

    // None when started. A start while a recording runs leaves that recording alone.
    RecorderStartError StartRecorder(const std::string& swapPath, bool compare,
                                     RecorderDoneHandler done, RecorderDrawHandler draw);
    // Asks the draw thread to end; the ending (on the interface thread) stops the others.
    void StopRecorder();
    // The draw handler calls this once it has drawn.
    void allowNextRedraw() { m_drawState.allowed = true; }

    // From a successful start until the completion handler has run.
    bool active() const { return m_active; }
    RecorderStartError startError() const { return m_startError; }
    // The link status of the reader's failed transfer (0 = none).
    int readerError() const { return m_readerState.error; }
    RecorderStartError writerError() const { return m_writerState.error; }
    // The user's text for the start error (empty when there is none).
    std::string startErrorText() const;
    uint64_t received() const { return m_readerState.received; }
    uint64_t written() const { return m_writerState.written; }
    // How far the writer fell behind (so far, or in the recording that ended).
    RingPressure ringPressure() const;
    // Limits the writer to this many bytes per second (0: no limit), standing in for a slow
    // disk in tests and benchmarks. Set before the start.
    void setWriterThrottle(double bytesPerSecond) { m_writerThrottle = bytesPerSecond; }
    // The writer feeds every spooled block to the overview (on by default; off only to
    // measure what the feeding costs). Set before the start.
    void setOverviewFeed(bool on) { m_feedOverview = on; }
    // The recording's min/max overview, growing while it records and complete once the
    // completion handler runs. Readable from any thread.
    const StreamOverview& overview() const { return m_overview; }
    bool triggerTaken() const { return m_readerState.triggerTaken; }
    // The writer has found the trigger (taken by the reader or not yet).
    bool triggerFired() const { return m_writerState.triggerFound || m_readerState.triggerTaken; }
    uint64_t triggerOffset() const { return m_writerState.triggerOffset; }
    uint64_t availableBytes() const { return m_availableBytes; }
    uint32_t availableSamples() const { return m_availableSamples; }

    const SharedRing& ring() const { return m_ring; }
    // Swap file opened for reading by decoders (valid until the next start or
    // releaseSwapFile()).
    int swapReadHandle() const { return m_swapRead.fd(); }
    // Closes both handles on the swap file once its recording is read from elsewhere (saved
    // and deleted), so a deleted multi-gigabyte file does not hold its disk space until the
    // next start. Does nothing while a recording runs.
    void releaseSwapFile();
    const std::string& swapPath() const { return m_swapPath; }

    // Fills the source of a request for the recording as it is now, for the samples its
    // selection picks (set before): while it records, the newest bytes come from the ring
    // (kind 1), older ones from the growing swap file (kind 2); afterwards from the file.
    void fillSwapRequest(TStreamReadRequest& request) const;
    // Data request of decoders of the growing swap file.
    bool waitForBytes(uint64_t bytes) override;

private:
    void readerBody();
    void writerBody();
    void drawBody(Liveness::Token alive);
    void finishOnUi();
    void stopWorkers();
    void joinAll();
    bool writeBlock(size_t size);
    void takeTrigger();
    bool throttled(uint64_t blockBytes);
    class RingWaitClock;

    AcquisitionLink& m_link;
    UiDispatcher m_ui;
    SharedRing m_ring;
    size_t m_ringSize;
    Liveness m_alive;

    TAdcStreamSetup m_setup{};
    TAdcStreamSetup m_writerSetup{};
    std::vector<uint8_t> m_command;
    ConfigCache m_cacheAtStart;
    ConfigCache m_cacheSent;
    uint32_t m_transfer = 256;
    size_t m_writerBlock = 0;
    bool m_needTrigger = false;

    StreamOverview m_overview;
    bool m_feedOverview = true;

    SwapFile m_swapWrite;
    SwapFile m_swapRead;
    std::string m_swapPath;
    RecorderDoneHandler m_done;
    RecorderDrawHandler m_draw;

    RecorderReaderState m_readerState;
    RecorderWriterState m_writerState;
    RecorderDrawState m_drawState;
    // The ring's unspooled bytes: the reader adds, the writer takes away.
    std::atomic<int64_t> m_unwritten{0};
    std::atomic<double> m_writerThrottle{0};
    int64_t m_writerThrottleStart = -1; // writer thread only
    std::atomic<bool> m_active{false};

    RecorderStartError m_startError = RecorderStartError::None;
    uint64_t m_availableBytes = 0;
    uint32_t m_availableSamples = 0;

    std::thread m_reader;
    std::thread m_writer;
    std::thread m_drawer;
};

} // namespace rizud
