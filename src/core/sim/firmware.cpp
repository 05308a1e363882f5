/*
 * Stands in for the instrument's firmware. It takes command packets, synthesises samples from
 * per-input signal sources through the inverse of the calibration, writes recordings into paged
 * memory, and queues reply bytes that takeReply hands out. handleCommand checks the framing and
 * dispatches to the frame, logic, memory, calibration or stream handler. The frame and logic
 * handlers may update the threshold and range word, then reset, search for a trigger, lay the
 * recording out with memoryBlocks and reply with an end or trigger address. Memory commands then
 * read those pages back. Streaming is served byte by byte by produceStream. m_frame and
 * m_streamTruth keep the exact words generated.
 */
#include "sim/firmware.h"

#include "device/adc_setup.h"
#include "device/trigger_address.h"
#include "sim/firmware_decoding.h"

#include <algorithm>
#include <cmath>

namespace rizud::sim {

namespace {

// Page numbers are taken modulo kPageCount and offsets are masked to 16 bits, so all memory access
// wraps instead of leaving the pages.
constexpr uint32_t kPageSize = 65536;
constexpr uint32_t kPageCount = 256;
// Time steps searched for a trigger before the firmware keeps waiting without an answer.
constexpr uint64_t kTriggerSearchSteps = 1u << 21;

// Neither helper checks bounds; every caller tests the packet length before reading.
uint16_t le16(const std::vector<uint8_t>& c, size_t at)
{
    return wireLE16(c.data() + at);
}

uint16_t be16(const std::vector<uint8_t>& c, size_t at)
{
    return wireBE16(c.data() + at);
}

// Rounds to nearest and saturates: -3.2 gives 0 and 70000 gives 65535.
uint16_t clampCounts(double raw)
{
    return static_cast<uint16_t>(std::clamp(std::nearbyint(raw), 0.0, 65535.0));
}

// Edge search shared by the frame and logic triggers: index of the first step at or after
// `from` where `fires(prev, cur)` holds, or -1.
template <typename Sample, typename Fires>
int64_t findTrigger(uint64_t from, Sample sample, Fires fires)
{
    // The lower bound of 1 guarantees a step before the first one tested. Callers pass the
    // pre-trigger count, so the frame can start pre steps before the edge without going below step
    // 0.
    from = std::max<uint64_t>(from, 1);
    auto prev = sample(from - 1);
    for (uint64_t i = from; i < from + kTriggerSearchSteps; ++i) {
        auto cur = sample(i);
        if (fires(prev, cur))
            return static_cast<int64_t>(i);
        prev = cur;
    }
    return -1;
}

} // namespace

// Every entry is scaled by a factor that depends on range and channel. At range 0, channel 0, k =
// 1.0007, so the A tables grow by that factor and the B tables shrink by 0.9993. At range 7,
// channel 7, k = 1.0035.
CalibrationRecord simulatorCalibration()
{
    CalibrationRecord record;
    record.Signature = "RI Zud";
    record.RecordId = "51A0C0DE0000424242420000C0DE51A0";
    record.RecordDate = "14/03/2024";
    record.tables = builtInCalibrationTables();
    // A factory record of its own: every entry a little off the nominal one.
    for (int r = 0; r < 8; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            const double k = 1.0 + 0.0007 * (ch + 1) - 0.0003 * r;
            record.tables.OffsetA[r][ch] *= k;
            record.tables.OffsetB[r][ch] *= 2.0 - k;
            record.tables.GainA[r][ch] *= k;
            record.tables.GainB[r][ch] *= 2.0 - k;
        }
        record.tables.LogicOffset[r] *= 1.001;
        record.tables.LogicGain[r] *= 0.999;
    }
    return record;
}

// Pages start empty and are filled on first use by page().
Firmware::Firmware() : m_record(simulatorCalibration()), m_pages(kPageCount)
{
}

// Once erased, samples follow the built-in tables, and the calibration read returns all 0xFF.
const CalibrationTables& Firmware::physics() const
{
    return m_erased ? builtInCalibrationTables() : m_record.tables;
}

