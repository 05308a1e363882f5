/*
 * Builds a RecordingSeries from an opened data file in one of three ways: the oscilloscope frame
 * kept in the content, a stored frame read through the frame index, or a slice of the recorder
 * stream decoded by ReadStreamBlock. Frames pass through frameSeries, which converts samples with
 * frameToSeries and aligns channels by their time shifts. Streams first get an outline of empty
 * series from streamSeriesOutline, whose x and y are then filled from the decoded block. Every
 * series enters through addSeries, which appends to series, channels and units together so the
 * three stay parallel.
 */
#include "files/recording_series.h"

#include "acquisition/frame_view.h"
#include "acquisition/stream_decode.h"
#include "files/data_file_reader.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

std::string seriesName(int channel)
{
    // Channel 8 gives "ChL"; this name is shown wherever the file records no caption.
    return "Ch" + channelLabel(channel);
}

std::string captionOf(const DataFileContent& content, int channel)
{
    // The first record for the channel wins; with none the title stays empty and shownTitle falls
    // back to the name.
    for (const auto& rec : content.channels)
        if (rec.Channel == channel)
            return fileString(rec.Caption);
    return {};
}

void addSeries(RecordingSeries& out, const DataFileContent& content, int channel,
               std::vector<double> x, std::vector<double> y, const std::string& unit)
{
    PlainSeries s;
    s.x = std::move(x);
    s.y = std::move(y);
    s.title = captionOf(content, channel);
    s.name = seriesName(channel);
    out.series.push_back(std::move(s));
    out.channels.push_back(channel);
    out.units.push_back(unit);
}

bool frameSeries(const DataFileContent& content, const TAdcFrameSetup& setup,
                 const std::vector<uint8_t>& samples, const ChannelConversions& conversions,
                 RecordingSeries& out)
{
    std::vector<FrameSeries> fs = frameToSeries(setup, samples.data(), samples.size(), conversions);
    if (fs.empty() || fs.front().x.empty())
        return false;
    // Time shifts need at least two channels and a positive rate; the sample period 1 / Rate is
    // passed.
    if (fs.size() > 1 && setup.Rate > 0)
        ApplyTimeShifts(fs, 1 / setup.Rate, conversions);
    // Sorting makes the lowest channel come first, and its x range becomes the frame's time range.
    std::sort(fs.begin(), fs.end(),
              [](const FrameSeries& a, const FrameSeries& b) { return a.channel < b.channel; });
    out.rate = setup.Rate;
    out.firstTime = fs.front().x.front();
    out.lastTime = fs.front().x.back();
    for (auto& f : fs)
        addSeries(out, content, f.channel, std::move(f.x), std::move(f.y),
                  conversions[size_t(f.channel & 7)].unit());
    return true;
}

} // namespace

std::string channelLabel(int channel)
{
    return channel == 8 ? std::string("L") : std::to_string(channel + 1);
}

RecordingExtent recordingExtent(const DataFileContent& content)
{
    RecordingExtent e;
    if (content.mode == DataFileMode::Stream) {
        const TAdcStreamSetup& s = content.streamSetup;
        e.samples = s.SampleCount;
        e.rate = s.Rate;
        // Sample 0 lies PreTrigger samples before the trigger: PreTrigger 1000 at 10000 Hz gives
        // -0.1 s. A zero rate leaves it at 0.
        e.startTime = s.Rate > 0 ? -double(s.PreTrigger) / s.Rate : 0;
    } else {
        const TAdcFrameSetup& s = content.frameSetup;
        e.samples = s.Length;
        e.rate = s.Rate;
        e.startTime = s.Rate > 0 ? -double(s.PreTrigger) / s.Rate : 0;
    }
    return e;
}

bool readStoredFrame(const DataFileContent& content, FileHandle& file, uint32_t frame,
                     TAdcFrameSetup& setup, std::vector<uint8_t>& samples, std::string& error)
{
    const FrameIndex& index = content.frameIndex;
    if (frame < 1 || frame > index.frameCount()) {
        error = "no frame " + std::to_string(frame) + " (the file holds " +
                std::to_string(index.frameCount()) + ")";
        return false;
    }
    // Offsets are relative to the data chunk; the index entry is the frame's end, and a header of
    // sizeof setup bytes opens the frame.
    const uint64_t start = index.frameStart(frame - 1);
    const uint64_t end = index.entries[frame - 1];
    // The frame must hold its header and end inside the data chunk, and FrameBytes may not exceed
    // kMaxFrameChunkBytes or the bytes after the header; only then is the buffer sized from it.
    if (end < start + sizeof setup || end > content.dataBytes ||
        !file.readAt(content.dataOffset + start, &setup, sizeof setup) ||
        setup.FrameBytes > kMaxFrameChunkBytes || setup.FrameBytes > end - start - sizeof setup) {
        error = "frame " + std::to_string(frame) + " is damaged";
        return false;
    }
    samples.resize(setup.FrameBytes);
    if (!file.readAt(content.dataOffset + start + sizeof setup, samples.data(), samples.size())) {
        error = "frame " + std::to_string(frame) + " is damaged";
        return false;
    }
    return true;
}

