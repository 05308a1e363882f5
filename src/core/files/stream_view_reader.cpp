/*
 * Serves a display with a view of a recorder stream over a range of sample positions, either as
 * raw samples or as per-column minimum and maximum envelopes. read chooses the form: short windows
 * go to readPoints, which decodes the window plus a margin and caches it, and longer ones go to
 * readColumns, which takes whole columns from the source's overview and decodes the rest through
 * fillColumns. Every decode passes through decodeInto and the shared m_request. m_key records what
 * the last view was built from, so a repeated call reports Unchanged without rebuilding. setSource
 * and setConversions drop every cache through invalidate.
 */
#include "files/stream_view_reader.h"

#include "acquisition/frame_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Samples per channel decoded at a time while filling columns: the buffer stays small.
constexpr int64_t kBlockValues = 1 << 20;

// A setup without a positive rate is treated as one sample per second, so time divisions never
// divide by zero.
double rateOf(const TAdcStreamSetup& setup)
{
    return setup.Rate > 0 ? setup.Rate : 1;
}

} // namespace

void StreamViewReader::setSource(const StreamViewSource* source)
{
    m_source = source;
    m_channels.clear();
    if (source) {
        const TAdcStreamSetup& setup = source->setup();
        // At least one analog slot is always kept, and no more than kAnalogChannels. Each slot's
        // channel is capped at the last analog channel, so it can safely index per-channel arrays.
        const int n = std::clamp<int>(setup.ChannelCount, 1, kAnalogChannels);
        for (int s = 0; s < n; ++s)
            m_channels.push_back(std::min<int>(setup.SlotChannel[s], kAnalogChannels - 1));
        // The logic input is always the last entry. Loops that stop at size() - 1 visit only the
        // analog slots.
        m_channels.push_back(kLogicInput);
    }
    invalidate();
}

bool StreamViewReader::hasChannel(int channel) const
{
    // The logic input and unknown channels fail here. readChannel therefore serves analog data
    // only.
    return channel >= 0 && channel < kAnalogChannels &&
           std::find(m_channels.begin(), m_channels.end(), channel) != m_channels.end();
}

bool StreamViewReader::readChannel(int channel, int64_t first, int64_t count,
                                   std::vector<double>& out) const
{
    // Fails on a range that reaches past the samples available so far, and never returns a partial
    // result.
    if (!m_source || !hasChannel(channel) || first < 0 || count <= 0 ||
        first + count > int64_t(m_source->availableSamples()))
        return false;
    TStreamReadRequest r;
    m_source->prepareRequest(r);
    r.SelectMode = 0;
    r.First = int32_t(first);
    r.Last = int32_t(first + count);
    r.Allocate = true;
    applyConversions(r, m_conversions);
    // Whatever applyConversions left in Invert is cleared, so no channel is read inverted.
    std::fill(std::begin(r.Invert), std::end(r.Invert), false);
    // The decoder must return exactly the requested stretch. Any shortfall or shift counts as a
    // failure.
    if (!ReadStreamBlock(r) || r.OutFirst != first || r.OutCount != count)
        return false;
    // StreamChannelOffset gives where this channel's run of count values starts in the decoded
    // buffer.
    const auto at = r.OutValues.begin() + StreamChannelOffset(channel, r);
    out.assign(at, at + std::ptrdiff_t(count));
    return true;
}

double StreamViewReader::sampleTime(int channel, int64_t index) const
{
    if (!m_source)
        return kNaN;
    const TAdcStreamSetup& setup = m_source->setup();
    // Sample index 0 lies PreTrigger samples before time zero. For example, at rate 1000 with
    // PreTrigger 200, index 700 is 0.5 s, plus the channel's sensor shift.
    return (double(index) - setup.PreTrigger) / rateOf(setup) + seriesShift(channel);
}

void StreamViewReader::setConversions(const ChannelConversions& conversions)
{
    m_conversions = conversions;
    invalidate();
}

void StreamViewReader::invalidate()
{
    // Clears the raw-point cache, the column envelopes, the key and the view. Because the key is
    // cleared too, the next read always rebuilds the view.
    m_points.clear();
    m_pointsFirst = m_pointsLast = 0;
    m_columns = Columns{};
    m_key = Key{};
    m_view = StreamView{};
}

int StreamViewReader::slotOf(int channel) const
{
    // Searches only the analog slots. An unknown channel falls back to slot 0.
    for (size_t s = 0; s + 1 < m_channels.size(); ++s)
        if (m_channels[s] == channel)
            return int(s);
    return 0;
}