// Input numbers outside 0..kInputCount-1 are ignored; an input without a source reads 0 V.
void Firmware::setSource(int input, std::shared_ptr<SignalSource> source)
{
    if (input >= 0 && input < kInputCount)
        m_sources[input] = std::move(source);
}

double Firmware::voltage(int input, double t)
{
    auto& source = m_sources[input];
    return source ? source->voltageAt(t) : 0.0;
}

// Puts the range word and threshold back to their start-up values and drops any pending reply or
// stream.
void Firmware::powerUp()
{
    m_rangeWord = {0, 0, 0, 0};
    m_threshold = 0xC000;
    reset();
}

// Recorded pages are kept; only the unread reply and the streaming state go.
void Firmware::reset()
{
    m_streaming = false;
    m_reply.clear();
}

// Inverts volts = offset + gain * counts for one range, channel and converter.
static double rawCounts(const CalibrationTables& t, int range, int channel, bool converterB,
                        double v)
{
    return converterB ? (v - t.OffsetB[range][channel]) / t.GainB[range][channel]
                      : (v - t.OffsetA[range][channel]) / t.GainA[range][channel];
}

uint16_t Firmware::analogCounts(int channel, int converterB, double t)
{
    const int range = inputRange(m_rangeWord, channel);
    return clampCounts(rawCounts(physics(), range, channel, converterB, voltage(channel, t)));
}

uint16_t Firmware::logicCounts(double t)
{
    const int range = inputRange(m_rangeWord, kLogicInput);
    const auto& p = physics();
    return clampCounts((voltage(kLogicInput, t) - p.LogicOffset[range]) / p.LogicGain[range]);
}

// Strictly greater, so counts equal to the threshold read low.
bool Firmware::comparator(double t)
{
    return logicCounts(t) > m_threshold;
}

// An untouched page is filled with 0xFF, so unwritten memory reads as 0xFF.
uint8_t* Firmware::page(uint32_t index)
{
    auto& p = m_pages[index % kPageCount];
    if (p.empty())
        p.assign(kPageSize, 0xFF);
    return p.data();
}

// memoryBlocks gives the page, offset and size of each block; the bytes are consumed in order, and
// offsets wrap inside each page.
void Firmware::layOut(const std::vector<uint8_t>& bytes, uint32_t startAddress, MemoryLayout layout)
{
    // The recording lands where the program's block-by-block reads will look for it.
    size_t pos = 0;
    for (const MemoryBlock& block : memoryBlocks(uint32_t(bytes.size()), startAddress, layout)) {
        uint8_t* p = page(block.page);
        for (uint32_t i = 0; i < block.size; ++i)
            p[(block.offset + i) & 0xFFFF] = bytes[pos + i];
        pos += block.size;
    }
}

void Firmware::queueReply(std::initializer_list<uint8_t> bytes)
{
    m_reply.insert(m_reply.end(), bytes);
}

// A short read leaves the rest of the reply queued for the next call.
size_t Firmware::takeReply(uint8_t* out, size_t size)
{
    const size_t n = std::min(size, m_reply.size());
    std::copy_n(m_reply.begin(), n, out);
    m_reply.erase(m_reply.begin(), m_reply.begin() + static_cast<long>(n));
    return n;
}

// Two framings are accepted. 0x07 packets carry the length minus 3 in byte 3 and the command in
// byte 4; a 7-byte calibration request has byte 3 = 4. 0x08 packets carry the length minus 1 in
// byte 1 and 0x0C in byte 2 for streaming. Anything else returns false.
bool Firmware::handleCommand(const std::vector<uint8_t>& c)
{
    m_lastCommand = c;
    m_replyDelay = 0;
    if (c.size() >= 5 && c[0] == 0x07 && c.size() == size_t(c[3]) + 3) {
        switch (c[4]) {
        case 0x0B:
            return frameCommand(c);
        case 0x0A:
            return logicCommand(c);
        case 0x03:
            return memoryCommand(c);
        case 0x1C:
            // The request must be exactly 7 bytes, with the calibration record size as a
            // big-endian value in bytes 1-2.
            if (c.size() != 7 || be16(c, 1) != kCalibrationRecordSize)
                return false;
            calibrationCommand();
            return true;
        default:
            return false;
        }
    }
    if (c.size() >= 5 && c[0] == 0x08 && c.size() == size_t(c[1]) + 1 && c[2] == 0x0C)
        return streamCommand(c);
    return false;
}

