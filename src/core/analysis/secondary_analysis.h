#pragma once
// One ignition-analysis run over a recording: start, feed blocks, stop.

#include "analysis/block_source.h"
#include "analysis/result_list.h"
#include "analysis/sec_run.h"

#include <chrono>
#include <functional>
#include <memory>

namespace rizud {

struct SecRunSetup {
    SecSnapshot snap;
    SecSettings settings;
    double sampleRate = 0.0;
    uint64_t totalSamples = 0; // offline: the recording's length
    // Absolute sample the run begins at: an online run started during a recording leaves
    // what came before unanalysed.
    uint64_t firstSample = 0;
    int negativePrefix = 0; // decimal prefix of the negative input's sensor
    bool online = false;
    size_t bufferSamples = kDefaultBufferSamples; // reserved per buffer

    static constexpr size_t kDefaultBufferSamples = 10485760; // 80 MiB of doubles
};

class SecondaryAnalysis {
public:
    static constexpr uint64_t kOfflineBlock = 131072;
    static constexpr uint64_t kProgressThreshold = 1000000;

    SecondaryAnalysis();
    ~SecondaryAnalysis();

    // Reserves the buffers; on failure adds the start-failure line and returns false.
    bool start(const SecRunSetup& setup, ResultList& list);
    // Reads from the last end up to the source's end (at most maxSamples), processes and
    // releases. False when the run is aborted (the failure line is added).
    bool feed(SecBlockSource& source, ResultList& list, uint64_t maxSamples = UINT64_MAX);
    // The whole recording in blocks; progress is asked above 1,000,000 samples and may stop
    // the loop. A source that stops supplying before the recording's total aborts the run.
    // Returns false when aborted.
    bool runOffline(SecBlockSource& source, ResultList& list,
                    const std::function<bool(double)>& progress = {},
                    std::chrono::milliseconds progressStep = std::chrono::milliseconds(50));
    void stop();

    bool running() const { return m_running; }
    bool aborted() const { return m_prm->aborted; }
    const TSecondaryCalcPrm& prm() const { return *m_prm; }
    TSecondaryCalcPrm& prm() { return *m_prm; }
    uint64_t samplesRead() const { return m_prm->base + m_prm->end; }

private:
    enum class ReadResult { Ok, SourceFailed, BufferFailed };
    ReadResult readBlock(SecBlockSource& source, uint64_t count);
    bool abort(ResultList& list, const char* reason);
    // After the last block of an offline run: completes what the data at hand allow.
    void finish();
    void processBlock();
    void releaseBlock();
    bool makeRoom(uint64_t count);

    std::unique_ptr<TSecondaryCalcPrm> m_prm;
    SecBlock m_block;
    bool m_running = false;
};

} // namespace rizud
