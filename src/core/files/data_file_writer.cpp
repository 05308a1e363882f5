#include "files/data_file_writer.h"

#include "base/atomic_file.h"
#include "files/export_messages.h"
#include "files/overview_cache.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

namespace rizud {

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    if (sameFileOnDisk(a, b))
        return true;
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1);
    const auto cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 ? ca == cb : a == b;
}

bool isFrameSource(TDataSource s)
{
    return s == dsFrameSwap || s == dsFrameFile;
}
bool isStreamSource(TDataSource s)
{
    return s == dsRecSwap || s == dsRecFile;
}
bool isFileSource(TDataSource s)
{
    return s == dsFrameFile || s == dsRecFile;
}
bool isSwapSource(TDataSource s)
{
    return s == dsFrameSwap || s == dsRecSwap;
}

int64_t evenDown(int64_t v)
{
    return v - (v & 1);
}

// The written file: every write goes through here and counts its bytes.
class ChunkWriter {
public:
    ChunkWriter(AtomicFile& file, const std::string& name, std::string& error)
        : m_file(file), m_name(name), m_error(error)
    {
    }

    uint64_t position() const { return m_pos; }

    bool write(const void* data, size_t n)
    {
        if (!m_file.writeAt(m_pos, data, n)) {
            // A file-size limit or a full disk ends here.
            m_error = msg::cannotWrite(m_name);
            return false;
        }
        m_pos += n;
        return true;
    }

    bool chunkHeader(uint16_t id, uint64_t size)
    {
        const TFileChunkHeader h{id, 0, uint32_t(size)};
        return write(&h, sizeof h);
    }

    bool chunk(uint16_t id, const void* payload, size_t size)
    {
        return chunkHeader(id, size) && write(payload, size);
    }

    // Copies bytes from a source file in blocks of at most 1 MiB, with progress above 4 MiB.
    bool copyFrom(FileHandle& source, uint64_t offset, uint64_t bytes, SaveProgress* progress)
    {
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyBlock]);
        if (!buffer) {
            m_error = msg::cannotCreateKernelObject(uint32_t(ENOMEM));
            return false;
        }
        using Clock = std::chrono::steady_clock;
        auto lastUpdate = Clock::now();
        const bool show = progress != nullptr && bytes > kProgressThreshold;
        if (show)
            progress->begin(bytes);
        uint64_t done = 0;
        bool ok = true;
        while (done < bytes) {
            const size_t block = size_t(std::min<uint64_t>(kCopyBlock, bytes - done));
            if (!source.readAt(offset + done, buffer.get(), block)) {
                m_error = msg::cannotAccessData(uint32_t(source.lastError()));
                ok = false;
                break;
            }
            if (!write(buffer.get(), block)) {
                ok = false;
                break;
            }
            done += block;
            // The last block is reported too: a Cancel pressed meanwhile still counts.
            if (show &&
                (done == bytes || Clock::now() - lastUpdate >= std::chrono::milliseconds(50))) {
                lastUpdate = Clock::now();
                if (!progress->update(done)) {
                    m_error.clear(); // cancelled by the user: a failure without a message
                    ok = false;
                    break;
                }
            }
        }
        if (show)
            progress->end();
        return ok;
    }

private:
    AtomicFile& m_file;
    const std::string& m_name;
    std::string& m_error;
    uint64_t m_pos = 0;
};

struct PartBounds {
    int64_t first = 0;
    int64_t count = 0;
};

// First and last sample of a part, each rounded and lowered to an even number.
bool partBounds(const DataFileWriteRequest& r, int64_t total, PartBounds& part)
{
    double f1 = 0, f2 = 0;
    if (r.selection == SelectionMode::Selection) {
        const double span = r.view.RangeMax - r.view.RangeMin;
        if (span > 0) {
            f1 = (r.selStart - r.view.RangeMin) / span;
            f2 = (r.selEnd - r.view.RangeMin) / span;
        }
    } else {
        f1 = r.view.ViewPos;
        f2 = r.view.ViewPos + r.view.ViewWidth;
    }
    const auto toSample = [total](double f) {
        if (!std::isfinite(f))
            return int64_t(0);
        // Bounds outside the recording are held to it so no byte outside it is copied.
        const double v = std::clamp(std::nearbyint(f * double(total)), 0.0, double(total));
        return evenDown(int64_t(v));
    };
    const int64_t first = toSample(f1);
    const int64_t last = toSample(f2);
    if (first >= last)
        return false;
    part.first = first;
    part.count = last - first;
    return true;
}