bool Firmware::frameCommand(const std::vector<uint8_t>& c)
{
    // 27 bytes is the base form; 29 adds a threshold, and 33 adds the range word as well.
    if (c.size() != 27 && c.size() != 29 && c.size() != 33)
        return false;
    const int m = c[5];
    const uint8_t flags = c[6];
    if (m > 2)
        return false;
    int mux[4][2] = {};
    // Mode 2 reads four mux bytes from byte 23; the other modes read one.
    const int muxBytes = m == 2 ? 4 : 1;
    for (int j = 0; j < muxBytes; ++j) {
        if (!muxChannels(c[23 + j], mux[j][0], mux[j][1]))
            return false;
    }
    if (c.size() >= 29)
        m_threshold = le16(c, 27);
    if (c.size() == 33)
        m_rangeWord = {c[29], c[30], c[31], c[32]};
    reset();

    const bool trigger = flags & 0x01;
    const bool rising = flags & 0x02;
    // 0 means no trigger. Flag 0x04 selects a step between consecutive samples, flag 0x08 a
    // comparator edge, and otherwise it is a level crossing on slot 0.
    const int type = !trigger ? 0 : (flags & 0x04) ? 2 : (flags & 0x08) ? 3 : 1;
    const bool dbl = m == 1 && mux[0][0] == mux[0][1];
    // e is the number of words per step: 1 in mode 0 or at double rate, 2 in mode 1, and in mode 2
    // either 4, when the second mux pair repeats the first, or 8.
    const int e = (m == 0 || dbl) ? 1 : m == 1 ? 2 : (c[25] == c[23] && c[26] == c[24] ? 4 : 8);
    const int f = e > 2 ? e / 2 : 1;
    // Bytes per step; f divides the step count once more than one converter pair is used.
    const int A = 2 * e;
    const uint32_t d = m == 0 ? 32768 : 16384;
    const int bits = m == 0 ? 7 : 6;
    const int k = (type == 3 && m != 2) ? 0 : 1;
    const uint32_t cc = twoByteCount(&c[12]);
    const uint32_t xw = c[22];
    const uint32_t x = dbl ? xw / 2 : xw;
    // At double rate one count yields two samples; otherwise counts are divided by f.
    auto lengthFor = [&](uint32_t D) { return dbl ? 2 * D : D / f; };

    uint32_t D = 0;
    if (!trigger) {
        const uint8_t t[3] = {c[7], c[10], c[11]};
        D = threeByteCount(t, bits);
    } else {
        // The count from bytes 7..9 plus the extra steps is used while the frame fits in 64 KiB
        // and bytes 8-9 match bytes 10-11. Otherwise byte 7 minus one is combined with d.
        const uint32_t small = threeByteCount(&c[7], bits) + x * f + cc + k;
        if (A * uint64_t(lengthFor(small)) <= 65536 && c[8] == c[10] && c[9] == c[11]) {
            D = small;
        } else {
            const uint8_t t[3] = {uint8_t(c[7] - 1), c[8], c[9]};
            D = threeByteCount(t, bits) + d;
        }
    }
    const uint32_t length = lengthFor(D);
    const uint32_t pre = trigger ? (dbl ? 2 * cc : cc / f) : 0;
    const uint64_t frameBytes = uint64_t(A) * length;
    // Rejects an empty frame, one over 512 KiB, and a pre-trigger that leaves no samples after the
    // trigger.
    if (length == 0 || frameBytes > 524288 || pre >= length)
        return false;
    // Byte distance from the frame start to the trigger word. In mode 0 with xw = 0, pre = 100 and
    // k = 1, it is 2 * 100 + 2 = 202.
    const uint32_t triggerOffset = A * (xw + pre) - (m == 1 ? 4 : 0) + k * (m == 0 ? 2 : 4);
    // Keeps start addresses on 2-byte boundaries in mode 0 and 4-byte boundaries otherwise.
    const uint16_t mask = d == 32768 ? 65534 : 65532;

    int slotChannel[8] = {};
    // Slot s takes entry s % 2 of mux byte s / 2, so with 8 slots, slots 2 and 3 come from the
    // second mux byte.
    for (int s = 0; s < e; ++s)
        slotChannel[s] = mux[s / 2][s % 2];
    const double pairRate = reloadRate(be16(c, 14));
    // Word w of step i: slot s sampled at its converter pair's turn; double rate interleaves
    // the two converters on one channel.
    auto timeOf = [&](uint64_t i, int s) {
        // With f = 4, slot 5 at step 10 is sampled at (40 + 2) / pairRate. At double rate, step i
        // is at i / (2 * pairRate) and the converter alternates with the parity of i.
        return dbl ? i / (2 * pairRate) : (double(i) * f + s / 2) / pairRate;
    };
    auto word = [&](uint64_t i, int s) {
        const bool converterB = dbl ? (i & 1) : (s & 1);
        return analogCounts(slotChannel[s], converterB, timeOf(i, s));
    };

    int64_t first = 0;
    if (trigger) {
        int64_t at = -1;
        if (type == 3) {
            at = findTrigger(
                pre, [&](uint64_t i) { return comparator(timeOf(i, 0)); },
                [&](bool p, bool cur) { return p != cur && cur == rising; });
        } else if (type == 2) {
            const int level = be16(c, 18);
            at = findTrigger(
                pre, [&](uint64_t i) { return int(word(i, 0)); },
                [&](int p, int cur) { return rising ? cur - p > level : p - cur > level; });
        } else {
            const int up = be16(c, 18);
            const int down = be16(c, 20);
            at = findTrigger(
                pre, [&](uint64_t i) { return int(word(i, 0)); },
                [&](int p, int cur) {
                    return rising ? (up != 0xFFFF && p <= up && cur > up)
                                  : (p >= down && cur < down);
                });
        }
        // Cleared before a possible early return, so an armed frame never shows the previous
        // frame's words.
        m_frame = FrameTruth{};
        if (at < 0)
            return true; // armed, waiting: no reply until a reset or a new command
        // The recording starts pre steps before the edge; the search began at pre, so this is
        // never negative.
        first = at - pre;
    }

    ++m_acquisitions;
    m_frame = FrameTruth{};
    m_frame.triggered = true;
    m_frame.length = length;
    m_frame.preTrigger = pre;
    m_frame.frameBytes = static_cast<uint32_t>(frameBytes);
    // At double rate each step holds a single word.
    const int slots = dbl ? 1 : e;
    std::vector<uint8_t> bytes;
    bytes.reserve(frameBytes);
    for (uint32_t i = 0; i < length; ++i) {
        for (int s = 0; s < slots; ++s) {
            // Frame words are stored high byte first.
            const uint16_t w = word(first + i, s);
            m_frame.words.push_back(w);
            bytes.push_back(uint8_t(w >> 8));
            bytes.push_back(uint8_t(w));
        }
    }
    // Measured from signal time zero, so it includes any time spent waiting for the trigger.
    m_replyDelay = timeOf(first + length, 0);
    if (trigger) {
        // The start moves with each acquisition, so successive frames land at different addresses.
        const uint32_t start = (m_acquisitions * 0x2A4Cu) & mask;
        const uint32_t address = (start + triggerOffset) & 0xFFFF;
        m_frame.startAddress = start;
        layOut(bytes, start, MemoryLayout::TriggeredFrame);
        const auto high = uint8_t(address >> 8);
        // The reply is the low byte followed by two copies of the high byte. With m_addressRace
        // set, the copies differ by one: a low byte under kTriggerHighCopyLowByte lowers the first
        // copy, and any other raises the second.
        if (!m_addressRace)
            queueReply({uint8_t(address), high, high});
        else if ((address & 0xFF) < kTriggerHighCopyLowByte)
            queueReply({uint8_t(address), uint8_t(high - 1), high});
        else
            queueReply({uint8_t(address), high, uint8_t(high + 1)});
    } else {
        layOut(bytes, 0, MemoryLayout::FreeFrame);
        // The end offset is frame bytes modulo 64 KiB, so a full 524288-byte frame reports 0.
        const uint32_t end = static_cast<uint32_t>(frameBytes) & 0xFFFF;
        queueReply({uint8_t(end), uint8_t(end >> 8), uint8_t(end >> 8)});
    }
    return true;
}

