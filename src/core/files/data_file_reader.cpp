#include "files/data_file_reader.h"

#include "files/export_messages.h"

#include <cstring>
#include <functional>

namespace rizud {

namespace {

enum class ReadFail { None, CannotRead, Unsupported, NoRecordingData };

// Sequential reads over a source of known size; every read and skip checks the size first,
// so a damaged size never leads to a large allocation or a read past the end.
class ChunkReader {
public:
    using ReadAt = std::function<bool(uint64_t, void*, size_t)>;
    ChunkReader(ReadAt readAt, uint64_t size) : m_readAt(std::move(readAt)), m_size(size) {}

    uint64_t position() const { return m_pos; }
    uint64_t remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    bool read(void* buffer, uint64_t n)
    {
        if (n > remaining() || !m_readAt(m_pos, buffer, size_t(n)))
            return false;
        m_pos += n;
        return true;
    }

    bool skip(uint64_t n)
    {
        if (n > remaining())
            return false;
        m_pos += n;
        return true;
    }

private:
    ReadAt m_readAt;
    uint64_t m_size;
    uint64_t m_pos = 0;
};

// Bytes a stream of samples per channel occupies: 12-bit samples packed two to three bytes.
uint64_t packedStreamBytes(const TAdcStreamSetup& s)
{
    return 3 * ((uint64_t(s.ChannelCount) * s.SampleCount + 1) / 2);
}

// Reads a fixed record from a chunk of the given payload size; a longer payload's rest is
// skipped so later chunks stay in step.
template <typename T> bool readRecord(ChunkReader& in, T& record, uint32_t payload)
{
    if (!in.read(&record, sizeof record))
        return false;
    return payload <= sizeof record || in.skip(payload - sizeof record);
}

ReadFail readContent(ChunkReader& in, DataFileContent& c)
{
    c = DataFileContent{};
    char signature[8];
    if (!in.read(signature, sizeof signature))
        return ReadFail::CannotRead;
    if (std::memcmp(signature, kDataFileSignature, sizeof signature) != 0)
        return ReadFail::Unsupported;

    TFileChunkHeader h{};
    if (!in.read(&h, sizeof h))
        return ReadFail::CannotRead;
    if (h.Id < chunk::kViewOsc || h.Id > chunk::kViewStream)
        return ReadFail::Unsupported;
    c.mode = DataFileMode(h.Id);
    if (!readRecord(in, c.view, h.Size))
        return ReadFail::CannotRead;

    if (!in.read(&h, sizeof h))
        return ReadFail::CannotRead;
    if (h.Id != chunk::kChannels)
        return ReadFail::Unsupported;
    if (!in.read(&c.channelHead, sizeof c.channelHead))
        return ReadFail::CannotRead;
    const uint64_t tableBytes =
        sizeof(TFileChannelHead) + uint64_t(c.channelHead.Count) * sizeof(TFileChannelRecord);
    if (tableBytes > in.remaining() + sizeof(TFileChannelHead))
        return ReadFail::CannotRead;
    c.channels.resize(c.channelHead.Count);
    for (auto& record : c.channels)
        if (!in.read(&record, sizeof record))
            return ReadFail::CannotRead;
    if (h.Size > tableBytes && !in.skip(h.Size - tableBytes))
        return ReadFail::CannotRead;

    bool frameSetup = false, frameIndex = false, streamSetup = false;
    uint16_t dataChunk = 0;
    while (!in.atEnd() && dataChunk == 0) {
        if (!in.read(&h, sizeof h))
            return ReadFail::CannotRead;
        switch (h.Id) {
        case chunk::kFrameSetup:
            if (!readRecord(in, c.frameSetup, h.Size))
                return ReadFail::CannotRead;
            frameSetup = true;
            break;
        case chunk::kFrameIndex: {
            uint32_t head[2];
            if (h.Size < sizeof head || !in.read(head, sizeof head))
                return ReadFail::CannotRead;
            c.frameIndex.CurrentFrame = head[0];
            const uint64_t indexBytes = uint64_t(head[1]) * 4;
            // The count is checked against the file before anything is allocated.
            if (indexBytes > in.remaining() || indexBytes + sizeof head > h.Size)
                return ReadFail::CannotRead;
            c.frameIndex.entries.resize(head[1]);
            if (!in.read(c.frameIndex.entries.data(), indexBytes) ||
                !in.skip(h.Size - sizeof head - indexBytes))
                return ReadFail::CannotRead;
            frameIndex = true;
            break;
        }
        case chunk::kStreamSetup:
            if (!readRecord(in, c.streamSetup, h.Size))
                return ReadFail::CannotRead;
            streamSetup = true;
            break;
        case chunk::kFrameSamples:
            if (h.Size > kMaxFrameChunkBytes || h.Size > in.remaining())
                return ReadFail::CannotRead;
            c.frameSamples.resize(h.Size);
            if (!in.read(c.frameSamples.data(), h.Size))
                return ReadFail::CannotRead;
            dataChunk = h.Id;
            break;
        case chunk::kFrames:
        case chunk::kStream:
            c.dataOffset = in.position();
            c.dataBytes = h.Size;
            if (!in.skip(h.Size))
                return ReadFail::CannotRead;
            dataChunk = h.Id;
            break;
        case chunk::kRuler:
            if (!readRecord(in, c.ruler, h.Size))
                return ReadFail::CannotRead;
            c.hasRuler = true;
            break;
        default:
            if (!in.skip(h.Size))
                return ReadFail::CannotRead;
            break;
        }
    }

    // The data chunk must come with the setup of its own kind and match the file's mode, so
    // that nothing downstream decodes data with a setup that was never read.
    // Counts that promise more than the data chunk holds would decode bytes that are not there.
    if (dataChunk == chunk::kStream &&
        (c.streamSetup.StreamBytes > c.dataBytes ||
         packedStreamBytes(c.streamSetup) > c.streamSetup.StreamBytes))
        return ReadFail::CannotRead;

    const bool complete =
        (c.mode == DataFileMode::Osc && dataChunk == chunk::kFrameSamples && frameSetup) ||
        (c.mode == DataFileMode::Frames && dataChunk == chunk::kFrames && frameIndex) ||
        (c.mode == DataFileMode::Stream && dataChunk == chunk::kStream && streamSetup);
    return complete ? ReadFail::None : ReadFail::NoRecordingData;
}

std::string failText(ReadFail fail, const std::string& fileName)
{
    switch (fail) {
    case ReadFail::CannotRead:
        return msg::cannotRead(fileName);
    case ReadFail::Unsupported:
        return msg::unsupportedFormat(fileName);
    case ReadFail::NoRecordingData:
        return msg::cannotReadRecordingData();
    case ReadFail::None:
        break;
    }
    return {};
}

} // namespace

bool ReadDataFile(const std::string& fileName, DataFileContent& content, std::string& error,
                  FileHandle* keepOpen)
{
    error.clear();
    if (keepOpen)
        keepOpen->close();
    FileHandle file = FileHandle::openRead(fileName);
    if (!file.isOpen()) {
        error = msg::cannotOpen(fileName);
        return false;
    }
    const int64_t size = file.size();
    if (size < 0) {
        error = msg::cannotOpen(fileName);
        return false;
    }
    ChunkReader in(
        [&file](uint64_t offset, void* buffer, size_t n) { return file.readAt(offset, buffer, n); },
        uint64_t(size));
    const ReadFail fail = readContent(in, content);
    if (fail != ReadFail::None) {
        error = failText(fail, fileName);
        return false;
    }
    if (keepOpen && content.mode != DataFileMode::Osc)
        *keepOpen = std::move(file);
    return true;
}

bool ReadDataFileBytes(const uint8_t* data, size_t size, DataFileContent& content,
                       std::string& error)
{
    error.clear();
    ChunkReader in(
        [data](uint64_t offset, void* buffer, size_t n) {
            std::memcpy(buffer, data + offset, n);
            return true;
        },
        size);
    const ReadFail fail = readContent(in, content);
    error = failText(fail, "");
    return fail == ReadFail::None;
}

} // namespace rizud
