#pragma once
// Unpacking a stretch of a recorder stream into 12-bit counts per slot, a chunk of time steps at
// a time: the shared first stage of the decoder and of the overview. The loops are specialised
// by channel count (FixedN; 0 = any, taken from n at run time), so the slot and converter of
// every sample of a pair are known when it is compiled.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rizud::unpack {

// The logic state of a step is set when at least this many of its pairs carry the bit.
inline int logicThreshold(int n)
{
    return std::max(1, int(std::nearbyint(n / 4.0)));
}

// Steps that hold whole pairs: two for odd channel counts, else one.
inline int groupSteps(int n)
{
    return n % 2 == 0 ? 1 : 2;
}

// Counts (left-justified, as the stream gives them) of Steps time steps; Steps is even, so with
// an odd channel count every chunk starts on a pair.
template <int Steps> struct Chunk {
    static_assert(Steps % 2 == 0);
    alignas(64) int32_t counts[8][Steps];
    alignas(64) uint8_t logic[Steps];
};

// A pair at p: A = p[0] high, low nibble of p[4]; B = p[2] high, high nibble of p[4] without
// its lowest bit, which is the logic input.
inline int32_t countA(const uint8_t* p)
{
    return int32_t(p[0]) << 8 | ((int32_t(p[4]) << 4) & 0xF0);
}

inline int32_t countB(const uint8_t* p)
{
    return int32_t(p[2]) << 8 | (int32_t(p[4]) & 0xE0);
}

inline int logicBit(const uint8_t* p)
{
    return (p[4] >> 4) & 1;
}

// Unpacks `steps` steps (rounded up to whole pairs) from p, which holds all their bytes.
template <int FixedN, int Steps>
void unpackPairs(const uint8_t* p, int n, int steps, int k, Chunk<Steps>& c)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    if (n % 2 == 0) {
        // Every step is n / 2 whole pairs.
        for (int i = 0; i < steps; ++i) {
            int count = 0;
#pragma GCC unroll 4
            for (int q = 0; q < n / 2; ++q, p += 3) {
                c.counts[2 * q][i] = countA(p);
                c.counts[2 * q + 1][i] = countB(p);
                count += logicBit(p);
            }
            c.logic[i] = uint8_t(count >= k);
        }
        return;
    }
    // Odd: two steps are n pairs. Sample j of the two steps is the A (even j) or B of pair
    // j / 2 and belongs to step j / n, slot j % n; a pair's bit counts for the step its A is in.
    for (int i = 0; i < steps; i += 2) {
        int count[2] = {0, 0};
#pragma GCC unroll 8
        for (int q = 0; q < n; ++q, p += 3) {
            const int a = 2 * q, b = a + 1;
            c.counts[a % n][i + a / n] = countA(p);
            c.counts[b % n][i + b / n] = countB(p);
            count[a / n] += logicBit(p);
        }
        c.logic[i] = uint8_t(count[0] >= k);
        // One channel: the pair spans both steps, and both take its bit.
        c.logic[i + 1] = uint8_t((n == 1 ? count[0] : count[1]) >= k);
    }
}

// Unpacks the `count` steps from step `first` (even) of the stream at bytes, of
// which `available` may be read; bytes past them read as zero.
template <int FixedN, int Steps>
void unpackSteps(const uint8_t* bytes, size_t available, int n, int k, uint64_t first, int count,
                 Chunk<Steps>& c)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    const int group = groupSteps(n);
    const size_t groupBytes = size_t(3 * n * group / 2);
    const size_t groups = size_t((count + group - 1) / group);
    const size_t pos = size_t(first / uint64_t(group)) * groupBytes;
    const size_t need = groups * groupBytes + 2; // the last pair reads 4 bytes ahead
    if (pos + need <= available) {
        unpackPairs<FixedN>(bytes + pos, n, count, k, c);
        return;
    }
    uint8_t tail[size_t(Steps) * 12 + 8] = {};
    if (pos < available)
        std::memcpy(tail, bytes + pos, std::min(available - pos, need));
    unpackPairs<FixedN>(tail, n, count, k, c);
}

// Calls f with the channel count as a compile-time constant for the common counts, else 0.
template <typename F> void withChannelCount(int n, F&& f)
{
    switch (n) {
    case 1:
        return f(std::integral_constant<int, 1>{});
    case 2:
        return f(std::integral_constant<int, 2>{});
    case 3:
        return f(std::integral_constant<int, 3>{});
    case 4:
        return f(std::integral_constant<int, 4>{});
    case 8:
        return f(std::integral_constant<int, 8>{});
    default:
        return f(std::integral_constant<int, 0>{});
    }
}

} // namespace rizud::unpack
