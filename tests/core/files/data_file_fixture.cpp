/*
 * Builds deterministic inputs for the data file tests. These are pseudo-random byte patterns, ADC
 * frame and stream setups on fixed channel pairs, a write request with every panel field set to a
 * distinct value, and a frame store. `frameStore` calls `frameSetup` and `patternBytes` once per
 * frame. It appends each setup's raw struct bytes and then its samples, and records in the index
 * where each frame ends. Every helper returns by value and keeps no state, so tests can call them
 * in any order.
 */
#include "data_file_fixture.h"

#include <cstring>

namespace rizud::test {

std::vector<uint8_t> patternBytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> bytes(n);
    // Mixes the seed into the start state; the `+ 1` makes seed 0 start at 1 rather than 0, and
    // different seeds give different sequences.
    uint32_t v = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        // The step wraps modulo 2^32 on `uint32_t`; only bits 16 to 23 become the byte, since the
        // cast to `uint8_t` drops the higher bits.
        v = v * 1103515245u + 12345u;
        b = uint8_t(v >> 16);
    }
    return bytes;
}

TAdcFrameSetup frameSetup(uint32_t length)
{
    TAdcFrameSetup s{};
    s.ChannelCount = 2;
    s.SlotCount = 2;
    s.Enabled[0] = 1;
    s.Enabled[3] = 1;
    s.Rate = 1000;
    s.Length = length;
    s.PreTrigger = 50;
    s.Edge = 1;
    s.TriggerType = 1;
    s.TriggerChannel = 0;
    // Four bytes per sample index across the two enabled slots, so length 1000 gives 4000 bytes,
    // the size the round-trip test expects.
    s.FrameBytes = 2 * 2 * length;
    // Slot order follows the enabled channels 0 and 3, and the tests expect the stored channels as
    // {0, 3}.
    s.SlotChannel[0] = 0;
    s.SlotChannel[1] = 3;
    for (int i = 0; i < 8; ++i) {
        // Gains run from 0.01 to 0.08, so a channel's calibration read back in the wrong position
        // would show up.
        s.GainA[i] = s.GainB[i] = 0.01 * (i + 1);
        s.OffsetA[i] = s.OffsetB[i] = -0.5;
    }
    return s;
}

TAdcStreamSetup streamSetup(uint32_t count)
{
    TAdcStreamSetup s{};
    s.ChannelCount = 2;
    s.Enabled[1] = 1;
    s.Enabled[2] = 1;
    s.Rate = 1000;
    s.WindowLength = 500;
    s.StepBytes = 6;
    s.StepBytesPlus = 8;
    s.PairBytesPlus = 5;
    s.TransferBytes = 256;
    s.TriggerChannel = 255;
    s.SlotChannel[0] = 1;
    s.SlotChannel[1] = 2;
    for (int i = 0; i < 8; ++i) {
        s.GainA[i] = s.GainB[i] = 0.02;
        s.OffsetA[i] = s.OffsetB[i] = -40;
    }
    s.SampleCount = count;
    // Three bytes per sample plus two, so count 1000 gives 3002 stream bytes;
    // `RefusedSavesLeaveNothing` writes a swap file of exactly that size.
    s.StreamBytes = 3 * count + 2;
    return s;
}

