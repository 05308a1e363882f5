#include "acquisition/stream_buckets.h"

#include "acquisition/stream_unpack.h"

#include <algorithm>
#include <climits>

namespace rizud {

void BucketCounts::clear()
{
    lo.fill(INT32_MAX);
    hi.fill(INT32_MIN);
    n.fill(0);
    sum.fill(0);
    squares.fill(0);
    logicOnes = 0;
    logicLo = 1;
    logicHi = 0;
    steps = 0;
}

namespace {

// Steps counted at a time: with 8 channels 128 samples per lane of a 16-lane period, so the
// 32-bit sums of squares of 12-bit values cannot overflow.
constexpr int kChunkSteps = 256;

// Lanes of the accumulators: a multiple of 16 (vectors) in which every sample of a lane has
// the same slot and converter (a multiple of 2n).
constexpr int periodFor(int n)
{
    return n == 3 ? 48 : n == 5 ? 80 : n == 6 ? 48 : n == 7 ? 112 : 16;
}

// Entry of sample j of a stretch that starts on an even step: its slot's A or B.
inline int keyOf(size_t j, int n)
{
    return 2 * int(j % size_t(n)) + int(j & 1);
}

// Extremes, sums and sums of squares of the samples x[0, samples), lane by lane over the
// period, folded into the bucket's entries. Sums run on the 12-bit values; the counts are the
// values shifted left by 4, so the entries are scaled back exactly.
template <int Period> void addSamples(const uint16_t* x, size_t samples, int n, BucketCounts& b)
{
    const size_t blocks = samples / Period;
    if (blocks > 0) {
        uint16_t lo[Period], hi[Period];
        uint32_t sum[Period], squares[Period];
        for (int l = 0; l < Period; ++l) {
            lo[l] = UINT16_MAX;
            hi[l] = 0;
            sum[l] = 0;
            squares[l] = 0;
        }
        for (size_t i = 0; i < blocks; ++i) {
            const uint16_t* v = x + i * Period;
            for (int l = 0; l < Period; ++l) {
                lo[l] = std::min(lo[l], v[l]);
                hi[l] = std::max(hi[l], v[l]);
                sum[l] += v[l];
                squares[l] += uint32_t(v[l]) * v[l];
            }
        }
        for (int l = 0; l < Period; ++l) {
            const size_t key = size_t(keyOf(size_t(l), n));
            b.lo[key] = std::min(b.lo[key], int32_t(lo[l]) << 4);
            b.hi[key] = std::max(b.hi[key], int32_t(hi[l]) << 4);
            b.n[key] += int64_t(blocks);
            b.sum[key] += int64_t(sum[l]) * 16;
            b.squares[key] += uint64_t(squares[l]) * 256;
        }
    }
    for (size_t j = blocks * Period; j < samples; ++j) {
        const size_t key = size_t(keyOf(j, n));
        const int32_t c = int32_t(x[j]) << 4;
        b.lo[key] = std::min(b.lo[key], c);
        b.hi[key] = std::max(b.hi[key], c);
        ++b.n[key];
        b.sum[key] += c;
        b.squares[key] += uint64_t(c) * uint64_t(c);
    }
}

template <int FixedN>
void countBuckets(const uint8_t* bytes, size_t available, int n, uint64_t steps, uint32_t bucket,
                  std::vector<BucketCounts>& out)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    const int k = unpack::logicThreshold(n);
    alignas(64) uint16_t x[unpack::kMaxPairs * 2];
    alignas(64) uint8_t bits[unpack::kMaxPairs];
    alignas(64) uint8_t logic[kChunkSteps];
    uint64_t done = 0;
    while (done < steps) {
        BucketCounts b;
        const uint64_t end = std::min<uint64_t>(steps, done + bucket);
        while (done < end) {
            const int count = int(std::min<uint64_t>(kChunkSteps, end - done));
            unpack::unpackPairs(bytes, available, done * uint64_t(n) / 2,
                                unpack::pairsForSteps(n, count), x, bits);
            const size_t samples = size_t(count) * size_t(n);
            switch (periodFor(n)) {
            case 16:
                addSamples<16>(x, samples, n, b);
                break;
            case 48:
                addSamples<48>(x, samples, n, b);
                break;
            case 80:
                addSamples<80>(x, samples, n, b);
                break;
            default:
                addSamples<112>(x, samples, n, b);
                break;
            }
            unpack::stepLogic<FixedN>(bits, n, k, count, logic);
            int ones = 0, logicLo = 1, logicHi = 0;
            for (int i = 0; i < count; ++i) {
                ones += logic[i];
                logicLo = std::min<int>(logicLo, logic[i]);
                logicHi = std::max<int>(logicHi, logic[i]);
            }
            b.logicOnes += uint64_t(ones);
            b.logicLo = std::min(b.logicLo, logicLo);
            b.logicHi = std::max(b.logicHi, logicHi);
            b.steps += uint32_t(count);
            done += uint64_t(count);
        }
        out.push_back(b);
    }
}

} // namespace

void countStreamBuckets(const uint8_t* bytes, size_t available, int n, uint64_t steps,
                        uint32_t bucket, std::vector<BucketCounts>& out)
{
    if (bucket == 0 || bucket % 2 != 0)
        return;
    n = std::clamp(n, 1, 8);
    unpack::withChannelCount(n, [&](auto fixed) {
        countBuckets<decltype(fixed)::value>(bytes, available, n, steps, bucket, out);
    });
}

} // namespace rizud
