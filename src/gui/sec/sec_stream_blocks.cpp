/*
 * Wraps the shown stream in a StreamBlockSource built from a read request with the channel
 * conversions applied. refresh rebuilds that source so a growing stream's new samples become
 * readable. read counts each block request before passing it on.
 */
#include "sec/sec_stream_blocks.h"

#include "files/stream_view_source.h"

namespace rizud {

SecStreamBlocks::SecStreamBlocks(const StreamViewSource& source,
                                 const ChannelConversions& conversions)
    : m_source(source), m_conversions(conversions)
{
    refresh();
}

void SecStreamBlocks::refresh()
{
    TStreamReadRequest request;
    m_source.prepareRequest(request);
    applyConversions(request, m_conversions);
    // The previous block source is replaced whole.
    m_blocks = std::make_unique<StreamBlockSource>(request);
}

uint64_t SecStreamBlocks::availableSamples()
{
    return m_blocks->availableSamples();
}

bool SecStreamBlocks::read(const SecReadRequest& request, SecBlock& block)
{
    ++m_reads;
    return m_blocks->read(request, block);
}

} // namespace rizud
