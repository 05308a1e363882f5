#include "acquisition/stream_decode.h"
#include "acquisition/stream_pack.h"
#include "acquisition/swap_file.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace rizud {
namespace {

struct Recording {
    TAdcStreamSetup setup;
    std::vector<uint16_t> samples; // interleaved, 12-bit
    std::vector<uint8_t> logic;    // per pair
    std::vector<uint8_t> bytes;
};

Recording makeRecording(int n, int steps, unsigned seed = 1)
{
    Recording r{test::unitStreamSetup(n), {}, {}, {}};
    std::mt19937 rng(seed);
    r.samples.resize(size_t(n) * steps);
    for (auto& s : r.samples)
        s = rng() & 0xFFE; // B samples lose their lowest bit to the logic input
    r.logic.resize((r.samples.size() + 1) / 2);
    for (auto& l : r.logic)
        l = rng() & 1;
    r.bytes = packStreamSamples(r.samples, r.logic);
    return r;
}

TStreamReadRequest ringRequest(Recording& rec)
{
    TStreamReadRequest q;
    q.Setup = &rec.setup;
    q.SourceKind = StreamSource::Ring;
    q.Memory = rec.bytes.data();
    q.RingSize = static_cast<uint32_t>(rec.bytes.size());
    q.MemoryBytes = static_cast<uint32_t>(rec.bytes.size());
    return q;
}

double expected(const Recording& rec, int step, int slot)
{
    return rec.samples[size_t(step) * rec.setup.ChannelCount + slot] * 16.0;
}

// The decoding loop written plainly, one sample at a time: what the fast loop must match bit
// for bit. Bytes at or past `available` read as zero.
void referenceSteps(const std::vector<uint8_t>& bytes, size_t available, int n,
                    const StreamCoefficients& c, bool skipFirstStep, int steps,
                    std::vector<double>& out, std::vector<uint8_t>& logic)
{
    auto at = [&](size_t i) -> int { return i < available ? bytes[i] : 0; };
    const int k = std::max(1, int(std::nearbyint(n / 4.0)));
    out.assign(size_t(n) * size_t(steps), 0);
    logic.assign(size_t(steps), 0);
    int count = 0;
    size_t j = 0; // samples read, all channels
    for (int step = skipFirstStep ? -1 : 0; step < steps; ++step) {
        for (int s = 0; s < n; ++s, ++j) {
            const size_t pos = 3 * (j / 2);
            const int low = at(pos + 4);
            double v;
            if (j % 2 == 0) {
                count += (low >> 4) & 1;
                v = ((at(pos) << 8) | ((low << 4) & 0xF0)) * c.gainA[s] + c.offsetA[s];
            } else {
                v = ((at(pos + 2) << 8) | (low & 0xE0)) * c.gainB[s] + c.offsetB[s];
            }
            if (step >= 0)
                out[size_t(s) * size_t(steps) + size_t(step)] = v;
        }
        if (step >= 0)
            logic[size_t(step)] = count >= k ? 1 : 0;
        if (!(n == 1 && j % 2 == 1)) // one channel: a pair's two steps share its bit
            count = 0;
    }
}

TEST(DecodeStreamSteps, MatchesPlainLoopBitForBit)
{
    StreamCoefficients coef{};
    for (int s = 0; s < 8; ++s) {
        coef.gainA[s] = 0.000305 * (s + 1);
        coef.gainB[s] = -0.00071 / (s + 1);
        coef.offsetA[s] = -10.0 + s / 3.0;
        coef.offsetB[s] = 7.1 - s;
    }
    struct Range {
        int first, last;
    };
    // Whole, odd starts (odd counts start a step early), single steps, stretches across the
    // loop's internal chunks, and the very end.
    const Range ranges[] = {{0, 2000},    {1, 1300}, {5, 8},       {511, 1537},
                            {1023, 1024}, {0, 1},    {1999, 2000}, {512, 1536}};
    for (int n = 1; n <= 8; ++n) {
        // Any bytes are a stream; random ones set every bit of every field.
        std::mt19937 rng(unsigned(40 + n));
        std::vector<uint8_t> stream(size_t(n) * 3000 + 2);
        for (auto& b : stream)
            b = uint8_t(rng());
        for (const Range& r : ranges) {
            const bool skip = (r.first & 1) && (n & 1);
            const size_t start =
                size_t(std::nearbyint(n * 1.5 * double(skip ? r.first - 1 : r.first)));
            const std::vector<uint8_t> window(stream.begin() + long(start), stream.end());
            const int steps = r.last - r.first;
            // The whole rest of the stream, and a window cut inside the last pairs.
            for (size_t cut : {size_t(0), size_t(1), size_t(4), size_t(3 * n + 1)}) {
                if (cut >= window.size())
                    continue;
                const size_t available = window.size() - cut;
                std::vector<double> want, got(size_t(n) * size_t(steps), -1.0);
                std::vector<uint8_t> wantLogic, gotLogic(size_t(steps), 9);
                referenceSteps(window, available, n, coef, skip, steps, want, wantLogic);
                decodeStreamSteps(window.data(), available, n, coef, skip, steps, got.data(),
                                  gotLogic.data());
                SCOPED_TRACE("n=" + std::to_string(n) + " first=" + std::to_string(r.first) +
                             " last=" + std::to_string(r.last) + " cut=" + std::to_string(cut));
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(double)), 0)
                        << "value " << i << ": " << got[i] << " != " << want[i];
                ASSERT_EQ(gotLogic, wantLogic);
            }
        }
    }
}

