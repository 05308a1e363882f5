/*
 * StreamOverview decodes a recorder stream's bytes as they arrive and keeps a bounded min/max
 * summary plus running moments for each slot and for the logic input. Each 3-byte pair yields an A
 * and a B count, which are added to m_counts, the bucket being filled. When that bucket reaches
 * m_bucket steps, commitColumn converts its counts to volts, appends one column per series and
 * merges the bucket's moments into the totals. Feeding fields are touched only by the feeding
 * thread, without the lock; columns, totals, pending moments, the bucket size and the ready count
 * are read by other threads under m_lock. The calls go reset, then append (or appendBuckets), then
 * finish, while readers may call envelope and the totals methods at any time.
 */
#include "acquisition/stream_overview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rizud {

void StreamOverview::reset(const TAdcStreamSetup& setup, uint64_t expectedSamples)
{
    m_slots = std::clamp<int>(setup.ChannelCount, 1, 8);
    // A step's logic state is 1 when at least round(slots/4) pair bits were counted since the last
    // step, and at least one; for example 8 slots need 2 and 2 slots need 1.
    m_logicThreshold = std::max(1, int(std::nearbyint(m_slots / 4.0)));
    for (int s = 0; s < 8; ++s) {
        m_gainA[s] = setup.GainA[s];
        m_offsetA[s] = setup.OffsetA[s];
        m_gainB[s] = setup.GainB[s];
        m_offsetB[s] = setup.OffsetB[s];
    }
    m_slot = 0;
    m_half = false;
    m_logicCount = 0;
    m_steps = 0;
    // With no expected count, steps are unlimited until finish lowers m_limit.
    m_limit = expectedSamples > 0 ? expectedSamples : UINT64_MAX;
    m_counts.clear();
    m_carry.clear();
    const uint32_t bucket = bucketFor(expectedSamples);
    // The shared fields change under the lock, so a reader sees them all reset together.
    std::lock_guard lock(m_lock);
    m_bucket = bucket;
    m_readySamples = 0;
    m_finished = false;
    m_totals.fill(SampleMoments{});
    m_pending.fill(SampleMoments{});
    m_takenSamples = 0;
    for (auto& c : m_columns) {
        c.clear();
        // Columns never exceed kMaxColumns because they halve on reaching it, so push_back never
        // reallocates.
        c.reserve(kMaxColumns);
    }
}

uint32_t StreamOverview::bucketFor(uint64_t expectedSamples)
{
    uint32_t bucket = kFirstBucket;
    // The bucket doubles from 64 until kMaxColumns buckets cover the expected count, capped at
    // 2^30; 10,000,000 samples give 512 (16,777,216 covered) and 0 gives 64.
    while (uint64_t(bucket) * kMaxColumns < expectedSamples && bucket < (1u << 30))
        bucket *= 2;
    return bucket;
}

int StreamOverview::seriesCount() const
{
    // One series per slot, then the logic series at index m_slots.
    return m_slots + 1;
}

uint64_t StreamOverview::readySamples() const
{
    std::lock_guard lock(m_lock);
    return m_readySamples;
}

uint32_t StreamOverview::bucket() const
{
    std::lock_guard lock(m_lock);
    return m_bucket;
}

bool StreamOverview::finished() const
{
    std::lock_guard lock(m_lock);
    return m_finished;
}

SampleMoments StreamOverview::bucketMoments(const BucketCounts& b, int slot, double lo,
                                            double hi) const
{
    SampleMoments m;
    m.min = lo;
    m.max = hi;
    // Logic values are 0 or 1, so the mean is the share of ones and m2 is ones*(n-ones)/n; for n=4
    // and one 1 this gives mean 0.25 and m2 0.75. Callers pass only buckets with steps.
    if (slot == m_slots) {
        const double n = b.steps, ones = double(b.logicOnes);
        m.count = b.steps;
        m.mean = ones / n;
        m.m2 = ones * (n - ones) / n;
        return m;
    }
    // A (index 2s) and B (index 2s+1) have their own gain and offset, so each converter's moments
    // are made separately and then merged. For counts 1 and 2, spread is 2*5-9=1 and m2 is gain² *
    // 0.5.
    for (int k = 0; k < 2; ++k) {
        const size_t at = size_t(2 * slot + k);
        // Widened to __int128 because n times the sum of squares can pass 64 bits; converters
        // without samples are skipped, which also avoids dividing by zero.
        const int64_t n = b.n[at];
        if (n == 0)
            continue;
        // n * sum of squares - sum^2 in integers: a steady signal gives exactly no spread.
        const __int128 spread = __int128(n) * b.squares[at] - __int128(b.sum[at]) * b.sum[at];
        const double gain = k == 0 ? m_gainA[slot] : m_gainB[slot];
        const double offset = k == 0 ? m_offsetA[slot] : m_offsetB[slot];
        SampleMoments c;
        c.count = uint64_t(n);
        c.min = m.min;
        c.max = m.max;
        c.mean = gain * (double(b.sum[at]) / double(n)) + offset;
        c.m2 = gain * gain * (double(spread) / double(n));
        m.merge(c);
    }
    return m;
}

