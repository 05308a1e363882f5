// The streaming packer must give the very bytes of the whole-vector packer, whatever the count.

#include "acquisition/stream_pack.h"

#include <gtest/gtest.h>

#include <random>

namespace rizud {
namespace {

TEST(StreamPacker, MatchesWholeVectorPacking)
{
    std::mt19937 rng(7);
    for (size_t count : {0u, 1u, 2u, 3u, 7u, 1000u, 1001u}) {
        std::vector<uint16_t> samples(count);
        std::vector<uint8_t> logic((count + 1) / 2);
        for (size_t j = 0; j < count; ++j)
            samples[j] = uint16_t(rng() & 0xFFF);
        for (auto& l : logic)
            l = uint8_t(rng() & 1);
        if (count % 2) // the padding B of an odd count carries no logic state
            logic.back() = 0;
        // The whole-vector packer takes the logic bit apart; the streaming one inside B.
        std::vector<uint8_t> streamed;
        StreamPacker packer;
        for (size_t j = 0; j < count; ++j)
            packer.push(j % 2 ? uint16_t((samples[j] & 0xFFE) | logic[j / 2]) : samples[j],
                        streamed);
        packer.finish(streamed);
        EXPECT_EQ(streamed, packStreamSamples(samples, logic)) << count << " samples";
    }
}

} // namespace
} // namespace rizud