void applyPartToView(TFileViewHeader& v, const DataFileWriteRequest& r, int64_t count, double rate,
                     bool stream)
{
    // Copies first: the record is packed, and std::min takes references.
    const double rangeMax = double(count - 1) / rate;
    const double span = v.RangeSpan;
    const double window = double(v.RecordLength);
    v.RangeMin = 0;
    v.ViewPos = 0;
    v.RangeMax = rangeMax;
    if (stream) {
        v.RangeSpan = std::min(rangeMax, span);
        v.ViewWidth = std::min((window - 1) / double(count - 1), 1.0);
    } else {
        v.ViewWidth = 1.0;
    }
    v.ZoomStep = r.lastZoomStep;
    v.Duration = double(count) / rate / 86400;
}

// Signature, view header, channel table and ruler: the same for every mode.
bool writeHeadChunks(ChunkWriter& out, DataFileMode mode, const TFileViewHeader& view,
                     const DataFileWriteRequest& request, const uint8_t (&enabled)[kAnalogChannels])
{
    if (!out.write(kDataFileSignature, sizeof kDataFileSignature))
        return false;
    if (!out.chunk(uint16_t(mode), &view, sizeof view))
        return false;

    const auto list = recordedChannels(enabled, mode == DataFileMode::Stream);
    TFileChannelHead head{};
    head.Count = uint8_t(list.size());
    head.ActiveTab = request.activeTab;
    std::copy(std::begin(request.channelOn), std::end(request.channelOn), head.ChannelOn);
    if (!out.chunkHeader(chunk::kChannels,
                         sizeof head + list.size() * sizeof(TFileChannelRecord)) ||
        !out.write(&head, sizeof head))
        return false;
    for (uint8_t ch : list) {
        TFileChannelRecord rec = request.channels[ch];
        rec.Channel = ch;
        if (!out.write(&rec, sizeof rec))
            return false;
    }
    return out.chunk(chunk::kRuler, &request.ruler, sizeof request.ruler);
}

// Mode 1: the frame setup and the frame's samples, or the part of them selected.
bool writeOscChunks(ChunkWriter& out, const DataFileWriteRequest& request,
                    TAdcFrameSetup frameSetup, const PartBounds* part, uint64_t& dataOffset)
{
    uint64_t offset = 0;
    uint64_t bytes = request.frameSamples ? request.frameSampleBytes : 0;
    if (part) {
        const uint64_t step = 2u * frameSetup.SlotCount;
        frameSetup.Length = uint32_t(part->count);
        offset = std::min<uint64_t>(step * uint64_t(part->first), bytes);
        bytes = std::min<uint64_t>(step * uint64_t(part->count), bytes - offset);
    }
    if (!out.chunk(chunk::kFrameSetup, &frameSetup, sizeof frameSetup) ||
        !out.chunkHeader(chunk::kFrameSamples, bytes))
        return false;
    dataOffset = out.position();
    return bytes == 0 || out.write(request.frameSamples + offset, size_t(bytes));
}

// Mode 2: the frame index, then the header of the frame store that follows it.
bool writeFrameIndexChunks(ChunkWriter& out, const FrameIndex& index, uint64_t& bytes)
{
    std::vector<uint32_t> payload{index.CurrentFrame, index.frameCount()};
    payload.insert(payload.end(), index.entries.begin(), index.entries.end());
    if (!out.chunk(chunk::kFrameIndex, payload.data(), payload.size() * 4))
        return false;
    bytes = index.storeBytes();
    return out.chunkHeader(chunk::kFrames, bytes);
}

// Mode 3: the stream setup (cut to the part), then the header of the stream that follows it.
// offset and bytes receive the stretch of the stored stream to copy.
bool writeStreamSetupChunks(ChunkWriter& out, TAdcStreamSetup streamSetup, const PartBounds* part,
                            uint64_t& offset, uint64_t& bytes)
{
    offset = 0;
    bytes = streamSetup.StreamBytes;
    if (part) {
        const double perSample = streamSetup.ChannelCount * 1.5;
        offset = uint64_t(std::nearbyint(perSample * double(part->first)));
        offset = std::min<uint64_t>(offset, bytes);
        bytes = std::min<uint64_t>(uint64_t(std::nearbyint(perSample * double(part->count))) + 2,
                                   bytes - offset);
        streamSetup.StreamBytes = uint32_t(bytes);
        streamSetup.SampleCount = uint32_t(part->count);
    }
    return out.chunk(chunk::kStreamSetup, &streamSetup, sizeof streamSetup) &&
           out.chunkHeader(chunk::kStream, bytes);
}

