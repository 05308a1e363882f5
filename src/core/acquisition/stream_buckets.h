#pragma once
// The overview's raw material: per bucket of time steps, each slot's extremes, count, sum and
// sum of squares in counts (A and B converters apart, since they convert differently), and the
// logic input's extremes and high steps. Counting whole buckets needs no state from earlier
// bytes, so separate stretches of one stream can be counted on separate threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rizud {

struct BucketCounts {
    // Per slot and converter: A at 2 * slot, B at 2 * slot + 1.
    std::array<int32_t, 16> lo;
    std::array<int32_t, 16> hi;
    std::array<int64_t, 16> n;
    std::array<int64_t, 16> sum;
    std::array<uint64_t, 16> squares;
    uint64_t logicOnes;
    int logicLo;
    int logicHi;
    uint32_t steps;

    BucketCounts() { clear(); }
    void clear();
};

// Counts `steps` time steps of an n-channel stream whose bytes start at `bytes` (on an even
// step), `bucket` steps (even) at a time; the last bucket may be short. `available` bytes may
// be read, the rest reads as zero. Appends one entry per bucket to out.
void countStreamBuckets(const uint8_t* bytes, size_t available, int n, uint64_t steps,
                        uint32_t bucket, std::vector<BucketCounts>& out);

} // namespace rizud
