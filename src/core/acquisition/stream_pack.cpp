#include "acquisition/stream_pack.h"

namespace rizud {

std::vector<uint8_t> packStreamSamples(const std::vector<uint16_t>& samples,
                                       const std::vector<uint8_t>& logic)
{
    const size_t pairs = (samples.size() + 1) / 2;
    std::vector<uint8_t> out(pairs * 3 + 2, 0);
    for (size_t k = 0; k < pairs; ++k) {
        const uint16_t a = samples[2 * k] & 0xFFF;
        uint16_t b = 2 * k + 1 < samples.size() ? samples[2 * k + 1] & 0xFFF : 0;
        // The lowest bit of B is the logic input.
        b = static_cast<uint16_t>((b & 0xFFE) | (k < logic.size() && logic[k] ? 1 : 0));
        out[3 * k] = static_cast<uint8_t>(a >> 4);
        out[3 * k + 2] = static_cast<uint8_t>(b >> 4);
        out[3 * k + 4] = static_cast<uint8_t>((a & 0xF) | ((b & 0xF) << 4));
    }
    return out;
}

} // namespace rizud