TEST(SamplesForBytes, CountsCompleteTimeSteps)
{
    struct Case {
        int n;
        uint64_t bytes;
        uint32_t samples;
    };
    // One pair needs 3 bytes plus the 2 trailing bytes that hold its low bits.
    const Case cases[] = {{1, 0, 0},  {1, 4, 0},  {1, 5, 2},  {1, 8, 4},  {1, 11, 6},
                          {2, 5, 1},  {2, 8, 2},  {3, 7, 0},  {3, 8, 1},  {3, 11, 2},
                          {3, 16, 2}, {3, 17, 3}, {8, 14, 1}, {8, 26, 2}, {8, 3002, 250}};
    for (const Case& c : cases) {
        auto setup = test::unitStreamSetup(c.n);
        EXPECT_EQ(SamplesForBytes(setup, c.bytes), c.samples) << c.n << " ch, " << c.bytes;
    }
    // Matches the packer; with one channel the padding sample completes a pair.
    for (int n : {1, 2, 3, 5, 8}) {
        auto rec = makeRecording(n, 101);
        EXPECT_EQ(SamplesForBytes(rec.setup, rec.bytes.size()), n == 1 ? 102u : 101u) << n;
    }
}

TEST(ReadStreamBlock, DecodesEveryChannelCountExactly)
{
    for (int n = 1; n <= 8; ++n) {
        auto rec = makeRecording(n, 400, unsigned(n));
        for (auto [first, last] :
             {std::pair{0, 400}, {5, 8}, {7, 300}, {1, 2}, {2, 5}, {399, 400}}) {
            auto q = ringRequest(rec);
            q.TotalSamples = 400;
            q.First = first;
            q.Last = last;
            ASSERT_TRUE(ReadStreamBlock(q)) << n << " " << first;
            ASSERT_EQ(q.OutFirst, first);
            ASSERT_EQ(q.OutCount, last - first);
            for (int s = 0; s < n; ++s)
                for (int i = 0; i < q.OutCount; ++i)
                    ASSERT_EQ(q.OutValues[size_t(s) * q.OutCount + i], expected(rec, first + i, s))
                        << "n=" << n << " first=" << first << " slot=" << s << " i=" << i;
        }
    }
}

TEST(ReadStreamBlock, LogicStatePerStep)
{
    // One channel: both steps of a pair take its B sample's bit.
    auto one = makeRecording(1, 40);
    auto q = ringRequest(one);
    q.TotalSamples = 40;
    q.Last = 40;
    ASSERT_TRUE(ReadStreamBlock(q));
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(q.OutLogic[i], one.logic[i / 2]) << i;

    // Eight channels: four pairs per step, set when at least two of them carry the bit.
    auto eight = makeRecording(8, 30);
    auto q8 = ringRequest(eight);
    q8.TotalSamples = 30;
    q8.Last = 30;
    ASSERT_TRUE(ReadStreamBlock(q8));
    for (int i = 0; i < 30; ++i) {
        int bits = 0;
        for (int p = 0; p < 4; ++p)
            bits += eight.logic[size_t(i) * 4 + p];
        ASSERT_EQ(q8.OutLogic[i], bits >= 2 ? 1 : 0) << i;
    }
}

TEST(ReadStreamBlock, SelectionModes)
{
    auto rec = makeRecording(3, 600);
    struct Case {
        uint8_t mode;
        int32_t first, last;
        double ff, fl;
        int32_t outFirst, outLast;
    };
    const Case cases[] = {
        {0, 200, 100, 0, 0, 100, 200},  // reversed bounds are swapped
        {0, -5, 9999, 0, 0, 0, 600},    // clamped to the recording
        {1, 0, 0, 0.25, 0.5, 140, 310}, // fractions with a margin of ten samples
        {1, 0, 0, 0.0, 1.0, 0, 600},
        {2, 0, 1000, 0, 0, 0, 600}, // the last 1000 of a shorter recording: all of it
        {2, 0, 50, 0, 0, 550, 600},
    };
    for (const Case& c : cases) {
        auto q = ringRequest(rec);
        q.TotalSamples = 600;
        q.SelectMode = c.mode;
        q.First = c.first;
        q.Last = c.last;
        q.FracFirst = c.ff;
        q.FracLast = c.fl;
        ASSERT_TRUE(ReadStreamBlock(q));
        EXPECT_EQ(q.OutFirst, c.outFirst) << int(c.mode);
        EXPECT_EQ(q.OutLast, c.outLast) << int(c.mode);
        EXPECT_EQ(q.OutValues[0], expected(rec, c.outFirst, 0));
        EXPECT_EQ(q.OutValues[size_t(q.OutCount) * 2 + q.OutCount - 1],
                  expected(rec, c.outLast - 1, 2));
    }
    auto empty = ringRequest(rec);
    empty.TotalSamples = 600;
    empty.First = empty.Last = 30;
    EXPECT_FALSE(ReadStreamBlock(empty));
}

