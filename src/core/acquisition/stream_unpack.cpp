#include "acquisition/stream_unpack.h"

#include <cstring>

namespace rizud::unpack {
namespace {

// Built for the wider vector units too; the loader picks the best the processor has.
__attribute__((target_clones("avx2", "default"))) void unpackWhole(const uint8_t* __restrict p,
                                                                   size_t pairs,
                                                                   uint16_t* __restrict x,
                                                                   uint8_t* __restrict bits)
{
    for (size_t k = 0; k < pairs; ++k) {
        const uint8_t* q = p + 3 * k;
        x[2 * k] = uint16_t(q[0] << 4 | (q[4] & 0x0F));
        x[2 * k + 1] = uint16_t(q[2] << 4 | ((q[4] >> 4) & 0x0E));
        bits[k] = (q[4] >> 4) & 1;
    }
}

} // namespace

void unpackPairs(const uint8_t* bytes, size_t available, uint64_t first, size_t pairs, uint16_t* x,
                 uint8_t* bits)
{
    const size_t pos = size_t(first) * 3;
    const size_t need = pairs * 3 + 2; // the last pair reads 4 bytes ahead
    if (pos + need <= available) {
        unpackWhole(bytes + pos, pairs, x, bits);
        return;
    }
    // The end of the window: bytes past it read as zero.
    uint8_t tail[kMaxPairs * 3 + 2] = {};
    if (pos < available)
        std::memcpy(tail, bytes + pos, std::min(available - pos, need));
    unpackWhole(tail, pairs, x, bits);
}

} // namespace rizud::unpack