void StreamOverview::summarize(const BucketCounts& b, std::array<double, kMaxSeries>& lo,
                               std::array<double, kMaxSeries>& hi,
                               std::array<SampleMoments, kMaxSeries>& moments) const
{
    // The bucket's extreme counts of each converter become volts; the conversion is linear,
    // so the extremes of the volts are among the converted extremes.
    lo.fill(std::numeric_limits<double>::infinity());
    hi.fill(-std::numeric_limits<double>::infinity());
    for (int s = 0; s < m_slots; ++s)
        for (int k = 0; k < 2; ++k) {
            const size_t at = size_t(2 * s + k);
            // A converter whose lo lies above its hi took no sample in this bucket.
            if (b.lo[at] > b.hi[at])
                continue;
            const double gain = k == 0 ? m_gainA[s] : m_gainB[s];
            const double offset = k == 0 ? m_offsetA[s] : m_offsetB[s];
            // Both ends are converted and compared, since a negative gain reverses their order.
            const double x = b.lo[at] * gain + offset, y = b.hi[at] * gain + offset;
            lo[size_t(s)] = std::min({lo[size_t(s)], x, y});
            hi[size_t(s)] = std::max({hi[size_t(s)], x, y});
        }
    // The logic range is set only when a step was counted.
    if (b.logicLo <= b.logicHi) {
        lo[size_t(m_slots)] = b.logicLo;
        hi[size_t(m_slots)] = b.logicHi;
    }
    for (int s = 0; s <= m_slots; ++s)
        moments[size_t(s)] = bucketMoments(b, s, lo[size_t(s)], hi[size_t(s)]);
}

void StreamOverview::commitColumn()
{
    // An empty bucket adds no column, so finishing exactly on a boundary adds nothing.
    if (m_counts.steps == 0)
        return;
    std::array<double, kMaxSeries> lo, hi;
    std::array<SampleMoments, kMaxSeries> moments;
    summarize(m_counts, lo, hi, moments);
    // The volts are computed before the lock is taken, so the lock is held only while publishing.
    m_counts.clear();
    std::lock_guard lock(m_lock);
    // The pending bucket is now in the totals, and liveTotals would otherwise count it twice.
    m_pending.fill(SampleMoments{});
    for (int s = 0; s <= m_slots; ++s) {
        m_totals[size_t(s)].merge(moments[size_t(s)]);
        m_columns[size_t(s)].push_back({float(lo[size_t(s)]), float(hi[size_t(s)])});
    }
    m_readySamples = m_steps;
    if (m_columns[0].size() < kMaxColumns)
        return;
    // Full: neighbours merge and the bucket doubles. The count is even here, so the bucket
    // being filled starts exactly on a new boundary.
    for (int s = 0; s <= m_slots; ++s) {
        auto& c = m_columns[size_t(s)];
        for (size_t i = 0; i < c.size() / 2; ++i)
            c[i] = {std::min(c[2 * i].lo, c[2 * i + 1].lo), std::max(c[2 * i].hi, c[2 * i + 1].hi)};
        c.resize(c.size() / 2);
    }
    // Column i still covers samples [i*bucket, (i+1)*bucket); 32768 columns of 64 become 16384 of
    // 128, covering the same 2,097,152 samples.
    m_bucket *= 2;
}

void StreamOverview::appendBuckets(const std::vector<BucketCounts>& buckets)
{
    for (const BucketCounts& b : buckets) {
        if (m_steps >= m_limit)
            return;
        // Each given bucket becomes one column as it stands, so m_counts must be empty here.
        m_counts = b;
        m_steps += b.steps;
        commitColumn();
    }
}

