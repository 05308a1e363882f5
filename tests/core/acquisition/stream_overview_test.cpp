// The overview's columns against a full decode of the same stream, fed in awkward pieces.

#include "acquisition/stream_decode.h"
#include "acquisition/stream_overview.h"
#include "acquisition/stream_pack.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace rizud {
namespace {

// Checks StreamOverview against a full decode of the same packed stream. Each test packs random
// samples into bytes and decodes them all at once with ReadStreamBlock. It then feeds the bytes to
// an overview in random-sized pieces, calling reset, then append as often as needed, then finish,
// before querying. Each column's min/max envelope and each series' moments must match values
// recomputed from the decode. Series are the channel slots in order, then one more for the logic
// state.
struct Stream {
    TAdcStreamSetup setup;
    std::vector<uint8_t> bytes;
    int steps;
};

Stream makeStream(int n, int steps, unsigned seed)
{
    Stream s{test::unitStreamSetup(n), {}, steps};
    // Each slot gets a different gain, and B gains have the opposite sign to A gains, so swapping
    // slots or A and B samples changes the decoded values.
    for (int i = 0; i < 8; ++i) { // A and B samples of a slot convert differently
        s.setup.GainA[i] = 0.001 * (i + 1);
        s.setup.GainB[i] = -0.002 * (i + 1);
        s.setup.OffsetA[i] = i;
        s.setup.OffsetB[i] = -i;
    }
    std::mt19937 rng(seed);
    std::vector<uint16_t> samples(size_t(n) * size_t(steps));
    for (auto& v : samples)
        v = rng() & 0xFFE;
    std::vector<uint8_t> logic((samples.size() + 1) / 2);
    for (size_t i = 0; i < logic.size(); ++i)
        logic[i] = (i / 500) % 3 == 0 ? rng() & 1 : 0; // long stretches without a high state
    s.bytes = packStreamSamples(samples, logic);
    // Gives the setup the true step count, which may be one less than the packed pair count for
    // one channel and an odd number of steps.
    s.setup.SampleCount = uint32_t(steps);
    return s;
}

// Every value of the stream as the decoder gives it: slots one after another, then logic.
std::vector<std::vector<double>> decodeAll(Stream& s)
{
    TStreamReadRequest q;
    q.Setup = &s.setup;
    q.SourceKind = StreamSource::Ring;
    q.Memory = s.bytes.data();
    q.RingSize = uint32_t(s.bytes.size());
    q.MemoryBytes = uint32_t(s.bytes.size());
    q.First = 0;
    q.Last = s.steps;
    EXPECT_TRUE(ReadStreamBlock(q));
    std::vector<std::vector<double>> out;
    // OutValues is slot-major with OutCount values per slot, so slot s occupies the range starting
    // at s·OutCount and ending at (s+1)·OutCount.
    for (int slot = 0; slot < s.setup.ChannelCount; ++slot)
        out.emplace_back(q.OutValues.begin() + long(slot) * q.OutCount,
                         q.OutValues.begin() + long(slot + 1) * q.OutCount);
    out.emplace_back(q.OutLogic.begin(), q.OutLogic.end());
    return out;
}

void feedInPieces(StreamOverview& o, const Stream& s, unsigned seed, size_t maxPiece)
{
    std::mt19937 rng(seed);
    for (size_t at = 0; at < s.bytes.size();) {
        // Pieces are 1 to maxPiece bytes, clipped to what remains; a maxPiece of 1 splits every
        // pair and its trailing low bits across separate calls.
        const size_t piece = std::min(s.bytes.size() - at, size_t(1 + rng() % maxPiece));
        o.append(s.bytes.data() + at, piece);
        at += piece;
    }
}

// Each column against the decoded values of the buckets it touches.
void expectColumnsMatch(const StreamOverview& o, const std::vector<std::vector<double>>& values,
                        int columns, double scale, double shift)
{
    const double b = o.bucket();
    const double total = double(values[0].size());
    for (int series = 0; series < o.seriesCount(); ++series) {
        std::vector<double> lo, hi;
        ASSERT_EQ(o.envelope(series, 0, total, columns, scale, shift, lo, hi), columns);
        const auto& v = values[size_t(series)];
        for (int j = 0; j < columns; ++j) {
            const double a = j * total / columns, e = a + total / columns;
            // A column only resolves to whole buckets, so the expected range widens to bucket
            // edges and spans at least one bucket. With b = 16, total = 100 and 37 columns, column
            // 1 spans samples 2.7 to 5.4, giving from = 0 and to = max(1, 1)·16 = 16.
            const size_t from = size_t(std::floor(a / b) * b);
            const size_t to =
                std::min(v.size(), size_t(std::max(std::floor(a / b) + 1, std::ceil(e / b)) * b));
            const auto [mn, mx] = std::minmax_element(v.begin() + long(from), v.begin() + long(to));
            // A negative scale swaps which extreme is lower, hence min and max of both mapped
            // values.
            const double x = *mn * scale + shift, y = *mx * scale + shift;
            ASSERT_NEAR(lo[size_t(j)], std::min(x, y), 1e-4) << "series " << series << " col " << j;
            ASSERT_NEAR(hi[size_t(j)], std::max(x, y), 1e-4) << "series " << series << " col " << j;
        }
    }
}

// Each series' totals (or live totals) against the first `count` decoded values.
void expectTotalsMatch(const StreamOverview& o, const std::vector<std::vector<double>>& values,
                       size_t count, bool live = false)
{
    for (int series = 0; series < o.seriesCount(); ++series) {
        const SampleMoments want = SampleMoments::of(values[size_t(series)].data(), count);
        const SampleMoments got = live ? o.liveTotals(series) : o.totals(series);
        ASSERT_EQ(got.count, want.count) << "series " << series;
        EXPECT_NEAR(got.max, want.max, 1e-9) << "series " << series;
        EXPECT_NEAR(got.min, want.min, 1e-9) << "series " << series;
        EXPECT_NEAR(got.mean, want.mean, 1e-9) << "series " << series;
        // The m2 tolerance is relative because m2 grows with the count and magnitude of the
        // values.
        EXPECT_NEAR(got.m2, want.m2, 1e-9 * std::max(1.0, want.m2)) << "series " << series;
    }
}

TEST(StreamOverview, ColumnsMatchAFullDecodeForAnySplitOfTheBytes)
{
    struct Case {
        int n;
        int steps;
        size_t maxPiece;
        double scale, shift;
    };
    // The cases cover odd and even step counts, single-byte pieces, pieces larger than many pairs,
    // and negative scales.
    const Case cases[] = {
        {1, 20001, 1, 1, 0},   {1, 20000, 700, -2, 1}, {2, 9999, 5, 1, 0},     {3, 7777, 700, 1, 0},
        {3, 7776, 2, 0.5, -3}, {5, 4001, 64, 1, 0},    {8, 5003, 4096, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " channels, pieces up to " << c.maxPiece);
        Stream s = makeStream(c.n, c.steps, unsigned(c.n * 31 + c.steps));
        const auto values = decodeAll(s);
        StreamOverview o;
        o.reset(s.setup, uint64_t(c.steps));
        feedInPieces(o, s, 5, c.maxPiece);
        o.finish(uint64_t(c.steps));
        // finish receives the step count, so for one channel and 20001 steps the packer's extra
        // padding sample is not counted.
        ASSERT_EQ(o.readySamples(), uint64_t(c.steps));
        ASSERT_EQ(o.seriesCount(), c.n + 1);
        // One column per bucket checks each bucket exactly; 37 columns cut across bucket edges.
        const int buckets = int((c.steps + o.bucket() - 1) / o.bucket());
        expectColumnsMatch(o, values, buckets, c.scale, c.shift);
        expectColumnsMatch(o, values, 37, c.scale, c.shift);
        expectTotalsMatch(o, values, size_t(c.steps));
    }
}

TEST(StreamOverview, LongStreamsMergeColumnsInsteadOfGrowing)
{
    // At kFirstBucket this stream would need more than 2·kMaxColumns columns. The test expects the
    // bucket to end at four times kFirstBucket whether the length is known up front or passed as
    // 0.
    const int steps =
        2 * int(StreamOverview::kMaxColumns) * int(StreamOverview::kFirstBucket) + 1000;
    Stream s = makeStream(1, steps, 3);
    const auto values = decodeAll(s);
    for (uint64_t expected : {uint64_t(0), uint64_t(steps)}) {
        StreamOverview o;
        o.reset(s.setup, expected);
        feedInPieces(o, s, 9, 1 << 20);
        o.finish(uint64_t(steps));
        EXPECT_EQ(o.bucket(), 4 * StreamOverview::kFirstBucket) << "expected " << expected;
        EXPECT_LE(o.state().series[0].size(), StreamOverview::kMaxColumns);
        expectColumnsMatch(o, values, int((steps + o.bucket() - 1) / o.bucket()), 1, 0);
        expectTotalsMatch(o, values, size_t(steps));
    }
}

TEST(StreamOverview, ShowsWhatIsReadyWhileFed)
{
    Stream s = makeStream(2, 10000, 4);
    const auto values = decodeAll(s);
    StreamOverview o;
    o.reset(s.setup);
    o.append(s.bytes.data(), s.bytes.size() / 2);
    // Half the bytes of a two-channel stream hold about 5000 steps, but only whole buckets count
    // as ready.
    const uint64_t ready = o.readySamples();
    EXPECT_GT(ready, 4000u);
    EXPECT_LT(ready, 5000u);
    EXPECT_EQ(ready % o.bucket(), 0u);
    std::vector<double> lo, hi;
    // Each of the 100 columns spans 100 samples, so ceil(ready/100) columns are filled and the
    // rest are NaN.
    const int filled = o.envelope(0, 0, 10000, 100, 1, 0, lo, hi);
    EXPECT_EQ(filled, int((ready + 99) / 100));
    EXPECT_TRUE(std::isnan(lo[size_t(filled)]) && std::isnan(hi.back()));
    EXPECT_FALSE(std::isnan(lo[size_t(filled - 1)]));
    EXPECT_FALSE(o.finished());
    expectTotalsMatch(o, values, size_t(ready));
    // Live numbers also count the bucket still being filled, not only whole buckets.
    const uint64_t taken = o.takenSamples();
    // takenSamples also counts the partly filled bucket, so it lies strictly between ready and
    // ready plus one bucket.
    EXPECT_GT(taken, ready);
    EXPECT_LT(taken, ready + o.bucket());
    expectTotalsMatch(o, values, size_t(taken), true);
    o.append(s.bytes.data() + s.bytes.size() / 2, s.bytes.size() - s.bytes.size() / 2);
    o.finish(10000);
    expectTotalsMatch(o, values, 10000, true);
}

} // namespace
} // namespace rizud
