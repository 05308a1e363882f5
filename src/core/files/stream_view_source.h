#pragma once
// Where a recorder view reads its stream: the live recording (the growing swap file and the
// overview the recorder builds while it spools) or a finished file (its overview built in the
// background or taken from the cache).

#include "acquisition/stream_decode.h"
#include "acquisition/stream_overview.h"
#include "base/file_handle.h"
#include "files/overview_builder.h"

#include <cstdint>
#include <string>

namespace rizud {

class Recorder;

class StreamViewSource {
public:
    virtual ~StreamViewSource() = default;
    virtual const TAdcStreamSetup& setup() const = 0;
    // Samples per channel that may be shown now.
    virtual uint64_t availableSamples() const = 0;
    virtual const StreamOverview& overview() const = 0;
    // The overview will not grow any more (finished, or its build ended).
    virtual bool overviewSettled() const = 0;
    // A live stream grows at its end; its overview lags only by a short tail.
    virtual bool live() const = 0;
    // Fills the request's source fields for the stream as it is now, for the samples its
    // selection (set before) picks.
    virtual void prepareRequest(TStreamReadRequest& request) const = 0;
    // grew runs on ui's thread whenever the overview grew in the background, and when it
    // settles; a live stream's growth comes with the recorder's own draw reports instead.
    virtual void setGrewHandler(UiDispatcher /*ui*/, UiTask /*grew*/) {}
};

// The recording in progress (or just ended) of a recorder: decodes of kind 2 on its swap file.
class LiveStreamSource final : public StreamViewSource {
public:
    explicit LiveStreamSource(Recorder& recorder) : m_recorder(recorder) {}
    const TAdcStreamSetup& setup() const override;
    uint64_t availableSamples() const override;
    const StreamOverview& overview() const override;
    bool overviewSettled() const override;
    bool live() const override;
    void prepareRequest(TStreamReadRequest& request) const override;

private:
    Recorder& m_recorder;
};

// The stream of a finished file: decodes of kind 0 on its own read handle.
class FileStreamSource final : public StreamViewSource {
public:
    // The stream of dataBytes bytes at dataOffset of the file at path, recorded with setup.
    // The overview comes from cachePath when it still matches the file, else it is built in
    // the background (and cached there; "" keeps no cache). False when the file cannot be read.
    bool open(const std::string& path, const TAdcStreamSetup& setup, uint64_t dataOffset,
              uint64_t dataBytes, const std::string& cachePath);

    const TAdcStreamSetup& setup() const override { return m_setup; }
    uint64_t availableSamples() const override { return m_setup.SampleCount; }
    const StreamOverview& overview() const override { return m_builder.overview(); }
    bool overviewSettled() const override { return m_builder.done(); }
    bool live() const override { return false; }
    void prepareRequest(TStreamReadRequest& request) const override;
    void setGrewHandler(UiDispatcher ui, UiTask grew) override
    {
        m_builder.setGrewHandler(std::move(ui), std::move(grew));
    }
    const OverviewBuilder& builder() const { return m_builder; }
    OverviewBuilder& builder() { return m_builder; }

private:
    TAdcStreamSetup m_setup{};
    FileHandle m_file;
    uint64_t m_dataOffset = 0;
    uint64_t m_dataBytes = 0;
    OverviewBuilder m_builder;
};

} // namespace rizud