bool streamSeriesOutline(const DataFileContent& content, const ChannelConversions& conversions,
                         RecordingSeries& out)
{
    out = RecordingSeries{};
    const TAdcStreamSetup& setup = content.streamSetup;
    const RecordingExtent e = recordingExtent(content);
    // Written as !(rate > 0), so a NaN rate fails too.
    if (!(e.rate > 0) || e.samples == 0 || setup.ChannelCount < 1 || setup.ChannelCount > 8)
        return false;
    out.rate = e.rate;
    out.firstTime = e.startTime;
    // 1000 samples at 1000 Hz starting at -0.1 s end at 0.899 s.
    out.lastTime = e.startTime + double(e.samples - 1) / e.rate;
    // With channels in the outer loop the series follow channel order whatever the slot order; the
    // break adds a channel once even if two slots name it.
    for (int ch = 0; ch < 8; ++ch)
        for (int s = 0; s < setup.ChannelCount; ++s)
            if (setup.SlotChannel[s] == ch) {
                addSeries(out, content, ch, {}, {}, conversions[size_t(ch)].unit());
                break;
            }
    // The logic input is always appended last, with no unit.
    addSeries(out, content, 8, {}, {}, "");
    return true;
}

bool loadRecordingSeries(const DataFileContent& content, FileHandle& file,
                         const ChannelConversions& conversions, uint32_t frame, double from,
                         double to, uint64_t maxSamples, RecordingSeries& out, std::string& error)
{
    out = RecordingSeries{};
    error.clear();
    if (content.mode == DataFileMode::Osc) {
        if (!frameSeries(content, content.frameSetup, content.frameSamples, conversions, out)) {
            error = "the frame holds no samples";
            return false;
        }
        return true;
    }
    if (content.mode == DataFileMode::Frames) {
        TAdcFrameSetup setup{};
        std::vector<uint8_t> samples;
        // Frame 0 means the frame the index marks as current.
        const uint32_t k = frame == 0 ? content.frameIndex.CurrentFrame : frame;
        if (!readStoredFrame(content, file, k, setup, samples, error))
            return false;
        if (!frameSeries(content, setup, samples, conversions, out)) {
            error = "frame " + std::to_string(k) + " holds no samples";
            return false;
        }
        return true;
    }

    const TAdcStreamSetup& setup = content.streamSetup;
    const RecordingExtent e = recordingExtent(content);
    if (!streamSeriesOutline(content, conversions, out)) {
        error = "the stream holds no samples";
        return false;
    }
    int64_t first = 0;
    int64_t last = int64_t(e.samples); // exclusive
    // Seconds become sample indices, first rounded down and last rounded up plus one (exclusive):
    // start -0.1 s at 1000 Hz with from 0 and to 0.01 gives first 100, last 111, so samples
    // 100..110. Both are then clamped to the recording.
    if (from <= to) {
        first = int64_t(std::floor((from - e.startTime) * e.rate));
        last = int64_t(std::ceil((to - e.startTime) * e.rate)) + 1;
        first = std::clamp<int64_t>(first, 0, int64_t(e.samples));
        last = std::clamp<int64_t>(last, 0, int64_t(e.samples));
    }
    if (last <= first) {
        error = "the range holds no samples";
        return false;
    }
    // The cap keeps the start of the range and drops its end.
    if (uint64_t(last - first) > maxSamples) {
        last = first + int64_t(maxSamples);
        out.truncated = true;
    }

    TStreamReadRequest req;
    req.Setup = &setup;
    req.SourceKind = StreamSource::File;
    req.FileHandle = file.fd();
    req.DataOffset = uint32_t(content.dataOffset);
    req.FileBytes = uint32_t(std::min<uint64_t>(content.dataBytes, setup.StreamBytes));
    req.SelectMode = 0;
    req.First = int32_t(first);
    req.Last = int32_t(last);
    applyConversions(req, conversions);
    if (!ReadStreamBlock(req) || req.OutCount <= 0) {
        error = "the stream cannot be decoded";
        return false;
    }
    const int n = setup.ChannelCount;
    std::vector<double> x(size_t(req.OutCount));
    // Times count from OutFirst, the first sample the decoder returned, not from the first sample
    // asked for.
    for (int32_t j = 0; j < req.OutCount; ++j)
        x[size_t(j)] = e.startTime + double(req.OutFirst + j) / e.rate;
    for (size_t i = 0; i < out.series.size(); ++i) {
        PlainSeries& s = out.series[i];
        const int ch = out.channels[i];
        s.x = x;
        if (ch == 8) {
            s.y.assign(req.OutLogic.begin(), req.OutLogic.begin() + req.OutCount);
            continue;
        }
        // Analog values come slot after slot, OutCount each; the slot used is the last one naming
        // the channel, or 0 if none does.
        int slot = 0;
        for (int k = 0; k < n; ++k)
            if (setup.SlotChannel[k] == ch)
                slot = k;
        const auto begin = req.OutValues.begin() + long(slot) * req.OutCount;
        s.y.assign(begin, begin + req.OutCount);
    }
    return true;
}

} // namespace rizud
