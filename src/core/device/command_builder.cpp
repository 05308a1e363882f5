/*
 * Encodes a frame, logic-preview or stream setup into the command bytes sent to the instrument.
 * Each encoder also rewrites the setup in place with the values actually used: the clamped rate
 * reached by the clock divisor, length, pre-trigger, channel and slot counts, slot order, and the
 * per-slot calibration copied from the given tables. When compare is set and the trailing range
 * word (and, for frame and stream, the threshold before it) equals the cached value, those bytes
 * are dropped and the length byte shrinks to match. The Build* wrappers supply the working
 * calibration and the config cache.
 */
#include "device/command_builder.h"

#include "base/bytes.h"
#include "device/command_encoding.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Enables channel 0 in the caller's array when none is enabled, so every later step sees at least
// one channel.
int countEnabled(uint8_t (&enabled)[8])
{
    int n = 0;
    for (uint8_t e : enabled)
        n += e != 0;
    if (n == 0) {
        enabled[0] = 1;
        n = 1;
    }
    return n;
}

bool isChannelTrigger(uint8_t type)
{
    return type == uint8_t(AdcTrigger::Level) || type == uint8_t(AdcTrigger::Differential);
}

// Picks the trigger channel for level triggers and fills the slot order: the trigger channel
// first (it is then read by converter A), the other enabled channels in ascending order.
void assignSlots(const uint8_t (&enabled)[8], uint8_t triggerType, uint8_t& triggerChannel,
                 uint8_t (&slots)[8])
{
    const bool hasTrigger = isChannelTrigger(triggerType);
    // A trigger channel outside 0..7 or not enabled becomes the lowest enabled channel; with
    // enabled channels 2 and 4 and trigger 7, the trigger is 2 and the slots are [2, 4].
    if (hasTrigger && !(triggerChannel < 8 && enabled[triggerChannel])) {
        for (int ch = 0; ch < 8; ++ch) {
            if (enabled[ch]) {
                triggerChannel = static_cast<uint8_t>(ch);
                break;
            }
        }
    }
    // Slots past the enabled count stay 0.
    std::fill(std::begin(slots), std::end(slots), 0);
    int slot = 0;
    if (hasTrigger)
        slots[slot++] = triggerChannel;
    for (int ch = 0; ch < 8; ++ch) {
        if (enabled[ch] && !(hasTrigger && ch == triggerChannel))
            slots[slot++] = static_cast<uint8_t>(ch);
    }
}

// Fills only the first n slots; the range comes from the slot's channel, clamped to 7.
template <typename Setup> void copyCalibration(Setup& s, int n, const CalibrationTables& t)
{
    for (int slot = 0; slot < n; ++slot) {
        const int ch = s.SlotChannel[slot] & 7;
        const int r = std::min<int>(s.Range[ch], kRangeCount - 1);
        s.OffsetA[slot] = t.OffsetA[r][ch];
        s.OffsetB[slot] = t.OffsetB[r][ch];
        s.GainA[slot] = t.GainA[r][ch];
        s.GainB[slot] = t.GainB[r][ch];
    }
}

// Keeps the low 16 bits of v, big-endian.
void putBE16(Command& c, size_t at, uint32_t v)
{
    writeBE16(c.data() + at, static_cast<uint16_t>(v));
}

// Little-endian, unlike putBE16; used for the threshold fields.
void putLE16(Command& c, size_t at, uint16_t v)
{
    c[at] = static_cast<uint8_t>(v);
    c[at + 1] = static_cast<uint8_t>(v >> 8);
}

bool sameBytes(const Command& c, size_t at, const std::array<uint8_t, 4>& word)
{
    return std::equal(word.begin(), word.end(), c.begin() + static_cast<long>(at));
}

bool sameThreshold(const Command& c, size_t at, uint16_t threshold)
{
    return c[at] == uint8_t(threshold) && c[at + 1] == uint8_t(threshold >> 8);
}

