#pragma once
// A min/max overview of a recorder stream: per slot (and for the logic input) the extremes of
// fixed buckets of samples, fed with the stream's bytes in order. Wide views are drawn from it
// instead of a decode of the whole stream. The number of buckets is bounded: when it would
// pass kMaxColumns, neighbours are merged and the bucket doubles, so memory never grows with
// the recording's length. Since every sample passes through it, it also keeps each series'
// exact count, extremes, mean and spread over the whole stream.

#include "acquisition/sample_moments.h"
#include "acquisition/stream_buckets.h"
#include "device/adc_setup.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace rizud {

struct OverviewColumn {
    float lo;
    float hi;
};

class StreamOverview {
public:
    static constexpr uint32_t kMaxColumns = 1u << 15;
    static constexpr uint32_t kFirstBucket = 64;
    static constexpr int kMaxSeries = 9;

    // Starts empty for a stream recorded with setup. expectedSamples (per channel; 0 when
    // unknown, as while recording) picks a bucket that needs no merging, and no more samples
    // are taken.
    void reset(const TAdcStreamSetup& setup, uint64_t expectedSamples = 0);
    // The bucket reset() picks for expectedSamples.
    static uint32_t bucketFor(uint64_t expectedSamples);
    // The next bytes of the stream, in order (one feeding thread).
    void append(const uint8_t* bytes, size_t size);
    // The stream has ended after totalSamples per channel: the bytes still held back (the
    // last pair reads missing bytes as zero) and the last, partial bucket are added.
    void finish(uint64_t totalSamples);
    // Whole buckets counted elsewhere (countStreamBuckets), in order, instead of bytes: the
    // next buckets of the stream. Only before any bytes were appended, and from the feeding
    // thread; the last may be short, then only finish() may follow.
    void appendBuckets(const std::vector<BucketCounts>& buckets);

    // Slots of the stream, then the logic input (values 0 and 1).
    int seriesCount() const;
    int slotCount() const { return m_slots; }
    // Samples per channel whose extremes are in the overview (whole buckets, and after
    // finish() the rest).
    uint64_t readySamples() const;
    uint32_t bucket() const;
    bool finished() const;

    // Extremes of the samples [first, last) in `columns` equal columns, in the stream's volts
    // folded by value * scale + shift. Columns that hold no ready sample are NaN. Buckets at a
    // column's edges count whole, so a column may show up to one bucket beyond its ends.
    // Returns how many leading columns have data.
    int envelope(int series, double first, double last, int columns, double scale, double shift,
                 std::vector<double>& minima, std::vector<double>& maxima) const;

    // The moments of every ready sample of series, in the stream's volts.
    SampleMoments totals(int series) const;
    // While fed: also the samples of the bucket still being filled, so live numbers keep up
    // with the stream instead of trailing it by up to a bucket. Once finished, totals().
    SampleMoments liveTotals(int series) const;
    // Samples per channel that liveTotals() counts.
    uint64_t takenSamples() const;

    // The columns as they are now (for the cache), and putting them back.
    struct State {
        int slotCount = 0;
        uint32_t bucket = 0;
        uint64_t samples = 0;
        std::vector<std::vector<OverviewColumn>> series;
        std::vector<SampleMoments> totals; // one per series
    };
    State state() const;
    bool restore(const TAdcStreamSetup& setup, State state);

private:
    void endStep();
    void summarize(const BucketCounts& b, std::array<double, kMaxSeries>& lo,
                   std::array<double, kMaxSeries>& hi,
                   std::array<SampleMoments, kMaxSeries>& moments) const;
    void commitColumn();
    void publishPending();
    SampleMoments bucketMoments(const BucketCounts& b, int series, double lo, double hi) const;
    void decodePairs(const uint8_t* bytes, size_t available, size_t& pos, size_t stopAt);
    void decodeSinglePairs(const uint8_t* bytes, size_t available, size_t& pos, size_t stopAt);

    // Feeding side (one thread).
    int m_slots = 1;
    int m_logicThreshold = 1;
    double m_gainA[8] = {}, m_offsetA[8] = {}, m_gainB[8] = {}, m_offsetB[8] = {};
    int m_slot = 0;
    bool m_half = false; // the next sample is a pair's B
    int m_logicCount = 0;
    uint64_t m_steps = 0;
    uint64_t m_limit = UINT64_MAX; // steps to decode at most (set by finish)
    // The bucket being filled, in counts: converted to volts once per bucket instead of once
    // per sample.
    BucketCounts m_counts;
    std::vector<uint8_t> m_carry; // bytes of pairs not complete yet

    // Shared with readers under the lock.
    mutable std::mutex m_lock;
    uint32_t m_bucket = kFirstBucket;
    uint64_t m_readySamples = 0;
    bool m_finished = false;
    std::array<std::vector<OverviewColumn>, kMaxSeries> m_columns;
    std::array<SampleMoments, kMaxSeries> m_totals;
    std::array<SampleMoments, kMaxSeries> m_pending; // the bucket being filled
    uint64_t m_takenSamples = 0;
};

} // namespace rizud
