/*
 * Implements the two stream sources: the live one forwards every query to its recorder, while the
 * file one answers from its own setup, read handle and overview builder. Both fill the source
 * fields of a read request.
 */
#include "files/stream_view_source.h"

#include "acquisition/recorder.h"

#include <algorithm>

namespace rizud {

const TAdcStreamSetup& LiveStreamSource::setup() const
{
    return m_recorder.workingSetup();
}

uint64_t LiveStreamSource::availableSamples() const
{
    return m_recorder.availableSamples();
}

const StreamOverview& LiveStreamSource::overview() const
{
    return m_recorder.overview();
}

bool LiveStreamSource::overviewSettled() const
{
    return m_recorder.overview().finished();
}

bool LiveStreamSource::live() const
{
    return m_recorder.active();
}

// The sample total is what the recorder has available at this call, so a request on a growing
// stream carries its length at that moment.
void LiveStreamSource::prepareRequest(TStreamReadRequest& request) const
{
    request.Setup = &setup();
    m_recorder.fillSwapRequest(request);
    request.TotalSamples = uint32_t(availableSamples());
}

bool FileStreamSource::open(const std::string& path, const TAdcStreamSetup& setup,
                            uint64_t dataOffset, uint64_t dataBytes, const std::string& cachePath)
{
    // A build still running for an earlier file is cancelled before the fields it was given are
    // replaced, and the byte count is clamped to the setup's stream size.
    m_builder.cancel();
    m_setup = setup;
    m_dataOffset = dataOffset;
    m_dataBytes = std::min<uint64_t>(dataBytes, setup.StreamBytes);
    m_file = FileHandle::openRead(path);
    if (!m_file.isOpen())
        return false;
    return m_builder.start(path, m_setup, m_dataOffset, m_dataBytes, cachePath);
}

void FileStreamSource::prepareRequest(TStreamReadRequest& request) const
{
    request.Setup = &m_setup;
    request.SourceKind = StreamSource::File;
    request.FileHandle = m_file.fd();
    request.DataOffset = uint32_t(m_dataOffset);
    request.FileBytes = uint32_t(m_dataBytes);
    request.TotalSamples = m_setup.SampleCount;
}

} // namespace rizud