TEST(ReadStreamBlock, SensorScaleShiftAndInversion)
{
    auto rec = makeRecording(2, 50);
    rec.setup.SlotChannel[0] = 5;
    rec.setup.SlotChannel[1] = 2;
    rec.setup.OffsetA[0] = 1;
    rec.setup.GainA[0] = 0.5;
    rec.setup.OffsetB[1] = -2;
    rec.setup.GainB[1] = 0.25;
    auto q = ringRequest(rec);
    q.TotalSamples = 50;
    q.Last = 50;
    q.Scale[5] = 10; // channel 5 sits in slot 0
    q.Shift[5] = 3;
    q.Invert[1] = true;
    ASSERT_TRUE(ReadStreamBlock(q));
    for (int i = 0; i < 50; ++i) {
        EXPECT_DOUBLE_EQ(q.OutValues[i], 3 + 10 * (1 + 0.5 * expected(rec, i, 0)));
        EXPECT_DOUBLE_EQ(q.OutValues[50 + i], -(-2 + 0.25 * expected(rec, i, 1)));
    }
    EXPECT_EQ(StreamChannelSlot(2, q), 1);
    EXPECT_EQ(StreamChannelOffset(2, q), 50);
    EXPECT_EQ(StreamChannelSlot(7, q), 0);
}

TEST(ReadStreamBlock, RingPositionsWrap)
{
    auto rec = makeRecording(3, 100);
    // Place the stream so that it wraps around the end of a ring.
    const size_t ringSize = rec.bytes.size() + 64;
    const uint32_t start = static_cast<uint32_t>(ringSize - 100);
    std::vector<uint8_t> ring(ringSize);
    for (size_t i = 0; i < rec.bytes.size(); ++i)
        ring[(start + i) % ringSize] = rec.bytes[i];
    TStreamReadRequest q;
    q.Setup = &rec.setup;
    q.SourceKind = StreamSource::Ring;
    q.Memory = ring.data();
    q.RingSize = static_cast<uint32_t>(ringSize);
    q.DataOffset = start;
    q.MemoryBytes = static_cast<uint32_t>(rec.bytes.size());
    q.First = 10;
    q.Last = 90;
    ASSERT_TRUE(ReadStreamBlock(q));
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < q.OutCount; ++i)
            ASSERT_EQ(q.OutValues[size_t(s) * q.OutCount + i], expected(rec, 10 + i, s));
}

TEST(ReadStreamBlock, FinishedFileAtOffsetAndTruncatedFile)
{
    auto rec = makeRecording(5, 3000);
    const std::string path = test::testFolder("decode") + "stream.bin";
    SwapFile f;
    ASSERT_TRUE(f.create(path));
    const std::vector<uint8_t> head(5000, 0xAA); // stream placed after other file content
    ASSERT_EQ(f.writeAt(0, head.data(), head.size()), head.size());
    ASSERT_EQ(f.writeAt(head.size(), rec.bytes.data(), rec.bytes.size()), rec.bytes.size());

    TStreamReadRequest q;
    q.Setup = &rec.setup;
    q.SourceKind = StreamSource::File;
    q.FileHandle = f.fd();
    q.DataOffset = static_cast<uint32_t>(head.size());
    q.FileBytes = static_cast<uint32_t>(rec.bytes.size());
    q.First = 1999;
    q.Last = 3000;
    ASSERT_TRUE(ReadStreamBlock(q));
    EXPECT_EQ(q.OutCount, 1001);
    for (int s = 0; s < 5; ++s)
        for (int i = 0; i < q.OutCount; ++i)
            ASSERT_EQ(q.OutValues[size_t(s) * q.OutCount + i], expected(rec, 1999 + i, s));

    // A file that claims more bytes than it holds must not fault on the missing pages.
    const uint64_t fileLen = f.size();
    q.FileBytes = static_cast<uint32_t>(rec.bytes.size() + 1000000);
    q.TotalSamples = 3000 + 100000;
    q.First = 2990;
    q.Last = 3000 + 100000;
    EXPECT_TRUE(ReadStreamBlock(q));
    EXPECT_EQ(f.size(), fileLen);
}

} // namespace
} // namespace rizud
