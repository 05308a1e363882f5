#pragma once
// The analysis' sample source over a recorder stream read through ReadStreamBlock.

#include "acquisition/stream_decode.h"
#include "analysis/block_source.h"

namespace rizud {

class StreamBlockSource : public SecBlockSource {
public:
    // request carries Setup, SourceKind, FileHandle/Memory, DataOffset, FileBytes and the
    // per-channel Scale and Shift; the rest is filled per block.
    explicit StreamBlockSource(const TStreamReadRequest& request);

    uint64_t availableSamples() override;
    bool read(const SecReadRequest& request, SecBlock& block) override;
    // Called before each read while a recording grows (swap file or ring byte counts).
    void setAvailableBytes(uint32_t bytes);

private:
    TStreamReadRequest m_request;
};

} // namespace rizud