bool Firmware::logicCommand(const std::vector<uint8_t>& c)
{
    // 15 bytes is the base form; 19 adds the range word. The threshold in bytes 13-14 is always
    // present.
    if (c.size() != 15 && c.size() != 19)
        return false;
    const bool trigger = c[5] & 0x01;
    const bool rising = c[5] & 0x02;
    const uint32_t post = twoByteCount(&c[6]);
    const uint32_t pre = twoByteCount(&c[8]);
    const double rate = reloadRate(be16(c, 10));
    const uint32_t x = c[12];
    m_threshold = le16(c, 13);
    if (c.size() == 19)
        m_rangeWord = {c[15], c[16], c[17], c[18]};
    reset();
    const uint32_t length = post + pre + x;
    // Two bytes per step, so 32768 steps fill one 64 KiB page.
    if (length == 0 || length > 32768)
        return false;
    const uint32_t triggerOffset = 2 * (pre + x);

    int64_t first = 0;
    m_frame = FrameTruth{};
    if (trigger) {
        const int64_t at = findTrigger(
            pre, [&](uint64_t i) { return comparator(i / rate); },
            [&](bool p, bool cur) { return p != cur && cur == rising; });
        if (at < 0)
            return true;
        first = at - pre;
    }
    ++m_acquisitions;
    m_frame.triggered = true;
    m_frame.length = length;
    m_frame.preTrigger = pre;
    m_frame.frameBytes = 2 * length;
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * length);
    for (uint32_t i = 0; i < length; ++i) {
        const double t = (first + i) / rate;
        const uint16_t counts = logicCounts(t);
        // The lowest bit of each word is replaced by the comparator result, and the word is stored
        // low byte first, unlike frame words.
        const uint16_t w = static_cast<uint16_t>((counts & 0xFFFE) | (counts > m_threshold));
        m_frame.words.push_back(w);
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    m_replyDelay = (first + length) / rate;
    if (trigger) {
        const uint32_t start16 = (m_acquisitions * 0x1F36u) & 0xFFFE;
        const uint32_t address = (start16 + triggerOffset) & 0xFFFF;
        // The program subtracts in 32 bits: an address below the offset lands on page 0xFF.
        const uint32_t start = address - triggerOffset;
        m_frame.startAddress = start;
        layOut(bytes, start, MemoryLayout::TriggeredLogic);
        queueReply({uint8_t(address), uint8_t(address >> 8)});
    } else {
        layOut(bytes, 0, MemoryLayout::FreeLogic);
        // A free logic recording always replies with two zero bytes.
        queueReply({0, 0});
    }
    return true;
}