double StreamViewReader::seriesShift(int channel) const
{
    // No shift is applied to the logic input, or when there is only one analog slot (the slot list
    // then holds two entries).
    if (channel >= kAnalogChannels || m_channels.size() <= 2)
        return 0;
    std::array<bool, kAnalogChannels> present{};
    for (size_t s = 0; s + 1 < m_channels.size(); ++s)
        present[size_t(m_channels[s])] = true;
    std::array<double, kAnalogChannels> shift{};
    // sensorTimeShifts gets the sample period and the channels present, and fills in one time
    // shift per analog channel.
    sensorTimeShifts(1 / rateOf(m_source->setup()), m_conversions, present, shift);
    return shift[size_t(channel)];
}

void StreamViewReader::prepareSeries(int count, bool columns)
{
    m_view.columns = columns;
    m_view.count = count;
    // There is one series per slot, in m_channels order, with the logic input last. Old data is
    // cleared but the vectors keep their memory.
    m_view.series.resize(m_channels.size());
    for (size_t i = 0; i < m_channels.size(); ++i) {
        StreamViewSeries& s = m_view.series[i];
        s.channel = m_channels[i];
        s.values.clear();
        s.minima.clear();
        s.maxima.clear();
    }
}

StreamViewReader::Result StreamViewReader::read(double first, double last, int columns)
{
    const int64_t available = m_source ? int64_t(m_source->availableSamples()) : 0;
    if (last < first)
        std::swap(first, last);
    // first and last are in sample units. The range is widened to whole samples and cut to what is
    // available.
    const int64_t from = std::max<int64_t>(0, int64_t(std::floor(first)));
    const int64_t to = std::min<int64_t>(available, int64_t(std::ceil(last)));
    // An empty range, or one so wide (or NaN) that the test fails, clears the view. Unchanged is
    // reported when there was already nothing shown.
    if (to <= from || !(last - first < 1e15)) {
        const bool wasEmpty = m_view.series.empty();
        m_view = StreamView{};
        m_key = Key{};
        return wasEmpty ? Result::Unchanged : Result::Empty;
    }
    columns = std::max(columns, 1);
    // Up to kPointsPerColumn samples per column are drawn as raw points. Wider windows get min/max
    // columns.
    if (last - first <= kPointsPerColumn * columns)
        return readPoints(from, to, available);
    return readColumns(first, last, columns, available);
}

bool StreamViewReader::decodeInto(int64_t first, int64_t last)
{
    TStreamReadRequest& r = m_request;
    r.SelectMode = 0;
    r.First = int32_t(first);
    r.Last = int32_t(last);
    m_source->prepareRequest(r);
    r.Allocate = true;
    applyConversions(r, m_conversions);
    std::fill(std::begin(r.Invert), std::end(r.Invert), false);
    if (!ReadStreamBlock(r))
        return false;
    // m_decodedSamples counts every sample decoded through here.
    m_decodedSamples += uint64_t(r.OutCount);
    return true;
}

StreamViewReader::Result StreamViewReader::readPoints(int64_t first, int64_t last,
                                                      int64_t available)
{
    // kMargin extra samples on each side let small pans reuse the cache without decoding again.
    const int64_t from = std::max<int64_t>(0, first - kMargin);
    const int64_t to = std::min(available, last + kMargin);
    // The cache serves when it covers the widened window. The view is left as it is only if it
    // already shows these points.
    const bool cached = !m_points.empty() && m_pointsFirst <= from && m_pointsLast >= to;
    if (cached && !m_key.columns && m_key.first == m_pointsFirst)
        return Result::Unchanged;
    if (!cached) {
        // On a failed decode, a view that is already shown is kept, and Unchanged is reported.
        if (!decodeInto(from, to))
            return m_view.series.empty() ? Result::Empty : Result::Unchanged;
        const TStreamReadRequest& r = m_request;
        m_pointsFirst = r.OutFirst;
        m_pointsLast = r.OutLast;
        m_points.assign(m_channels.size(), {});
        const size_t count = size_t(r.OutCount);
        // Analog values come slot after slot, count values each. The logic bytes come from
        // OutLogic.
        for (size_t i = 0; i + 1 < m_channels.size(); ++i) {
            const auto at = r.OutValues.begin() + std::ptrdiff_t(i * count);
            m_points[i].assign(at, at + std::ptrdiff_t(count));
        }
        m_points.back().assign(r.OutLogic.begin(), r.OutLogic.begin() + std::ptrdiff_t(count));
    }
    const TAdcStreamSetup& setup = m_source->setup();
    const double rate = rateOf(setup);
    prepareSeries(int(m_pointsLast - m_pointsFirst), false);
    m_view.first = m_pointsFirst;
    m_view.samplesPerColumn = 1;
    m_view.pending = false;
    for (size_t i = 0; i < m_channels.size(); ++i) {
        StreamViewSeries& s = m_view.series[i];
        s.x0 = (double(m_pointsFirst) - setup.PreTrigger) / rate + seriesShift(s.channel);
        s.dx = 1 / rate;
        s.values = m_points[i];
    }
    // The key marks a points view starting at m_pointsFirst. readPoints compares this start to
    // decide on Unchanged.
    m_key = Key{false, m_pointsFirst, m_pointsLast - m_pointsFirst, 1, 0, 0};
    return Result::Changed;
}