int nearest(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

Command encodeFrameCommand(TAdcFrameSetup& s, bool compare, const CalibrationTables& tables,
                           const ConfigCache& cache)
{
    // Bytes 0..6 form the header; the buffer is trimmed to L + 3 at the end.
    Command c(33, 0);
    const uint8_t type = s.TriggerType;
    const bool trigger = type != uint8_t(AdcTrigger::None);

    const int n = countEnabled(s.Enabled);
    // With 3 channels: e = 4 slots, f = 2 and A = 8 bytes per sample step, since FrameBytes = A *
    // length.
    const int e = n > 4 ? 8 : (n > 2 ? 4 : n);
    const int f = e > 2 ? e / 2 : 1;
    const int A = 2 * e;
    s.ChannelCount = static_cast<uint8_t>(n);
    s.SlotCount = static_cast<uint8_t>(e);

    // Double rate applies only to one channel asked above 1 MHz.
    const bool dbl = n == 1 && s.Rate > 1000000.0;
    // m is 0 for one channel at single rate, 1 for two channels or double rate, and 2 for three or
    // more.
    const int m = n >= 3 ? 2 : (n == 2 || dbl ? 1 : 0);
    const uint32_t d = (n == 1 && !dbl) ? 32768 : 16384;

    uint8_t flags = 0;
    if (trigger)
        flags |= 0x01;
    if (s.Edge == 1)
        flags |= 0x02;
    if (type == uint8_t(AdcTrigger::Differential))
        flags |= 0x04;
    if (type == uint8_t(AdcTrigger::Logic))
        flags |= 0x08;

    // e = 1 allows 1 MHz, or 2 MHz doubled; e = 2 allows 1 MHz; e = 4 gives 250 kHz and e = 8
    // gives 125 kHz.
    double maxRate = e == 1 ? (dbl ? 2000000.0 : 1000000.0) : (e == 2 ? 1000000.0 : 1000000.0 / e);
    // A NaN rate becomes 0, then rises to the minimum of 500 Hz, or 1 kHz when doubled.
    double rate = std::isnan(s.Rate) ? 0.0 : s.Rate;
    rate = std::min(rate, maxRate);
    rate = std::max(rate, dbl ? 1000.0 : 500.0);
    s.Rate = rate;

    // The upper bound shrinks with step size: A = 8 allows 65520 / 8 = 8190.
    uint32_t pre = trigger ? std::clamp<uint32_t>(uint32_t(s.PreTrigger), 4, 65520 / A) : 0;
    // A logic trigger adds x samples, at least 4; at 1 MHz the rate term gives 5.
    int x = type == uint8_t(AdcTrigger::Logic) ? std::max(4, nearest(s.Rate / 200000.0)) : 0;
    // The lower bound keeps room for the pre-trigger and x; the upper bound is 524288 / A, for
    // example 262144 when A = 2.
    uint32_t length = std::clamp<uint32_t>(uint32_t(s.Length), 4 + pre + x, 524288 / A);

    // k is the firmware's extra step before the trigger sample.
    const int k = (type == uint8_t(AdcTrigger::Logic) && m != 2) ? 0 : 1;
    const int bits = m == 0 ? 7 : 6;
    uint32_t D = 0;
    uint16_t cc = 0;
    // Runs once, except in the case below, where it repeats with one pre-trigger sample fewer.
    for (;;) {
        D = f * length;
        cc = static_cast<uint16_t>(f * pre);
        // Halving rounds down, so length ends even: length 1001 with f = 1 gives D = 500 and
        // length 1000.
        if (dbl) {
            D /= 2;
            cc /= 2;
            length = 2 * D;
            pre = 2u * cc;
        }
        s.FrameBytes = A * length;
        s.AddressMask = d == 32768 ? 65534 : 65532;
        if (!trigger) {
            const auto t = EncCount(D, bits);
            std::copy(t.begin(), t.end(), c.begin() + 7);
            c[10] = c[8];
            c[11] = c[9];
            // For frames above 65536 bytes, bytes 8..9 carry d's high byte and 0 instead of the
            // encoded count.
            if (s.FrameBytes > 65536) {
                c[8] = static_cast<uint8_t>(d >> 8);
                c[9] = 0;
            }
            break;
        }
        // With f = 1, D = 1000, cc = 100, x = 0 and k = 1, y = 1000 - 101 = 899.
        const int64_t y = int64_t(s.FrameBytes > 65536 ? d : D) - (int64_t(x) * f + cc + k);
        const auto t = EncCount(static_cast<uint32_t>(y), bits);
        std::copy(t.begin(), t.end(), c.begin() + 7);
        c[10] = c[8];
        c[11] = c[9];
        if (s.FrameBytes > 65536) {
            const auto big = EncCount(D - d, bits);
            std::copy(big.begin(), big.end(), c.begin() + 7);
            c[7] = static_cast<uint8_t>(c[7] + 1);
        }
        // The firmware cannot take a count whose low byte is 1 in this mode; one pre-trigger
        // sample less moves it off that value.
        if (m == 1 && c[11] == 1 && pre > 0) {
            --pre;
            continue;
        }
        break;
    }
    s.Length = length;
    s.PreTrigger = pre;

    const auto enc = Enc16(cc);
    c[12] = enc[0];
    c[13] = enc[1];
    if (dbl)
        x *= 2;
    // With A = 2, m = 0, x = 0, pre = 100 and k = 1: 2 * 100 + 1 * 2 = 202 bytes.
    s.TriggerOffset =
        static_cast<uint32_t>(A * (x + int64_t(pre)) - (m == 1 ? 4 : 0) + k * (m == 0 ? 2 : 4));

    // The clock is computed at the per-converter rate, then doubled back after the reload values
    // are written.
    if (dbl)
        s.Rate /= 2;
    // Truncating N makes the reported rate one the divisor reaches exactly, never above the
    // request.
    const double N = std::trunc(kTimeBase / (f * s.Rate));
    s.Rate = kTimeBase / N / f;
    s.DoubleRate = dbl ? 1 : 0;
    putBE16(c, 14, ClockReload(f * s.Rate));
    putBE16(c, 16, ClockReload(f * s.Rate / 1.5) + 5u);
    if (dbl)
        s.Rate *= 2;

    // The cached threshold is the default; a logic trigger overwrites these bytes with
    // TriggerLevel.
    putLE16(c, 27, cache.threshold);
    if (type == uint8_t(AdcTrigger::Level)) {
        // A rising level goes at 18; a falling level puts 0xFFFF at 18 and the level at 20.
        if (s.Edge == 1) {
            putBE16(c, 18, s.TriggerLevel);
        } else {
            putBE16(c, 18, 0xFFFF);
            putBE16(c, 20, s.TriggerLevel);
        }
    } else if (type == uint8_t(AdcTrigger::Differential)) {
        putBE16(c, 18, s.TriggerLevel);
    } else if (type == uint8_t(AdcTrigger::Logic)) {
        putLE16(c, 27, s.TriggerLevel);
    }

    assignSlots(s.Enabled, type, s.TriggerChannel, s.SlotChannel);
    const uint8_t* S = s.SlotChannel;
    // Each byte pairs two slots; with 3 channels: (S0,S1), (S2,S1), then c[25] copies c[23] and
    // c[26] copies c[24].
    c[23] = muxByte(S[0], n == 1 ? S[0] : S[1]);
    if (n >= 3) {
        c[24] = muxByte(S[2], n == 3 ? S[1] : S[3]);
        c[25] = n >= 5 ? muxByte(S[4], n == 5 ? S[1] : S[5]) : c[23];
        c[26] = n >= 7 ? muxByte(S[6], n == 7 ? S[1] : S[7]) : (n >= 5 ? c[23] : c[24]);
    }
    copyCalibration(s, n, tables);

    const auto ranges = PackRanges(s.Range);
    std::copy(ranges.begin(), ranges.end(), c.begin() + 29);

    c[0] = 0x07;
    putBE16(c, 1, 3);
    c[4] = 0x0B;
    c[5] = static_cast<uint8_t>(m);
    c[6] = flags;
    c[22] = static_cast<uint8_t>(x);
    // The range word (bytes 29..32) is dropped first, so the threshold is trimmed only behind it:
    // 33, 29 or 27 bytes in total.
    int L = 30;
    if (compare && sameBytes(c, 29, cache.rangeWord)) {
        L -= 4;
        if (sameThreshold(c, 27, cache.threshold))
            L -= 2;
    }
    c[3] = static_cast<uint8_t>(L);
    c.resize(L + 3);
    return c;
}

Command encodeLogicCommand(TAdcLogicSetup& s, bool compare, const CalibrationTables& tables,
                           const ConfigCache& cache)
{
    Command c(19, 0);
    const bool trigger = s.TriggerType != uint8_t(AdcTrigger::None);
    c[0] = 0x07;
    putBE16(c, 1, 2);
    c[4] = 0x0A;
    c[5] = static_cast<uint8_t>((trigger ? 0x01 : 0) | (s.Edge == 1 ? 0x02 : 0));

    // 500 Hz to 200 kHz; NaN becomes 0, then 500.
    s.Rate = std::clamp(std::isnan(s.Rate) ? 0.0 : s.Rate, 500.0, 200000.0);
    uint32_t x = 0;
    if (trigger) {
        s.PreTrigger = std::clamp<uint32_t>(uint32_t(s.PreTrigger), 4, 32000);
        x = 4;
    } else {
        s.PreTrigger = 0;
    }
    // The upper bound is 32768 samples, 2 bytes each, as FrameBytes shows.
    s.Length = std::clamp<uint32_t>(uint32_t(s.Length), 4 + s.PreTrigger + x, 32768);
    // Post-trigger count is length minus pre-trigger minus the 4 extra trigger samples.
    const auto post = Enc16(s.Length - s.PreTrigger - x);
    const auto pre = Enc16(s.PreTrigger);
    c[6] = post[0];
    c[7] = post[1];
    c[8] = pre[0];
    c[9] = pre[1];
    s.FrameBytes = 2 * s.Length;
    s.TriggerOffset = 2 * (s.PreTrigger + x);
    const double N = std::trunc(kTimeBase / s.Rate);
    s.Rate = kTimeBase / N;
    putBE16(c, 10, ClockReload(s.Rate));
    c[12] = static_cast<uint8_t>(x);
    putLE16(c, 13, s.LogicThreshold);

    const int r = std::min<int>(s.Range, kRangeCount - 1);
    s.LogicOffset = tables.LogicOffset[r];
    s.LogicGain = tables.LogicGain[r];

    // Bytes 15..18 take the cached word, then byte 18 is overwritten with the range, so the trim
    // below happens only when the cached byte there already equals r.
    std::copy(cache.rangeWord.begin(), cache.rangeWord.end(), c.begin() + 15);
    c[18] = static_cast<uint8_t>(r);
    int L = 16;
    if (compare && sameBytes(c, 15, cache.rangeWord))
        L -= 4;
    c[3] = static_cast<uint8_t>(L);
    c.resize(L + 3);
    return c;
}

Command encodeStreamCommand(TAdcStreamSetup& s, bool compare, const CalibrationTables& tables,
                            const ConfigCache& cache)
{
    // The length byte here is c[1] and the total size is L + 1.
    Command c(24, 0);
    const int n = countEnabled(s.Enabled);
    s.ChannelCount = static_cast<uint8_t>(n);
    c[0] = 0x08;
    c[2] = 0x0C;
    c[3] = n > 2 ? 1 : 0;
    c[8] = static_cast<uint8_t>(n);
    // For 3 channels this is 128 / 3 = 42.
    c[9] = static_cast<uint8_t>(128 / n);

    // One channel allows 1 kHz to 500 kHz; four channels allow 500 Hz to 125 kHz.
    s.Rate = std::clamp(std::isnan(s.Rate) ? 0.0 : s.Rate, n == 1 ? 1000.0 : 500.0, 500000.0 / n);
    // The clock runs at n * Rate / 2; four channels at 100 kHz give 200 kHz, and Rate is
    // recomputed from the rounded clock.
    double P = n * s.Rate / 2;
    const double N = std::trunc(kTimeBase / P);
    P = kTimeBase / N;
    putBE16(c, 4, ClockReload(P));
    // c[3] is 0 for one or two channels, which chooses the second reload formula.
    if (c[3] == 0)
        putBE16(c, 6, ClockReload(P / 1.5) + 5u);
    else
        putBE16(c, 6, ClockReload(P) - 28u);
    s.Rate = P / (n / 2.0);

    s.WindowLength = std::clamp<uint16_t>(uint16_t(s.WindowLength), 500, 10000);
    // Clearing bit 0 makes the pre-trigger even, for example 101 becomes 100.
    s.PreTrigger = s.TriggerType == uint8_t(AdcTrigger::None) ? 0 : (s.PreTrigger & ~1u);

    s.StepBytes = 3 * n;
    s.StepBytesPlus = s.StepBytes + 2;
    s.PairBytesPlus = (n + n % 2) * 3 / 2 + 2;

    // At 10 kHz with 2 channels: (1000 + 2) * 1.5 * 2 = 3006, so the doubling stops at 4096.
    const double want = std::nearbyint((s.Rate / 10 + 2) * 1.5 * n);
    uint32_t transfer = 1;
    while (transfer < want && transfer < 65536)
        transfer <<= 1;
    s.TransferBytes = std::clamp<uint32_t>(transfer, 256, 65536);

    assignSlots(s.Enabled, s.TriggerType, s.TriggerChannel, s.SlotChannel);
    const uint8_t* S = s.SlotChannel;
    // With 3 channels the pairs are (S0,S1), (S2,S0), (S1,S2).
    if (n == 1) {
        c[10] = muxByte(S[0], S[0]);
    } else {
        for (int k = 0; k < n; ++k)
            c[10 + k] = muxByte(S[(2 * k) % n], S[(2 * k + 1) % n]);
    }
    copyCalibration(s, n, tables);

    putLE16(c, 18, s.LogicThreshold);
    const auto ranges = PackRanges(s.Range);
    std::copy(ranges.begin(), ranges.end(), c.begin() + 20);

    // The range word sits at 20..23; trimming gives 24, 20 or 18 bytes in total.
    int L = 23;
    if (compare && sameBytes(c, 20, cache.rangeWord)) {
        L -= 4;
        if (sameThreshold(c, 18, cache.threshold))
            L -= 2;
    }
    c[1] = static_cast<uint8_t>(L);
    c.resize(L + 1);
    return c;
}

// These three wrappers read the process-wide working tables and the config cache, and modify the
// caller's setup in place.
Command BuildFrameCommand(TAdcFrameSetup& setup, bool compareWithCache)
{
    return encodeFrameCommand(setup, compareWithCache, workingCalibration(), configCache());
}

Command BuildLogicCommand(TAdcLogicSetup& setup, bool compareWithCache)
{
    return encodeLogicCommand(setup, compareWithCache, workingCalibration(), configCache());
}

Command BuildStreamCommand(TAdcStreamSetup& setup, bool compareWithCache)
{
    return encodeStreamCommand(setup, compareWithCache, workingCalibration(), configCache());
}

} // namespace rizud