inline void StreamOverview::endStep()
{
    const int logic = m_logicCount >= m_logicThreshold ? 1 : 0;
    m_counts.logicOnes += uint64_t(logic);
    m_counts.logicLo = std::min(m_counts.logicLo, logic);
    m_counts.logicHi = std::max(m_counts.logicHi, logic);
    // With one channel a pair spans two steps; both take the state of its B sample.
    if (!(m_slots == 1 && m_half))
        m_logicCount = 0;
    m_slot = 0;
    ++m_steps;
    // A column is committed exactly when the bucket holds m_bucket steps.
    if (++m_counts.steps == m_bucket)
        commitColumn();
}

// Pairs start every 3 bytes and read bytes +0, +2 and +4 (the same layout the decoder reads).
void StreamOverview::decodePairs(const uint8_t* p, size_t available, size_t& pos, size_t stopAt)
{
    // The single-channel path runs first while aligned on a pair's A; whatever it leaves (bucket
    // or limit remainders, misalignment) falls to the general loop below.
    if (m_slots == 1)
        decodeSinglePairs(p, available, pos, stopAt);
    // pos+4 must lie inside the bytes because the low byte comes last; stopAt limits only where a
    // pair may start.
    while (pos + 4 < available && pos < stopAt && m_steps < m_limit) {
        const uint8_t low = p[pos + 4];
        // A takes byte +0 as its high byte and the low nibble of byte +4 as bits 7..4; B takes
        // byte +2 and bits 7..5 of byte +4, whose bit 4 is the logic bit. Bytes 0xAB and 0x3C give
        // A 0xABC0.
        const uint16_t a = uint16_t((p[pos] << 8) | ((low << 4) & 0xF0));
        const uint16_t b = uint16_t((p[pos + 2] << 8) | (low & 0xE0));
        m_logicCount += (low >> 4) & 1;
        pos += 3;
        const size_t sa = size_t(2 * m_slot);
        m_counts.lo[sa] = std::min<int32_t>(m_counts.lo[sa], a);
        m_counts.hi[sa] = std::max<int32_t>(m_counts.hi[sa], a);
        ++m_counts.n[sa];
        m_counts.sum[sa] += a;
        m_counts.squares[sa] += uint64_t(a) * a;
        m_half = true;
        if (++m_slot == m_slots) {
            endStep();
            // Reaching the limit after A leaves B uncounted while pos has already passed the pair.
            if (m_steps >= m_limit)
                break;
        }
        const size_t sb = size_t(2 * m_slot + 1);
        m_counts.lo[sb] = std::min<int32_t>(m_counts.lo[sb], b);
        m_counts.hi[sb] = std::max<int32_t>(m_counts.hi[sb], b);
        ++m_counts.n[sb];
        m_counts.sum[sb] += b;
        m_counts.squares[sb] += uint64_t(b) * b;
        m_half = false;
        if (++m_slot == m_slots)
            endStep();
    }
}