void StreamViewReader::fillColumns(int64_t from, int64_t to, int64_t available)
{
    Columns& c = m_columns;
    const int64_t perColumn = m_view.samplesPerColumn;
    const size_t n = m_channels.size();
    // Keep the columns of the new range that were decoded before at the same width.
    Columns next;
    next.perColumn = perColumn;
    next.first = from;
    // filledTo holds, per column, the sample up to which that column has been accumulated, or -1
    // when none. lo/hi start at +inf/-inf, so a column with no samples keeps lo > hi.
    next.filledTo.assign(size_t(to - from), -1);
    next.lo.assign(size_t(to - from) * n, std::numeric_limits<double>::infinity());
    next.hi.assign(size_t(to - from) * n, -std::numeric_limits<double>::infinity());
    // Columns are reused only at the same width. Otherwise their sample spans would not match.
    if (c.perColumn == perColumn)
        for (int64_t col = std::max(from, c.first);
             col < std::min<int64_t>(to, c.first + int64_t(c.filledTo.size())); ++col) {
            const size_t src = size_t(col - c.first), dst = size_t(col - from);
            next.filledTo[dst] = c.filledTo[src];
            std::copy_n(c.lo.begin() + std::ptrdiff_t(src * n), n,
                        next.lo.begin() + std::ptrdiff_t(dst * n));
            std::copy_n(c.hi.begin() + std::ptrdiff_t(src * n), n,
                        next.hi.begin() + std::ptrdiff_t(dst * n));
        }
    c = std::move(next);

    // Decode what the columns still miss, joining neighbouring gaps into one stretch.
    auto decodeStretch = [&](int64_t a, int64_t b) {
        // kBlockValues / n samples per decode keep about kBlockValues values in the buffer, across
        // all series.
        for (int64_t at = a; at < b;) {
            const int64_t stop = std::min(b, at + kBlockValues / int64_t(n));
            if (!decodeInto(at, stop))
                return;
            const TStreamReadRequest& r = m_request;
            const size_t count = size_t(r.OutCount);
            // A block may start or end inside a column. Only the samples of the block that fall in
            // each column are folded into it.
            for (int64_t col = r.OutFirst / perColumn; col * perColumn < r.OutLast; ++col) {
                const int64_t s0 = std::max<int64_t>(col * perColumn, r.OutFirst);
                const int64_t s1 = std::min<int64_t>((col + 1) * perColumn, r.OutLast);
                const size_t k0 = size_t(s0 - r.OutFirst), k1 = size_t(s1 - r.OutFirst);
                const size_t idx = size_t(col - c.first);
                for (size_t i = 0; i < n; ++i) {
                    double lo = c.lo[idx * n + i], hi = c.hi[idx * n + i];
                    // Analog slots read their own run of OutValues. The last series reads the
                    // logic bytes.
                    if (i + 1 < n) {
                        const double* v = r.OutValues.data() + i * count;
                        for (size_t k = k0; k < k1; ++k) {
                            lo = std::min(lo, v[k]);
                            hi = std::max(hi, v[k]);
                        }
                    } else {
                        for (size_t k = k0; k < k1; ++k) {
                            lo = std::min(lo, double(r.OutLogic[k]));
                            hi = std::max(hi, double(r.OutLogic[k]));
                        }
                    }
                    c.lo[idx * n + i] = lo;
                    c.hi[idx * n + i] = hi;
                }
                // Taking the maximum keeps filledTo from moving back when a block overlaps samples
                // already counted.
                c.filledTo[idx] = std::max(c.filledTo[idx], s1);
            }
            // The next decode starts where the decoder stopped, which need not be stop.
            at = r.OutLast;
        }
    };
    // Gaps are merged into runs. For example, with perColumn 100 and available 250, unfilled
    // columns 0–2 form one run 0..250, since each column's start equals the previous end, so one
    // stretch is decoded.
    int64_t runFrom = -1, runTo = -1;
    for (int64_t col = from; col < to; ++col) {
        const int64_t filled = c.filledTo[size_t(col - from)];
        const int64_t s = std::max(filled, col * perColumn);
        const int64_t e = std::min((col + 1) * perColumn, available);
        if (s >= e)
            continue;
        if (s != runTo) {
            if (runTo > runFrom)
                decodeStretch(runFrom, runTo);
            runFrom = s;
        }
        runTo = e;
    }
    if (runTo > runFrom)
        decodeStretch(runFrom, runTo);
}

