#pragma once
// Packs 12-bit samples into the instrument's stream form: the simulator's and the tests'
// source of streams, the import of other tools' captures, and the reverse of the decoder.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rizud {

// Packs one sample at a time, so that a stream of any length can be written block by block.
class StreamPacker {
public:
    // sample: a 12-bit value; samples come in stream order (A, B, A, B, ...), a B sample's
    // lowest bit being the logic input.
    void push(uint16_t sample, std::vector<uint8_t>& out)
    {
        if (!m_pending) {
            m_a = sample & 0xFFF;
            m_pending = true;
            return;
        }
        const uint16_t b = sample & 0xFFF;
        // A pair's low nibbles travel in the byte after the next pair's first byte.
        out.push_back(uint8_t(m_a >> 4));
        out.push_back(m_carry);
        out.push_back(uint8_t(b >> 4));
        m_carry = uint8_t((m_a & 0xF) | ((b & 0xF) << 4));
        m_pending = false;
    }

    // Pads an odd sample count with a zero B and adds the two trailing bytes.
    void finish(std::vector<uint8_t>& out);

private:
    uint16_t m_a = 0;
    bool m_pending = false;
    uint8_t m_carry = 0;
};

// samples: 12-bit values, all channels interleaved in slot order (sample j is the A of pair
// j/2 when j is even, else its B); logic: the logic-input bit of each pair's B sample (may be
// shorter than the pair count; missing bits are 0). An odd count is padded with a zero B.
// The result holds 3 bytes per pair plus the 2 trailing bytes.
std::vector<uint8_t> packStreamSamples(const std::vector<uint16_t>& samples,
                                       const std::vector<uint8_t>& logic = {});

} // namespace rizud