// One channel: a pair is two whole steps of the same slot and an (even) bucket never splits
// one, so runs of pairs inside a bucket need no per-step bookkeeping.
void StreamOverview::decodeSinglePairs(const uint8_t* p, size_t available, size_t& pos,
                                       size_t stopAt)
{
    // Bulk decoding needs alignment on a pair's A and room for two whole steps under the limit.
    while (!m_half && pos + 4 < available && pos < stopAt && m_steps + 2 <= m_limit) {
        // These are the pairs whose fifth byte is available: for available 20 and pos 0 this gives
        // 6, the last starting at 15 and reading byte 19.
        size_t pairs = (available - pos - 5) / 3 + 1;
        if (stopAt != SIZE_MAX)
            pairs = std::min(pairs, (stopAt - pos + 2) / 3);
        // Steps stay even here, so the pairs never cross the bucket's end.
        pairs = std::min<uint64_t>(pairs, (m_bucket - m_counts.steps) / 2);
        pairs = std::min<uint64_t>(pairs, (m_limit - m_steps) / 2);
        // An odd step left before the limit, or a bucket with no room, goes to the general loop.
        if (pairs == 0)
            return;
        BucketCounts& c = m_counts;
        int32_t aLo = c.lo[0], aHi = c.hi[0], bLo = c.lo[1], bHi = c.hi[1];
        int64_t aSum = 0, bSum = 0;
        uint64_t aSquares = 0, bSquares = 0, ones = 0;
        // bitLo 1 and bitHi 0 form an empty range until a bit is read.
        int bitLo = 1, bitHi = 0;
        for (size_t k = 0; k < pairs; ++k, pos += 3) {
            const int low = p[pos + 4];
            const int32_t a = (p[pos] << 8) | ((low << 4) & 0xF0);
            const int32_t b = (p[pos + 2] << 8) | (low & 0xE0);
            const int bit = (low >> 4) & 1;
            aLo = std::min(aLo, a);
            aHi = std::max(aHi, a);
            bLo = std::min(bLo, b);
            bHi = std::max(bHi, b);
            bitLo = std::min(bitLo, bit);
            bitHi = std::max(bitHi, bit);
            aSum += a;
            bSum += b;
            aSquares += uint64_t(a) * uint64_t(a);
            bSquares += uint64_t(b) * uint64_t(b);
            ones += uint64_t(bit);
        }
        c.n[0] += int64_t(pairs);
        c.n[1] += int64_t(pairs);
        c.sum[0] += aSum;
        c.sum[1] += bSum;
        c.squares[0] += aSquares;
        c.squares[1] += bSquares;
        // Each pair is two steps with the same bit; one slot's threshold is 1, so every step takes
        // that bit.
        c.logicOnes += 2 * ones;
        c.lo[0] = aLo;
        c.hi[0] = aHi;
        c.lo[1] = bLo;
        c.hi[1] = bHi;
        c.logicLo = std::min(c.logicLo, bitLo);
        c.logicHi = std::max(c.logicHi, bitHi);
        m_logicCount = 0;
        m_steps += 2 * pairs;
        c.steps += uint32_t(2 * pairs);
        if (c.steps == m_bucket)
            commitColumn();
    }
}

void StreamOverview::append(const uint8_t* bytes, size_t size)
{
    if (size == 0 || m_steps >= m_limit)
        return;
    size_t pos = 0;
    if (!m_carry.empty()) {
        // Finish the pairs that straddle the previous bytes and these.
        const size_t held = m_carry.size();
        // A pair starting in the held bytes reads at most 4 bytes past its start, so 8 new bytes
        // are enough.
        m_carry.insert(m_carry.end(), bytes, bytes + std::min<size_t>(size, 8));
        size_t cpos = 0;
        // Only pairs starting in the held bytes are decoded here; the rest start inside `bytes`.
        decodePairs(m_carry.data(), m_carry.size(), cpos, held);
        if (cpos < held) {
            // Still not enough bytes for the next pair.
            m_carry.erase(m_carry.begin(), m_carry.begin() + long(cpos));
            publishPending();
            return;
        }
        // Converts back to an offset in `bytes`: held 2 and cpos 3 resume at byte 1.
        pos = cpos - held;
        m_carry.clear();
    }
    decodePairs(bytes, size, pos, SIZE_MAX);
    if (pos < size)
        m_carry.assign(bytes + pos, bytes + size);
    publishPending();
}

void StreamOverview::publishPending()
{
    // With no step in the bucket yet, the pending moments are empty.
    std::array<SampleMoments, kMaxSeries> moments{};
    if (m_counts.steps > 0) {
        std::array<double, kMaxSeries> lo, hi;
        summarize(m_counts, lo, hi, moments);
    }
    std::lock_guard lock(m_lock);
    m_pending = moments;
    m_takenSamples = m_steps;
}

void StreamOverview::finish(uint64_t totalSamples)
{
    m_limit = std::min(m_limit, totalSamples);
    if (m_steps < m_limit && !m_carry.empty()) {
        // Zero padding lets the last pair read its missing bytes as zero, while stopAt keeps pair
        // starts inside the real bytes.
        m_carry.resize(m_carry.size() + 8, 0);
        size_t pos = 0;
        decodePairs(m_carry.data(), m_carry.size(), pos, m_carry.size() - 8);
    }
    m_carry.clear();
    // Adds the last, partial bucket.
    commitColumn();
    std::lock_guard lock(m_lock);
    // A live stream can end inside a pair: its last decoded sample may not count.
    m_readySamples = std::min(m_steps, totalSamples);
    m_finished = true;
}

