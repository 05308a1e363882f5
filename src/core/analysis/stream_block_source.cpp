/*
 * Adapts a recorder stream to the analysis' block source. The constructor keeps the stream
 * description, setAvailableBytes updates the byte count while a recording grows, availableSamples
 * turns that count into samples, and read decodes one block of up to two channels through
 * ReadStreamBlock. The block's pointers point into m_request's output vectors, which the next read
 * reuses.
 */
#include "analysis/stream_block_source.h"

#include <algorithm>
#include <limits>

namespace rizud {

StreamBlockSource::StreamBlockSource(const TStreamReadRequest& request)
{
    // The output vectors are not copied: only the description of the stream matters.
    m_request.Setup = request.Setup;
    m_request.SourceKind = request.SourceKind;
    m_request.FileHandle = request.FileHandle;
    m_request.DataOffset = request.DataOffset;
    m_request.FileBytes = request.FileBytes;
    m_request.Memory = request.Memory;
    m_request.RingSize = request.RingSize;
    m_request.MemoryBytes = request.MemoryBytes;
    m_request.TotalSamples = request.TotalSamples;
    m_request.Waiter = request.Waiter;
    std::copy(std::begin(request.Scale), std::end(request.Scale), m_request.Scale);
    std::copy(std::begin(request.Shift), std::end(request.Shift), m_request.Shift);
    m_request.SelectMode = 0;
    // The decoder grows the outputs once and reuses them for every block.
    m_request.Allocate = false;
}

// Only the byte count for the active source kind, ring or file, is changed.
void StreamBlockSource::setAvailableBytes(uint32_t bytes)
{
    if (m_request.SourceKind == StreamSource::Ring)
        m_request.MemoryBytes = bytes;
    else
        m_request.FileBytes = bytes;
}

uint64_t StreamBlockSource::availableSamples()
{
    if (!m_request.Setup)
        return 0;
    // A nonzero TotalSamples is used as it is, ahead of any byte count.
    if (m_request.TotalSamples)
        return m_request.TotalSamples;
    const uint32_t bytes =
        m_request.SourceKind == StreamSource::Ring ? m_request.MemoryBytes : m_request.FileBytes;
    return SamplesForBytes(*m_request.Setup, bytes);
}

bool StreamBlockSource::read(const SecReadRequest& request, SecBlock& block)
{
    // First and Last are int32, so a request past that range fails. Example: first=2147483000 with
    // count=1000 is refused.
    if (!m_request.Setup || request.count == 0 ||
        request.first + request.count > std::numeric_limits<int32_t>::max())
        return false;
    TStreamReadRequest& r = m_request;
    r.First = static_cast<int32_t>(request.first);
    r.Last = static_cast<int32_t>(request.first + request.count);
    // Inversion flags are cleared for each block so that those of an earlier request do not carry
    // over.
    std::fill(std::begin(r.Invert), std::end(r.Invert), false);
    int slots[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        const int ch = request.channels[k];
        if (ch < 0)
            continue;
        // A channel missing from the stream cannot be analysed.
        if (ch > 7 || !r.Setup->Enabled[ch])
            return false;
        slots[k] = StreamChannelSlot(ch, r);
        if (request.invert[k])
            r.Invert[slots[k]] = true;
    }
    // A block shorter than requested counts as a failure.
    if (!ReadStreamBlock(r) || r.OutCount != static_cast<int32_t>(request.count))
        return false;
    for (int k = 0; k < 2; ++k) {
        // An unused channel (negative number) gets nullptr; the others point at their channel's
        // offset in the shared output.
        block.values[k] = request.channels[k] < 0
                              ? nullptr
                              : r.OutValues.data() + StreamChannelOffset(request.channels[k], r);
    }
    block.logic = r.OutLogic.data();
    return true;
}

} // namespace rizud
