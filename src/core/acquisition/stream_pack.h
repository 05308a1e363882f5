#pragma once
// Packs 12-bit samples into the instrument's stream form: the simulator's and the tests'
// source of streams, and the reverse of the decoder.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rizud {

// samples: 12-bit values, all channels interleaved in slot order (sample j is the A of pair
// j/2 when j is even, else its B); logic: the logic-input bit of each pair's B sample (may be
// shorter than the pair count; missing bits are 0). An odd count is padded with a zero B.
// The result holds 3 bytes per pair plus the 2 trailing bytes.
std::vector<uint8_t> packStreamSamples(const std::vector<uint16_t>& samples,
                                       const std::vector<uint8_t>& logic = {});

} // namespace rizud
