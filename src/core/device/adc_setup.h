/*
 * Declares the packed parameter records for three acquisition modes (frame or oscilloscope
 * capture, continuous recorder stream and logic-input preview), together with the constants and
 * byte enums their fields use. Packing to one byte puts every field at the running sum of the
 * sizes before it, and the static_asserts pin each size and offset so that reordering or retyping
 * a field stops the build instead of shifting the stored layout. Per-channel arrays are indexed by
 * channel. SlotChannel and the Offset/Gain arrays are indexed by slot, the order in which channels
 * are read.
 */
#pragma once
// Acquisition parameter records kept beside every recording. They are stored byte for byte
// in data files and the swap file, so their layout is fixed and checked below.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rizud {

// Sizes Enabled, SlotChannel and the per-slot OffsetA/OffsetB/GainA/GainB arrays of the records.
constexpr int kAnalogChannels = 8; // analog inputs 0..7
// Range arrays hold kLogicInput + 1 = 9 entries: the eight analog channels, then the logic input
// at index 8.
constexpr int kLogicInput = 8;     // index of the logic input in Range
// The command builders clamp any Range byte to kRangeCount - 1 before they index the calibration
// tables, so a byte above 7 reads range 7.
constexpr int kRangeCount = 8;     // input ranges 0..7
// Any channel byte of 8 or more, including this one, is replaced by the lowest enabled channel
// when a Level or Differential trigger is built.
constexpr uint8_t kNoTriggerChannel = 255;

// Full scale of each input range, volts (±).
constexpr std::array<double, kRangeCount> kRangeFullScale = {1000, 500, 200, 80, 30, 16, 5, 2};

// Values of the TriggerType byte.
enum class AdcTrigger : uint8_t {
    // With None, every command builder forces PreTrigger to 0.
    None = 0,
    Level = 1,        // absolute level
    Differential = 2, // difference of neighbouring samples
    Logic = 3,        // logic input
};

// Values of the Edge byte.
enum class AdcEdge : uint8_t {
    // The builders set the rising-edge flag only for exactly 1, so any other byte acts as Falling;
    // SensorScale::triggerEdge swaps 0 and 1 for a reversed sensor.
    Falling = 0,
    Rising = 1,
};

#pragma pack(push, 1)

// Oscilloscope and frame modes.
struct TAdcFrameSetup {
    // Written back by the builder as the count of enabled channels, at least 1.
    uint8_t ChannelCount;
    // Written back as ChannelCount rounded up to 1, 2, 4 or 8; for example, 3 channels give 4
    // slots.
    uint8_t SlotCount;
    // Nonzero means enabled; if all eight are zero, the builder enables channel 0.
    uint8_t Enabled[kAnalogChannels];
    uint8_t Range[kLogicInput + 1];
    // Clamped by the builder and rewritten to the rate the clock divisor can actually reach.
    double Rate;
    // Set to 1 only for a single channel asked above 1 MHz.
    uint8_t DoubleRate;
    uint32_t Length;
    uint32_t PreTrigger;
    uint8_t Edge;
    uint8_t TriggerType;
    uint16_t TriggerLevel;
    uint8_t TriggerChannel;
    // Written back as 2 * SlotCount * Length.
    uint32_t FrameBytes;
    uint32_t TriggerOffset;
    // Set to 65534 for one channel at single rate, 65532 otherwise.
    uint16_t AddressMask;
    // Slot order: the trigger channel first, then the other enabled channels in ascending order;
    // unused slots are 0.
    uint8_t SlotChannel[kAnalogChannels];
    // This array and the next three are per slot, copied from the calibration tables for each
    // slot's channel and its range.
    double OffsetA[kAnalogChannels];
    double OffsetB[kAnalogChannels];
    double GainA[kAnalogChannels];
    double GainB[kAnalogChannels];
};

// Recorder stream.
struct TAdcStreamSetup {
    uint8_t ChannelCount;
    uint8_t Enabled[kAnalogChannels];
    uint8_t Range[kLogicInput + 1];
    double Rate;
    // Clamped to 500..10000 by the stream builder.
    uint16_t WindowLength;
    // Forced even by the stream builder, and 0 without a trigger.
    uint32_t PreTrigger;
    // 3 bytes per enabled channel; StepBytesPlus adds 2.
    uint32_t StepBytes;
    uint32_t StepBytesPlus;
    // An odd channel count is first rounded up to even: 3 channels give 4 * 3 / 2 + 2 = 8.
    uint32_t PairBytesPlus;
    // A power of two between 256 and 65536.
    uint32_t TransferBytes;
    uint8_t Edge;
    uint8_t TriggerType;
    uint16_t LevelA;
    uint16_t LevelB;
    uint8_t TriggerChannel;
    uint16_t LogicThreshold;
    uint8_t SlotChannel[kAnalogChannels];
    double OffsetA[kAnalogChannels];
    double OffsetB[kAnalogChannels];
    double GainA[kAnalogChannels];
    double GainB[kAnalogChannels];
    uint32_t StreamBytes;
    uint32_t SampleCount;
};