StreamViewReader::Result StreamViewReader::readColumns(double first, double last, int columns,
                                                       int64_t available)
{
    const StreamOverview& overview = m_source->overview();
    const int64_t bucket = overview.bucket();
    const int64_t ready = int64_t(overview.readySamples());
    const double raw = (last - first) / columns;
    const int64_t n = int64_t(m_channels.size());
    const double shown = std::min<double>(last, double(available)) - std::max(first, 0.0);
    // The overview serves when its buckets are no wider than a pixel; a narrower window is
    // decoded, unless that would cost more than taking the overview's coarser columns.
    const bool useOverview = raw >= double(bucket) || shown * double(n) > double(kDecodeBudget);
    // Over the overview, columns are a whole number of buckets. For example, bucket 64 and raw 200
    // give 192. Otherwise they are raw rounded down, but at least 1.
    const int64_t perColumn = useOverview ? bucket * std::max<int64_t>(1, int64_t(raw / bucket))
                                          : std::max<int64_t>(1, int64_t(raw));
    const int64_t c0 = std::max<int64_t>(0, int64_t(std::floor(first / double(perColumn))));
    // At least one column is kept. The range stops at the column holding the last available
    // sample.
    const int64_t c1 = std::max(c0 + 1, std::min(int64_t(std::ceil(last / double(perColumn))),
                                                 (available + perColumn - 1) / perColumn));
    // Columns the overview holds whole.
    int64_t readyTo = c0;
    // When the overview is complete, every column comes from it. Otherwise only the columns below
    // readySamples do.
    if (useOverview)
        readyTo = std::clamp(ready >= available ? c1 : ready / perColumn, c0, c1);
    // The rest is decoded when it is cheap: the short tail of a live stream, or a stretch
    // the background build has not reached yet.
    const bool decodeRest = readyTo < c1 && (m_source->live() || !useOverview ||
                                             (c1 - readyTo) * perColumn * n <= kDecodeBudget);
    // decodedTo enters the key, so a view with decoded columns is told apart from one still
    // waiting.
    const int64_t decodedTo = decodeRest ? std::min(c1 * perColumn, available) : 0;
    const Key key{true, c0, c1 - c0, perColumn, readyTo, decodedTo};
    if (key == m_key)
        return Result::Unchanged;

    // This is set before fillColumns, which reads the column width from m_view.
    m_view.samplesPerColumn = perColumn;
    if (decodeRest)
        fillColumns(readyTo, c1, available);
    const TAdcStreamSetup& setup = m_source->setup();
    const double rate = rateOf(setup);
    prepareSeries(int(c1 - c0), true);
    m_view.first = c0;
    // pending marks columns left NaN, waiting for the overview to reach them.
    m_view.pending = readyTo < c1 && !decodeRest;
    std::vector<double> lo, hi;
    for (size_t i = 0; i < m_channels.size(); ++i) {
        StreamViewSeries& s = m_view.series[i];
        const int ch = s.channel;
        s.x0 = (double(c0 * perColumn) - setup.PreTrigger) / rate + seriesShift(ch);
        s.dx = double(perColumn) / rate;
        s.minima.assign(size_t(c1 - c0), kNaN);
        s.maxima.assign(size_t(c1 - c0), kNaN);
        if (readyTo > c0) {
            const ChannelConversion volts;
            const ChannelConversion& c = ch < kAnalogChannels ? m_conversions[size_t(ch)] : volts;
            // The overview envelope gets the channel's decode scale and shift when the scale is
            // nonzero. Otherwise it gets 1 and 0. The logic input uses a default conversion and
            // the overview series after the analog slots.
            const bool fold = c.decodeScale() != 0;
            const int series = ch < kAnalogChannels ? int(i) : overview.slotCount();
            overview.envelope(series, double(c0 * perColumn), double(readyTo * perColumn),
                              int(readyTo - c0), fold ? c.decodeScale() : 1,
                              fold ? c.decodeShift() : 0, lo, hi);
            std::copy(lo.begin(), lo.end(), s.minima.begin());
            std::copy(hi.begin(), hi.end(), s.maxima.begin());
        }
        if (decodeRest)
            for (int64_t col = readyTo; col < c1; ++col) {
                const size_t idx = size_t(col - m_columns.first) * m_channels.size() + i;
                // Only decoded columns that got samples replace the NaN.
                if (m_columns.lo[idx] <= m_columns.hi[idx]) {
                    s.minima[size_t(col - c0)] = m_columns.lo[idx];
                    s.maxima[size_t(col - c0)] = m_columns.hi[idx];
                }
            }
    }
    m_key = key;
    return Result::Changed;
}

} // namespace rizud
