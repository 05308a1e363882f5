#pragma once
// Limits of the time base: how many converter slots the enabled channels take, the highest
// sampling rate and the length and pre-trigger bounds each mode allows, and the spin steps of
// the fields that edit them.

#include <cstdint>
#include <optional>
#include <string>

namespace rizud {

enum TMetMode : uint8_t {
    mmOsc = 0,
    mmFrame = 1,
    mmRec = 2,
};

// Slots taken by m analog channels: pairs share the two converters, so 3 channels take 4.
int slotsForChannels(int analogOn);

// The rate knob's enabled maximum, Hz per channel.
double maxRateFor(TMetMode mode, int analogOn);

struct IntRange {
    int64_t min = 0;
    int64_t max = 0;
    int64_t clamp(int64_t v) const { return v < min ? min : (v > max ? max : v); }
    bool contains(int64_t v) const { return v >= min && v <= max; }
};

struct TimeBaseLimits {
    IntRange length;     // record length, or the recorder's display window
    IntRange preTrigger; // depends on the record length in the frame modes
};

// length: the record length the pre-trigger must stay 10 samples below (frame modes).
TimeBaseLimits timeBaseLimits(TMetMode mode, int analogOn, int64_t length);

// A field's typed text checked against its limits: a valid integer inside them is taken as
// is; anything else is refused and the value is clamped (or kept, when nothing was a number).
struct CheckedValue {
    int64_t value = 0;
    bool accepted = false;
};
CheckedValue checkTypedValue(const std::string& text, const IntRange& range, int64_t previous);

// Step of an integer field at value n: 1 below 20, 2 below 50, 5 below 100, and ten times the
// step of n / 10 from 100 on. The page step is ten steps.
int64_t integerSpinStep(int64_t n);

// Step of a real-valued field: 0.1, 0.2 or 0.5 times the power of ten of |v| (for |v| in
// [1, 2), [2, 5) and [5, 10) of that decade); for 0 a thousandth of the field's span.
double SpinStepFor(double v, double span);
// Decimals to show for a step: min(6, ceil(-log10(step))) below 1, else 0.
int spinDecimalsFor(double step);

// Quantised sampling period: the 25 MHz time base divides by a whole number.
double quantisedPeriod(double rate);

} // namespace rizud
