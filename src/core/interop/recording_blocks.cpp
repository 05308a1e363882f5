/*
 * Serves a recording's samples in blocks for export, from one of two sources. Frame recordings are
 * loaded whole into m_frame by loadRecordingSeries. Stream recordings are decoded on demand with
 * ReadStreamBlock for each read. open must succeed first: it fixes the range [m_first, m_first +
 * m_count), the analog channel list and the start time. read then takes offsets relative to that
 * range. Channel 8 is the logic input and is kept out of the analog list.
 */
#include "interop/recording_blocks.h"

#include "acquisition/stream_decode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

namespace {

// Linear search of the file's channel records. It returns empty when the channel has no record,
// and callers then fall back to channelLabel.
std::string captionOf(const DataFileContent& content, int channel)
{
    for (const auto& rec : content.channels)
        if (rec.Channel == channel)
            return fileString(rec.Caption);
    return {};
}

} // namespace

bool RecordingBlocks::open(const DataFileContent& content, FileHandle& file,
                           const ChannelConversions& conversions, uint32_t frame, double from,
                           double to, std::string& error)
{
    m_content = &content;
    m_file = &file;
    m_conversions = conversions;
    m_analog.clear();
    m_hasLogic = false;
    m_logicName = captionOf(content, 8);
    if (m_logicName.empty())
        m_logicName = channelLabel(8);
    // from > to means the whole recording.
    const bool ranged = from <= to;

    if (content.mode != DataFileMode::Stream) {
        if (!loadRecordingSeries(content, file, conversions, frame, 1, 0,
                                 std::numeric_limits<uint64_t>::max(), m_frame, error))
            return false;
        m_rate = m_frame.rate;
        const auto& x = m_frame.series.front().x;
        auto lo = x.begin();
        auto hi = x.end();
        if (ranged) {
            // The bounds are inclusive at both ends, and x must be ascending. For example, with x
            // = 0,1,2,3, from 0.5 and to 2, samples 1 and 2 are taken (count 2).
            lo = std::lower_bound(x.begin(), x.end(), from);
            hi = std::upper_bound(x.begin(), x.end(), to);
        }
        // An empty result happens when the range lies between samples or outside them.
        if (lo >= hi) {
            error = "the range holds no samples";
            return false;
        }
        m_first = uint64_t(lo - x.begin());
        m_count = uint64_t(hi - lo);
        m_startTime = *lo;
        for (size_t i = 0; i < m_frame.series.size(); ++i) {
            const int ch = m_frame.channels[i];
            // The frame's channel 8 series is served as logic in read, not as an analog column.
            if (ch == 8) {
                m_hasLogic = true;
                continue;
            }
            const std::string caption = captionOf(content, ch);
            m_analog.push_back(
                {ch, caption.empty() ? channelLabel(ch) : caption, m_frame.units[i]});
        }
        return true;
    }

    const TAdcStreamSetup& s = content.streamSetup;
    const RecordingExtent e = recordingExtent(content);
    // Keeping ChannelCount within 1..8 bounds the SlotChannel search below.
    if (!(e.rate > 0) || e.samples == 0 || s.ChannelCount < 1 || s.ChannelCount > 8) {
        error = "the stream holds no samples";
        return false;
    }
    m_rate = e.rate;
    int64_t first = 0;
    int64_t last = int64_t(e.samples);
    if (ranged) {
        // floor and ceil+1 widen the range to cover from..to, and clamp keeps it inside the
        // stream. For example, with start 0 at 1000 Hz, from 0.0015 and to 0.0032 give first 1 and
        // last 5, which is samples 1..4.
        first = std::clamp<int64_t>(int64_t(std::floor((from - e.startTime) * e.rate)), 0, last);
        last = std::clamp<int64_t>(int64_t(std::ceil((to - e.startTime) * e.rate)) + 1, 0, last);
    }
    if (last <= first) {
        error = "the range holds no samples";
        return false;
    }
    m_first = uint64_t(first);
    m_count = uint64_t(last - first);
    m_startTime = e.startTime + double(first) / e.rate;
    // Channels are listed in ascending channel number, whatever their slot order, and only those
    // found in a slot are included.
    for (int ch = 0; ch < 8; ++ch) {
        if (std::find(s.SlotChannel, s.SlotChannel + s.ChannelCount, ch) ==
            s.SlotChannel + s.ChannelCount)
            continue;
        const std::string caption = captionOf(content, ch);
        m_analog.push_back(
            {ch, caption.empty() ? channelLabel(ch) : caption, conversions[size_t(ch)].unit()});
    }
    // A stream always carries the logic bit, so logic is always present here.
    m_hasLogic = true;
    return true;
}

bool RecordingBlocks::read(uint64_t first, uint32_t count, std::vector<std::vector<double>>& values,
                           std::vector<uint8_t>& logic, std::string& error)
{
    // Sized to the analog count so values[a] lines up with analog()[a]. Logic is cleared so a
    // frame without channel 8 leaves it empty.
    values.resize(m_analog.size());
    logic.clear();
    // The bound is written as a subtraction so first + count cannot overflow.
    if (first > m_count || count > m_count - first) {
        error = "read beyond the recording";
        return false;
    }
    if (m_content->mode != DataFileMode::Stream) {
        // a advances only for non-logic series, matching the order open pushed them into m_analog.
        for (size_t i = 0, a = 0; i < m_frame.series.size(); ++i) {
            const auto& y = m_frame.series[i].y;
            const auto begin = y.begin() + long(m_first + first);
            if (m_frame.channels[i] == 8)
                for (auto it = begin; it != begin + count; ++it)
                    logic.push_back(*it != 0 ? 1 : 0);
            else
                values[a++].assign(begin, begin + count);
        }
        return true;
    }

    const TAdcStreamSetup& setup = m_content->streamSetup;
    TStreamReadRequest req;
    req.Setup = &setup;
    req.SourceKind = StreamSource::File;
    req.FileHandle = m_file->fd();
    req.DataOffset = uint32_t(m_content->dataOffset);
    // The decoder is given the smaller of the file's data bytes and the stream's own size.
    req.FileBytes = uint32_t(std::min<uint64_t>(m_content->dataBytes, setup.StreamBytes));
    req.SelectMode = 0;
    // First and Last are absolute stream indices. The read fails unless exactly count samples come
    // back.
    req.First = int32_t(m_first + first);
    req.Last = int32_t(m_first + first + count);
    applyConversions(req, m_conversions);
    if (!ReadStreamBlock(req) || req.OutCount != int32_t(count)) {
        error = "the stream cannot be decoded";
        return false;
    }
    for (size_t a = 0; a < m_analog.size(); ++a) {
        // StreamChannelOffset finds where this channel's samples start in OutValues.
        const auto begin = req.OutValues.begin() + StreamChannelOffset(m_analog[a].channel, req);
        values[a].assign(begin, begin + count);
    }
    logic.assign(req.OutLogic.begin(), req.OutLogic.begin() + count);
    return true;
}

} // namespace rizud
