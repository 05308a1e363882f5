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

// At most this many counts go into one 32-bit sum of squares (12-bit values).
constexpr int kChunkSteps = 256;

// Adds every stride-th count from counts[from] below `count` to entry `key`. Counts are
// multiples of 16, so sums run on the 12-bit values and are scaled back exactly.
template <int Stride>
void addCounts(const int32_t* counts, int from, int count, BucketCounts& b, int key)
{
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    uint32_t sum = 0, squares = 0;
    for (int i = from; i < count; i += Stride) {
        const int32_t c = counts[i];
        lo = std::min(lo, c);
        hi = std::max(hi, c);
        const uint32_t x = uint32_t(c) >> 4;
        sum += x;
        squares += x * x;
    }
    if (count <= from)
        return;
    const size_t at = size_t(key);
    b.lo[at] = std::min(b.lo[at], lo);
    b.hi[at] = std::max(b.hi[at], hi);
    b.n[at] += (count - from + Stride - 1) / Stride;
    b.sum[at] += int64_t(sum) * 16;
    b.squares[at] += uint64_t(squares) * 256;
}

template <int FixedN>
void countBuckets(const uint8_t* bytes, size_t available, int n, uint64_t steps, uint32_t bucket,
                  std::vector<BucketCounts>& out)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    const int k = unpack::logicThreshold(n);
    unpack::Chunk<kChunkSteps> chunk;
    uint64_t done = 0;
    while (done < steps) {
        BucketCounts b;
        const uint64_t end = std::min<uint64_t>(steps, done + bucket);
        while (done < end) {
            const int count = int(std::min<uint64_t>(kChunkSteps, end - done));
            unpack::unpackSteps<FixedN>(bytes, available, n, k, done, count, chunk);
            for (int s = 0; s < n; ++s) {
                // Slot s's sample at an even step is an A when s is even; with an odd channel
                // count the converter alternates from step to step.
                const int even = 2 * s + (s & 1);
                if (n % 2 == 0) {
                    addCounts<1>(chunk.counts[s], 0, count, b, even);
                } else {
                    addCounts<2>(chunk.counts[s], 0, count, b, even);
                    addCounts<2>(chunk.counts[s], 1, count, b, 4 * s + 1 - even);
                }
            }
            int ones = 0, logicLo = 1, logicHi = 0;
            for (int i = 0; i < count; ++i) {
                ones += chunk.logic[i];
                logicLo = std::min<int>(logicLo, chunk.logic[i]);
                logicHi = std::max<int>(logicHi, chunk.logic[i]);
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