bool Firmware::memoryCommand(const std::vector<uint8_t>& c)
{
    if (c.size() != 10)
        return false;
    // Bytes 8-9 give the size, with 0 meaning a whole page; byte 5 is the page and bytes 6-7 the
    // offset. The read wraps inside the page.
    const uint32_t size = be16(c, 8) ? be16(c, 8) : kPageSize;
    const uint32_t offset = be16(c, 6);
    const uint8_t* p = page(c[5]);
    for (uint32_t i = 0; i < size; ++i)
        m_reply.push_back(p[(offset + i) & 0xFFFF]);
    return true;
}

void Firmware::calibrationCommand()
{
    CalibrationBytes bytes;
    // An erased record reads back as all 0xFF bytes.
    if (m_erased)
        bytes.fill(0xFF);
    else
        bytes = m_record.toBytes();
    m_reply.insert(m_reply.end(), bytes.begin(), bytes.end());
}

bool Firmware::streamCommand(const std::vector<uint8_t>& c)
{
    // 18 bytes is the base form; 20 adds the threshold, and 24 adds the range word as well.
    if (c.size() != 18 && c.size() != 20 && c.size() != 24)
        return false;
    const int n = c[8];
    if (n < 1 || n > 8)
        return false;
    const int muxCount = n == 1 ? 1 : n;
    std::vector<std::array<int, 2>> mux(muxCount);
    // One mux byte per channel pair is read from byte 10, n bytes in all.
    for (int k = 0; k < muxCount; ++k) {
        if (!muxChannels(c[10 + k], mux[k][0], mux[k][1]))
            return false;
    }
    if (c.size() >= 20)
        m_threshold = le16(c, 18);
    if (c.size() == 24)
        m_rangeWord = {c[20], c[21], c[22], c[23]};
    reset();
    m_streamMux = std::move(mux);
    m_pairRate = reloadRate(be16(c, 4));
    m_streaming = true;
    m_pairIndex = 0;
    m_streamBytes = 0;
    // Position 3 forces produceStream to build a fresh pair before its first byte.
    m_pairBytePos = 3;
    m_prevLow = 0;
    m_streamTruth.clear();
    return true;
}