DataFileWriteRequest panelRequest(const std::string& fileName)
{
    DataFileWriteRequest r;
    r.fileName = fileName;
    TFileViewHeader& v = r.view;
    v.RangeMin = -0.05;
    v.RangeMax = 0.949;
    v.RangeSpan = 0.5;
    v.ViewPos = 0.25;
    v.ViewWidth = 0.5;
    v.ZoomStep = 3;
    v.Duration = 1.0 / 86400;
    v.RateKnob = 1000;
    v.RecordLength = 1000;
    v.PreTrigger = 50;
    v.TriggerOn = 1;
    v.TriggerFalling = 1;
    v.TriggerDif = 0;
    v.TriggerChannel = 3;
    v.TriggerLevel = 2.75;
    // Stored as text with a decimal comma, and the tests compare it back character for character.
    setFileString(v.TriggerDelta, "0,125");
    r.activeTab = 3;
    for (int ch = 0; ch < kFileChannels; ++ch) {
        // Odd channels are on, so a reader that loses the per-channel flags fails the byte
        // comparison.
        r.channelOn[ch] = uint8_t(ch % 2);
        TFileChannelRecord& c = r.channels[size_t(ch)];
        // Non-ASCII captions check that the stored strings keep multi-byte text intact.
        setFileString(c.Caption, "Канал №" + std::to_string(ch + 1) + " (ВВ)");
        // A 31-character prefix plus one digit gives each channel a distinct 32-character id.
        setFileString(c.SourceId, "0123456789ABCDEF0123456789ABCDE" + std::to_string(ch));
        c.RangeKnob = 5 + ch;
        c.Inverse = uint8_t(ch == 3);
        c.StartPosition = ch * 10;
        c.EndPosition = ch * 10 + 25;
        c.Maximum = 100 + ch;
        c.Minimum = -100 - ch;
        c.Shift = 0.5 * ch;
        c.Drift = 0.25;
        c.Scale = 1.5;
        c.AxisLayout = uint8_t(ch % 2);
        for (int k = 0; k < 8; ++k)
            c.Visible[k] = uint8_t((ch + k) % 2);
        c.SeriesWidth = 2;
        // Colours differ by channel number, so records stored under the wrong channel are caught.
        c.Color = 0x00112233u + uint32_t(ch);
        c.SignalBoxOptions = 0x0B;
        c.SignalBoxPlace = unplacedBox();
        c.MarkerBoxOptions = 0x05;
        c.MarkerBoxPlace = {0.25, 0.75, 120, 40, 1, 0, 1, 5, 1, 0, 1, 0};
        c.VisibleNumber = 1;
        c.VisibleCaption = 1;
        c.Alignment = 1;
        c.CaptionBoxPlace = {0.1, 0.2, 80, 20, 1, 1, 0, 3, 0, 1, 0, 1};
    }
    TFileRulerRecord& ru = r.ruler;
    ru.Visible = 1;
    ru.StartPos = 0.1;
    ru.EndPos = 0.9;
    ru.RulerMin = -360;
    ru.RulerMax = 360;
    ru.AngleOC = 10;
    ru.AngleOO = 20;
    ru.AngleCO = 30;
    ru.AngleCC = 40;
    ru.ShowBox = ru.ShowDP = ru.ShowIcon = 1;
    ru.BoxAlign = 2;
    ru.RulerPlace = {0.5, 0.5, 100, 30, 1, 1, 1, 1, 1, 1, 1, 1};
    ru.RulerMarkerPlace = unplacedBox();
    r.lastZoomStep = 7;
    return r;
}

std::vector<uint8_t> frameStore(uint32_t frames, uint32_t length, FrameIndex& index)
{
    std::vector<uint8_t> store;
    // The index is reset first, so an index passed in with old entries does not keep them.
    index = {};
    for (uint32_t k = 0; k < frames; ++k) {
        // Frame k has length + 2k samples, so frames differ in size; with length 200 they have
        // 200, 202 and 204 samples.
        TAdcFrameSetup s = frameSetup(length + k * 2);
        const auto samples = patternBytes(s.FrameBytes, k + 7);
        // The setup goes in as its raw object bytes, so each frame's size depends on
        // `sizeof(TAdcFrameSetup)`, padding included.
        const auto* p = reinterpret_cast<const uint8_t*>(&s);
        store.insert(store.end(), p, p + sizeof s);
        store.insert(store.end(), samples.begin(), samples.end());
        // Each entry is the store size after the frame, which is the offset where that frame ends.
        index.entries.push_back(uint32_t(store.size()));
    }
    // `CurrentFrame` is the frame count; tests may set it to another value to check that it is
    // stored.
    index.CurrentFrame = frames;
    return store;
}

} // namespace rizud::test
