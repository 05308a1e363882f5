#pragma once
// The analysis' samples from the stream the oscilloscope window shows (a finished file or the
// recording in progress), read through ReadStreamBlock in the channels' units.

#include "analysis/stream_block_source.h"
#include "catalogs/channel_conversion.h"

#include <memory>

namespace rizud {

class StreamViewSource;

class SecStreamBlocks : public SecBlockSource {
public:
    // source must outlive this object.
    SecStreamBlocks(const StreamViewSource& source, const ChannelConversions& conversions);

    // A growing stream: takes what has arrived since the last call.
    void refresh();
    uint64_t availableSamples() override;
    bool read(const SecReadRequest& request, SecBlock& block) override;
    // Blocks read so far (the window counts its rereads of a recording).
    uint64_t reads() const { return m_reads; }

private:
    const StreamViewSource& m_source;
    ChannelConversions m_conversions;
    std::unique_ptr<StreamBlockSource> m_blocks;
    uint64_t m_reads = 0;
};

} // namespace rizud
