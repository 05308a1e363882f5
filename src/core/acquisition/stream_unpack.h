#pragma once
// Unpacking a stretch of a recorder stream into its 12-bit samples in stream order (A then B of
// each pair, slots in turn) and the logic bit of each pair: the shared first stage of the
// decoder and of the overview, one vectorised loop for every channel count. The later stages
// are specialised by channel count (FixedN; 0 = any, taken from n at run time).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace rizud::unpack {

// Most pairs one call unpacks.
constexpr size_t kMaxPairs = 2048;

// The logic state of a step is set when at least this many of its pairs carry the bit.
inline int logicThreshold(int n)
{
    return std::max(1, int(std::nearbyint(n / 4.0)));
}

// Pairs that hold `steps` steps from an even step (the last pair may be half used).
inline size_t pairsForSteps(int n, int steps)
{
    return (size_t(steps) * size_t(n) + 1) / 2;
}

// The samples of `pairs` pairs from pair `first` of the stream at bytes, of which `available`
// may be read (bytes past them read as zero): x gets 2 * pairs 12-bit values (A = byte 0 high,
// low nibble of byte 4; B = byte 2 high, high nibble of byte 4 without its lowest bit), bits the
// logic bit (that lowest bit) of each pair. pairs <= kMaxPairs.
void unpackPairs(const uint8_t* bytes, size_t available, uint64_t first, size_t pairs, uint16_t* x,
                 uint8_t* bits);

// The logic state of `steps` steps from an even step, from their pairs' bits: set when at least
// k of the pairs whose A sample lies in the step carry the bit; with one channel both steps of a
// pair take its bit.
template <int FixedN> void stepLogic(const uint8_t* bits, int n, int k, int steps, uint8_t* logic)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    if (n == 1) {
        for (int i = 0; i < steps; ++i)
            logic[i] = bits[i / 2];
        return;
    }
    if (n % 2 == 0) {
        const int per = n / 2;
        for (int i = 0; i < steps; ++i) {
            int count = 0;
            for (int q = 0; q < per; ++q)
                count += bits[i * per + q];
            logic[i] = uint8_t(count >= k);
        }
        return;
    }
    // Odd: two steps are n pairs, the first (n + 1) / 2 of them start in the first step.
    const int first = (n + 1) / 2;
    for (int i = 0; i < steps; ++i) {
        const int base = (i / 2) * n + (i & 1) * first;
        const int end = (i / 2) * n + ((i & 1) ? n : first);
        int count = 0;
        for (int q = base; q < end; ++q)
            count += bits[q];
        logic[i] = uint8_t(count >= k);
    }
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