// Each pair becomes three bytes: A's top 8 bits, the previous pair's packed low nibbles, then B's
// top 8 bits. So the low bits trail one pair behind, and the first pair carries 0. For a = 0xABC
// and b = 0x123, the bytes are 0xAB, the previous low byte and 0x12, and the next pair's middle
// byte is 0x3C. Pairs cycle through the mux entries, and truth words are kept, shifted up to 16
// bits, until m_truthLimit is reached.
void Firmware::produceStream(uint8_t* out, size_t size)
{
    const auto& p = physics();
    for (size_t i = 0; i < size; ++i) {
        if (m_pairBytePos == 3) {
            const auto& mux = m_streamMux[m_pairIndex % m_streamMux.size()];
            const double t = m_pairIndex / m_pairRate;
            auto twelveBits = [&](int channel, bool converterB) {
                const int range = inputRange(m_rangeWord, channel);
                const double raw = rawCounts(p, range, channel, converterB, voltage(channel, t));
                // Dividing by 16 turns the 16-bit count scale into 12 bits, clamped to 0..4095.
                return static_cast<uint16_t>(std::clamp(std::nearbyint(raw / 16), 0.0, 4095.0));
            };
            const uint16_t a = twelveBits(mux[0], false);
            // The lowest bit of B carries the logic input.
            const uint16_t b =
                static_cast<uint16_t>((twelveBits(mux[1], true) & ~1u) | (comparator(t) ? 1 : 0));
            if (m_streamTruth.size() + 2 <= m_truthLimit) {
                m_streamTruth.push_back(static_cast<uint16_t>(a << 4));
                m_streamTruth.push_back(static_cast<uint16_t>(b << 4));
            }
            m_pairBytes = {uint8_t(a >> 4), m_prevLow, uint8_t(b >> 4)};
            m_prevLow = static_cast<uint8_t>((a & 0x0F) | ((b & 0x0F) << 4));
            m_pairBytePos = 0;
            ++m_pairIndex;
        }
        out[i] = m_pairBytes[m_pairBytePos++];
    }
    m_streamBytes += size;
}

} // namespace rizud::sim
