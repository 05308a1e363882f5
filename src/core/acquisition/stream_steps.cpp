// The decoder's inner loop. It runs in chunks of time steps: the pairs of a chunk are first
// unpacked into 12-bit samples in stream order (a scratch that stays in the first-level cache),
// then each slot's samples become volts in one pass.
#include "acquisition/stream_decode.h"
#include "acquisition/stream_unpack.h"

#include <cstring>

namespace rizud {
namespace {

constexpr int kChunkSteps = 512;
static_assert(kChunkSteps * 8 / 2 <= int(unpack::kMaxPairs));

// Volts of the samples [from, to) of one slot, every n-th sample of x (the counts are the
// samples shifted to the left). Even and odd steps of a chunk may use different converters
// (odd channel counts), hence the two coefficient pairs.
template <int FixedN>
void convertSlot(const uint16_t* x, int n, int from, int to, double gainEven, double offsetEven,
                 double gainOdd, double offsetOdd, double* out)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    auto count = [&](int i) { return int32_t(x[size_t(i) * size_t(n)]) << 4; };
    int i = from;
    if (i < to && (i & 1)) {
        *out++ = count(i) * gainOdd + offsetOdd;
        ++i;
    }
    for (; i + 1 < to; i += 2, out += 2) {
        out[0] = count(i) * gainEven + offsetEven;
        out[1] = count(i + 1) * gainOdd + offsetOdd;
    }
    if (i < to)
        *out = count(i) * gainEven + offsetEven;
}

template <int FixedN>
void decodeChunks(const uint8_t* bytes, size_t available, int n, const StreamCoefficients& coef,
                  bool skipFirstStep, int32_t steps, double* out, uint8_t* logic)
{
    if constexpr (FixedN != 0)
        n = FixedN;
    const int k = unpack::logicThreshold(n);
    // Per slot: converter of samples at even and odd steps of a chunk (chunks start on even
    // steps). Sample j of the stream is an A when j is even.
    double gainEven[8], offsetEven[8], gainOdd[8], offsetOdd[8];
    for (int s = 0; s < n; ++s) {
        const bool evenB = s & 1, oddB = (n + s) & 1;
        gainEven[s] = evenB ? coef.gainB[s] : coef.gainA[s];
        offsetEven[s] = evenB ? coef.offsetB[s] : coef.offsetA[s];
        gainOdd[s] = oddB ? coef.gainB[s] : coef.gainA[s];
        offsetOdd[s] = oddB ? coef.offsetB[s] : coef.offsetA[s];
    }
    const int skip = skipFirstStep ? 1 : 0;
    const int64_t total = int64_t(steps) + skip;
    alignas(64) uint16_t x[unpack::kMaxPairs * 2];
    alignas(64) uint8_t bits[unpack::kMaxPairs];
    alignas(64) uint8_t stepLogic[kChunkSteps];
    for (int64_t v0 = 0; v0 < total; v0 += kChunkSteps) {
        const int count = int(std::min<int64_t>(kChunkSteps, total - v0));
        unpack::unpackPairs(bytes, available, uint64_t(v0) * uint64_t(n) / 2,
                            unpack::pairsForSteps(n, count), x, bits);
        unpack::stepLogic<FixedN>(bits, n, k, count, stepLogic);
        const int from = v0 < skip ? skip : 0;
        const size_t at = size_t(v0 + from - skip);
        for (int s = 0; s < n; ++s)
            convertSlot<FixedN>(x + s, n, from, count, gainEven[s], offsetEven[s], gainOdd[s],
                                offsetOdd[s], out + size_t(s) * size_t(steps) + at);
        std::memcpy(logic + at, stepLogic + from, size_t(count - from));
    }
}

} // namespace

void decodeStreamSteps(const uint8_t* bytes, size_t available, int n,
                       const StreamCoefficients& coef, bool skipFirstStep, int32_t steps,
                       double* out, uint8_t* logic)
{
    if (steps <= 0)
        return;
    n = std::clamp(n, 1, 8);
    unpack::withChannelCount(n, [&](auto fixed) {
        decodeChunks<decltype(fixed)::value>(bytes, available, n, coef, skipFirstStep, steps, out,
                                             logic);
    });
}

} // namespace rizud
