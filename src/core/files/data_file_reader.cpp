#include "files/data_file_reader.h"

#include "acquisition/stream_decode.h"
#include "files/export_messages.h"

#include <algorithm>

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

    uint64_t size() const { return m_size; }
    // The end a read or skip past the end of the source asked for (0: none did).
    uint64_t shortOf() const { return m_shortOf; }
    bool ioFailed() const { return m_ioFailed; }

    bool read(void* buffer, uint64_t n)
    {
        if (!fits(n))
            return false;
        if (!m_readAt(m_pos, buffer, size_t(n))) {
            m_ioFailed = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    // Whether n more bytes are there, noting the cut when they are not.
    bool fitsAhead(uint64_t n) { return fits(n); }

    bool skip(uint64_t n)
    {
        if (!fits(n))
            return false;
        m_pos += n;
        return true;
    }

private:
    bool fits(uint64_t n)
    {
        if (n <= remaining())
            return true;
        m_shortOf = std::max(m_shortOf, m_pos + n);
        return false;
    }

    ReadAt m_readAt;
    uint64_t m_size;
    uint64_t m_pos = 0;
    uint64_t m_shortOf = 0;
    bool m_ioFailed = false;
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

// A stream cut inside its data chunk: the samples before the cut that every channel has
// whole, as the decoder counts them in a growing swap file, with the counts, the time range
// and the duration cut to them. False when none is left or the setup does not describe the
// chunk.
bool trimStream(DataFileContent& c, uint64_t available)
{
    TAdcStreamSetup& s = c.streamSetup;
    const uint32_t oldSamples = s.SampleCount;
    if (s.StreamBytes > c.dataBytes || packedStreamBytes(s) > s.StreamBytes)
        return false;
    const uint64_t bytes = std::min<uint64_t>(available, s.StreamBytes);
    const uint32_t samples = std::min(SamplesForBytes(s, bytes), oldSamples);
    if (samples == 0)
        return false;
    s.StreamBytes = uint32_t(bytes);
    s.SampleCount = samples;
    if (packedStreamBytes(s) > s.StreamBytes)
        return false;
    c.dataBytes = bytes;
    TFileViewHeader& v = c.view;
    if (oldSamples > 1) {
        const double kept = double(s.SampleCount - 1) / double(oldSamples - 1);
        v.RangeMax = v.RangeMin + (v.RangeMax - v.RangeMin) * kept;
    }
    if (oldSamples > 0)
        v.Duration *= double(s.SampleCount) / oldSamples;
    return true;
}

// A frame history cut inside its data chunk: the whole frames before the cut.
bool trimFrames(DataFileContent& c, uint64_t available)
{
    FrameIndex& index = c.frameIndex;
    if (index.storeBytes() > c.dataBytes)
        return false;
    size_t whole = 0;
    while (whole < index.entries.size() && index.entries[whole] <= available &&
           (whole == 0 || index.entries[whole] >= index.entries[whole - 1]))
        ++whole;
    if (whole == 0)
        return false;
    index.entries.resize(whole);
    index.CurrentFrame = std::clamp<uint32_t>(index.CurrentFrame, 1, uint32_t(whole));
    c.dataBytes = index.storeBytes();
    return true;
}

ReadFail readContent(ChunkReader& in, DataFileContent& c, bool takeReadablePart, bool& readablePart)
{
    readablePart = false;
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
    if (!in.fitsAhead(tableBytes - sizeof(TFileChannelHead)))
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
            // Checked before anything is allocated; a skip past the end notes the cut.
            if (h.Size > kMaxFrameChunkBytes || !in.fitsAhead(h.Size))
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
            dataChunk = h.Id;
            if (!in.skip(h.Size)) {
                // Cut inside the data: only its whole frames or steps may be offered.
                const uint64_t available = in.remaining();
                const bool stream = h.Id == chunk::kStream;
                DataFileContent part = c;
                readablePart = c.mode == (stream ? DataFileMode::Stream : DataFileMode::Frames) &&
                               (stream ? streamSetup && trimStream(part, available)
                                       : frameIndex && trimFrames(part, available));
                if (!readablePart || !takeReadablePart)
                    return ReadFail::CannotRead;
                c = std::move(part);
            }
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

ReadFailure failureOf(ReadFail fail, const ChunkReader& in, int ioError, bool readablePart)
{
    ReadFailure f;
    if (fail == ReadFail::None)
        return f;
    if (in.size() == 0) {
        f.cause = ReadCause::Empty;
    } else if (in.ioFailed()) {
        f.cause = ReadCause::IoError;
        f.error = ioError;
    } else if (fail == ReadFail::Unsupported) {
        f.cause = ReadCause::NotRecording;
    } else if (in.shortOf() > in.size()) {
        f.cause = ReadCause::CutShort;
        f.fileBytes = in.size();
        f.neededBytes = in.shortOf();
        f.readablePart = readablePart;
    } else {
        f.cause = fail == ReadFail::NoRecordingData ? ReadCause::NoData : ReadCause::Damaged;
    }
    return f;
}

bool readFile(const std::string& fileName, DataFileContent& content, std::string& error,
              FileHandle* keepOpen, ReadFailure* failure, bool takeReadablePart)
{
    error.clear();
    ReadFailure f;
    if (keepOpen)
        keepOpen->close();
    FileHandle file = FileHandle::openRead(fileName);
    const int64_t size = file.isOpen() ? file.size() : -1;
    if (size < 0) {
        f.cause = causeOfError(file.lastError());
        f.error = file.lastError();
        if (f.cause == ReadCause::None)
            f.cause = ReadCause::IoError;
        error = withReadCause(msg::cannotOpen(fileName), f);
        if (failure)
            *failure = f;
        return false;
    }
    ChunkReader in(
        [&file](uint64_t offset, void* buffer, size_t n) { return file.readAt(offset, buffer, n); },
        uint64_t(size));
    bool readablePart = false;
    const ReadFail fail = readContent(in, content, takeReadablePart, readablePart);
    f = failureOf(fail, in, file.lastError(), readablePart);
    if (failure)
        *failure = f;
    if (fail != ReadFail::None) {
        error = withReadCause(failText(fail, fileName), f);
        return false;
    }
    if (keepOpen && content.mode != DataFileMode::Osc)
        *keepOpen = std::move(file);
    return true;
}

} // namespace

bool ReadDataFile(const std::string& fileName, DataFileContent& content, std::string& error,
                  FileHandle* keepOpen, ReadFailure* failure)
{
    return readFile(fileName, content, error, keepOpen, failure, false);
}

bool ReadReadablePart(const std::string& fileName, DataFileContent& content, std::string& error,
                      FileHandle* keepOpen)
{
    return readFile(fileName, content, error, keepOpen, nullptr, true);
}

bool ReadDataFileBytes(const uint8_t* data, size_t size, DataFileContent& content,
                       std::string& error, ReadFailure* failure)
{
    error.clear();
    ChunkReader in(
        [data](uint64_t offset, void* buffer, size_t n) {
            std::memcpy(buffer, data + offset, n);
            return true;
        },
        size);
    bool readablePart = false;
    const ReadFail fail = readContent(in, content, false, readablePart);
    const ReadFailure f = failureOf(fail, in, 0, readablePart);
    if (failure)
        *failure = f;
    error = fail == ReadFail::None ? std::string() : withReadCause(failText(fail, ""), f);
    return fail == ReadFail::None;
}

} // namespace rizud