int StreamOverview::envelope(int series, double first, double last, int columns, double scale,
                             double shift, std::vector<double>& minima,
                             std::vector<double>& maxima) const
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    minima.assign(size_t(std::max(columns, 0)), nan);
    maxima.assign(size_t(std::max(columns, 0)), nan);
    std::lock_guard lock(m_lock);
    // Invalid arguments return 0 with every column NaN.
    if (series < 0 || series > m_slots || columns <= 0 || !(last > first))
        return 0;
    const auto& c = m_columns[size_t(series)];
    const double bucket = m_bucket;
    const double width = (last - first) / columns;
    int filled = 0;
    for (int j = 0; j < columns; ++j) {
        const double a = first + j * width;
        const double b = a + width;
        // The buckets touched by [a, b) are floor(a/bucket) up to ceil(b/bucket), always at least
        // one. For samples 0..1000 in 10 columns with bucket 64, column 1 spans 100..200 and reads
        // buckets 1 to 3.
        const double b0 = std::max(0.0, std::floor(a / bucket));
        const size_t begin = size_t(b0);
        const size_t end = std::min(c.size(), size_t(std::max(b0 + 1, std::ceil(b / bucket))));
        // Buckets past the ready samples hold no data yet.
        if (begin >= end || double(begin) * bucket >= double(m_readySamples))
            continue;
        float lo = c[begin].lo, hi = c[begin].hi;
        for (size_t i = begin + 1; i < end; ++i) {
            lo = std::min(lo, c[i].lo);
            hi = std::max(hi, c[i].hi);
        }
        double x = lo * scale + shift, y = hi * scale + shift;
        // A negative scale swaps the ends.
        if (x > y)
            std::swap(x, y);
        minima[size_t(j)] = x;
        maxima[size_t(j)] = y;
        filled = j + 1;
    }
    return filled;
}

SampleMoments StreamOverview::totals(int series) const
{
    std::lock_guard lock(m_lock);
    return series >= 0 && series <= m_slots ? m_totals[size_t(series)] : SampleMoments{};
}

SampleMoments StreamOverview::liveTotals(int series) const
{
    std::lock_guard lock(m_lock);
    if (series < 0 || series > m_slots)
        return {};
    SampleMoments m = m_totals[size_t(series)];
    // Once finished, the last bucket is already in the totals.
    if (!m_finished)
        m.merge(m_pending[size_t(series)]);
    return m;
}

uint64_t StreamOverview::takenSamples() const
{
    std::lock_guard lock(m_lock);
    // While feeding, taken samples can run ahead of the whole buckets.
    return m_finished ? m_readySamples : std::max(m_readySamples, m_takenSamples);
}

StreamOverview::State StreamOverview::state() const
{
    std::lock_guard lock(m_lock);
    State s;
    s.slotCount = m_slots;
    s.bucket = m_bucket;
    s.samples = m_readySamples;
    for (int i = 0; i <= m_slots; ++i) {
        s.series.push_back(m_columns[size_t(i)]);
        s.totals.push_back(m_totals[size_t(i)]);
    }
    return s;
}

bool StreamOverview::restore(const TAdcStreamSetup& setup, State state)
{
    // Reset comes first, so a rejected state leaves an empty overview.
    reset(setup);
    if (state.slotCount != m_slots || int(state.series.size()) != m_slots + 1 ||
        state.bucket == 0 || state.series[0].size() > kMaxColumns)
        return false;
    for (const auto& c : state.series)
        if (c.size() != state.series[0].size())
            return false;
    if (state.totals.size() != state.series.size())
        return false;
    for (const SampleMoments& m : state.totals)
        if (m.count > state.series[0].size() * uint64_t(state.bucket) || !(m.m2 >= 0) ||
            !std::isfinite(m.mean) || !std::isfinite(m.m2))
            return false;
    // The samples must fit the columns: all but the last bucket full.
    const uint64_t columns = state.series[0].size();
    // With 3 columns of 64, samples must lie in 129..192; no columns require 0 samples.
    if (state.samples > columns * state.bucket ||
        (columns > 0 && state.samples <= (columns - 1) * uint64_t(state.bucket)))
        return false;
    std::lock_guard lock(m_lock);
    m_bucket = state.bucket;
    m_readySamples = state.samples;
    // A restored overview is finished: it takes no more bytes, and its feeding fields stay reset.
    m_finished = true;
    for (int i = 0; i <= m_slots; ++i) {
        m_columns[size_t(i)] = std::move(state.series[size_t(i)]);
        m_totals[size_t(i)] = state.totals[size_t(i)];
    }
    return true;
}

} // namespace rizud
