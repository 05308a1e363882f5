#include "acquisition/stream_pack.h"

namespace rizud {

void StreamPacker::finish(std::vector<uint8_t>& out)
{
    if (m_pending)
        push(0, out);
    out.push_back(0);
    out.push_back(m_carry);
    m_carry = 0;
}

std::vector<uint8_t> packStreamSamples(const std::vector<uint16_t>& samples,
                                       const std::vector<uint8_t>& logic)
{
    const size_t pairs = (samples.size() + 1) / 2;
    std::vector<uint8_t> out;
    out.reserve(pairs * 3 + 2);
    StreamPacker packer;
    for (size_t k = 0; k < pairs; ++k) {
        const uint16_t b = 2 * k + 1 < samples.size() ? samples[2 * k + 1] & 0xFFF : 0;
        // The lowest bit of B is the logic input (the padding B of an odd count too).
        packer.push(samples[2 * k], out);
        packer.push(uint16_t((b & 0xFFE) | (k < logic.size() && logic[k] ? 1 : 0)), out);
    }
    packer.finish(out);
    return out;
}

} // namespace rizud