// Logic-input preview (not stored in files).
struct TAdcLogicSetup {
    uint8_t Range;
    double Rate;
    uint32_t Length;
    uint32_t PreTrigger;
    uint8_t Edge;
    uint8_t TriggerType;
    uint16_t LogicThreshold;
    uint32_t FrameBytes;
    uint32_t TriggerOffset;
    // Taken from the logic-input calibration of Range, clamped to 0..7.
    double LogicOffset;
    double LogicGain;
};

#pragma pack(pop)

// Each offset is the previous offset plus that field's size, for example Rate at 10 + 9 = 19 and
// GainB at 251 + 64 = 315 total.
static_assert(sizeof(TAdcFrameSetup) == 315);
static_assert(offsetof(TAdcFrameSetup, ChannelCount) == 0);
static_assert(offsetof(TAdcFrameSetup, SlotCount) == 1);
static_assert(offsetof(TAdcFrameSetup, Enabled) == 2);
static_assert(offsetof(TAdcFrameSetup, Range) == 10);
static_assert(offsetof(TAdcFrameSetup, Rate) == 19);
static_assert(offsetof(TAdcFrameSetup, DoubleRate) == 27);
static_assert(offsetof(TAdcFrameSetup, Length) == 28);
static_assert(offsetof(TAdcFrameSetup, PreTrigger) == 32);
static_assert(offsetof(TAdcFrameSetup, Edge) == 36);
static_assert(offsetof(TAdcFrameSetup, TriggerType) == 37);
static_assert(offsetof(TAdcFrameSetup, TriggerLevel) == 38);
static_assert(offsetof(TAdcFrameSetup, TriggerChannel) == 40);
static_assert(offsetof(TAdcFrameSetup, FrameBytes) == 41);
static_assert(offsetof(TAdcFrameSetup, TriggerOffset) == 45);
static_assert(offsetof(TAdcFrameSetup, AddressMask) == 49);
static_assert(offsetof(TAdcFrameSetup, SlotChannel) == 51);
static_assert(offsetof(TAdcFrameSetup, OffsetA) == 59);
static_assert(offsetof(TAdcFrameSetup, OffsetB) == 123);
static_assert(offsetof(TAdcFrameSetup, GainA) == 187);
static_assert(offsetof(TAdcFrameSetup, GainB) == 251);

// SampleCount at 325 plus 4 bytes gives 329.
static_assert(sizeof(TAdcStreamSetup) == 329);
static_assert(offsetof(TAdcStreamSetup, ChannelCount) == 0);
static_assert(offsetof(TAdcStreamSetup, Enabled) == 1);
static_assert(offsetof(TAdcStreamSetup, Range) == 9);
static_assert(offsetof(TAdcStreamSetup, Rate) == 18);
static_assert(offsetof(TAdcStreamSetup, WindowLength) == 26);
static_assert(offsetof(TAdcStreamSetup, PreTrigger) == 28);
static_assert(offsetof(TAdcStreamSetup, StepBytes) == 32);
static_assert(offsetof(TAdcStreamSetup, StepBytesPlus) == 36);
static_assert(offsetof(TAdcStreamSetup, PairBytesPlus) == 40);
static_assert(offsetof(TAdcStreamSetup, TransferBytes) == 44);
static_assert(offsetof(TAdcStreamSetup, Edge) == 48);
static_assert(offsetof(TAdcStreamSetup, TriggerType) == 49);
static_assert(offsetof(TAdcStreamSetup, LevelA) == 50);
static_assert(offsetof(TAdcStreamSetup, LevelB) == 52);
static_assert(offsetof(TAdcStreamSetup, TriggerChannel) == 54);
static_assert(offsetof(TAdcStreamSetup, LogicThreshold) == 55);
static_assert(offsetof(TAdcStreamSetup, SlotChannel) == 57);
static_assert(offsetof(TAdcStreamSetup, OffsetA) == 65);
static_assert(offsetof(TAdcStreamSetup, OffsetB) == 129);
static_assert(offsetof(TAdcStreamSetup, GainA) == 193);
static_assert(offsetof(TAdcStreamSetup, GainB) == 257);
static_assert(offsetof(TAdcStreamSetup, StreamBytes) == 321);
static_assert(offsetof(TAdcStreamSetup, SampleCount) == 325);

// LogicGain at 37 plus 8 bytes gives 45.
static_assert(sizeof(TAdcLogicSetup) == 45);
static_assert(offsetof(TAdcLogicSetup, Range) == 0);
static_assert(offsetof(TAdcLogicSetup, Rate) == 1);
static_assert(offsetof(TAdcLogicSetup, Length) == 9);
static_assert(offsetof(TAdcLogicSetup, PreTrigger) == 13);
static_assert(offsetof(TAdcLogicSetup, Edge) == 17);
static_assert(offsetof(TAdcLogicSetup, TriggerType) == 18);
static_assert(offsetof(TAdcLogicSetup, LogicThreshold) == 19);
static_assert(offsetof(TAdcLogicSetup, FrameBytes) == 21);
static_assert(offsetof(TAdcLogicSetup, TriggerOffset) == 25);
static_assert(offsetof(TAdcLogicSetup, LogicOffset) == 29);
static_assert(offsetof(TAdcLogicSetup, LogicGain) == 37);

} // namespace rizud