// Modes 2 and 3: the index or setup chunks, then the data copied from the swap file or the
// open data file.
bool writeRecordingChunks(ChunkWriter& out, const DataFileWriteRequest& request,
                          RecordingState& state, DataFileMode mode, const PartBounds* part,
                          uint64_t& dataOffset, std::string& error)
{
    FileHandle swap;
    FileHandle* from = &state.openFile;
    uint64_t base = state.dataOffset;
    if (isSwapSource(state.source)) {
        swap = FileHandle::openRead(state.swapFileName);
        if (!swap.isOpen()) {
            error = msg::cannotAccessData(uint32_t(swap.lastError()));
            return false;
        }
        from = &swap;
        base = 0;
    }
    uint64_t offset = 0;
    uint64_t bytes = 0;
    const bool chunksOk =
        mode == DataFileMode::Frames
            ? writeFrameIndexChunks(out, request.frameIndex, bytes)
            : writeStreamSetupChunks(out, request.streamSetup, part, offset, bytes);
    if (!chunksOk)
        return false;
    dataOffset = out.position();
    return out.copyFrom(*from, base + offset, bytes, request.progress);
}

} // namespace

std::vector<uint8_t> recordedChannels(const uint8_t (&enabled)[kAnalogChannels], bool withLogic)
{
    std::vector<uint8_t> list;
    for (uint8_t ch = 0; ch < 8; ++ch)
        if (enabled[ch])
            list.push_back(ch);
    if (withLogic)
        list.push_back(8);
    return list;
}

bool WriteDataFile(const DataFileWriteRequest& request, RecordingState& state, std::string& error,
                   const SavedFileOps& ops)
{
    error.clear();
    const TDataSource source = state.source;
    const std::string& target = request.fileName;
    const bool isPart = request.selection != SelectionMode::Whole;

    if (source == dsNone) {
        error = msg::noDataToSave();
        return false;
    }
    // Writing over the file that is being read would destroy the recording.
    if (isSwapSource(source) && sameFile(target, state.swapFileName)) {
        error = msg::cannotWriteTempFile(target);
        return false;
    }
    if (isPart && source != dsOscMemory && sameFile(target, state.openFileName)) {
        error = msg::cannotWriteSelectionIntoOpenFile(target);
        return false;
    }

    DataFileMode mode = DataFileMode::Osc;
    if (isFrameSource(source) && !isPart)
        mode = DataFileMode::Frames;
    else if (isStreamSource(source))
        mode = DataFileMode::Stream;

    TFileViewHeader view = request.view;
    TAdcFrameSetup frameSetup = request.frameSetup;
    TAdcStreamSetup streamSetup = request.streamSetup;
    PartBounds part;
    if (isPart) {
        const bool stream = mode == DataFileMode::Stream;
        const double rate = stream ? streamSetup.Rate : frameSetup.Rate;
        const int64_t total = stream ? streamSetup.SampleCount : frameSetup.Length;
        if (!(rate > 0) || !partBounds(request, total, part)) {
            error = msg::selectionTooSmall();
            return false;
        }
        applyPartToView(view, request, part.count, rate, stream);
    }

    // The old file, the open recording among them, stays whole until the new one is complete.
    AtomicFile file;
    if (!file.open(target)) {
        error = msg::cannotCreate(target);
        return false;
    }
    ChunkWriter out(file, target, error);
    uint64_t dataOffset = 0;
    const PartBounds* partOrNull = isPart ? &part : nullptr;
    const bool stream = mode == DataFileMode::Stream;
    bool ok = writeHeadChunks(out, mode, view, request,
                              stream ? streamSetup.Enabled : frameSetup.Enabled);
    if (ok && mode == DataFileMode::Osc)
        ok = writeOscChunks(out, request, frameSetup, partOrNull, dataOffset);
    else if (ok)
        ok = writeRecordingChunks(out, request, state, mode, partOrNull, dataOffset, error);
    if (!ok)
        return false; // the unfinished file goes with its writer
    if (isPart || mode == DataFileMode::Osc) {
        if (!file.commit()) {
            error = msg::cannotWrite(target);
            return false;
        }
        return true;
    }
    // A whole frame or stream recording: the new file becomes the open data file.
    if (!switchToSavedFile(state, file, {target, mode, dataOffset}, error, ops))
        return false;
    // Keyed by the file in place (after the rename), as an open looks it up.
    const StreamOverview* overview = request.streamOverview;
    if (stream && overview && overview->finished() &&
        overview->readySamples() == streamSetup.SampleCount) {
        OverviewKey key;
        if (overviewKeyOf(state.openFile.fd(), streamSetup, dataOffset, streamSetup.StreamBytes,
                          key))
            saveOverview(overviewCachePath(target), key, *overview, target);
    }
    return true;
}

} // namespace rizud
