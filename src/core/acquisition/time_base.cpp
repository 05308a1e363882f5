/*
 * Derives the time base's limits from the mode and the number of enabled analog channels, and
 * parses and steps the edit fields. The recorder mode has fixed limits and 500 kHz shared among
 * the channels; the other modes divide their figures by the converter slots the channels take.
 */
#include "acquisition/time_base.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rizud {

int slotsForChannels(int analogOn)
{
    // No channel or one takes one slot and two take two; three or four take four, more take eight.
    if (analogOn <= 2)
        return std::max(analogOn, 1);
    return analogOn <= 4 ? 4 : 8;
}

double maxRateFor(TMetMode mode, int analogOn)
{
    const int m = std::max(analogOn, 1);
    if (mode == mmRec)
        return 500000.0 / m;
    const int e = slotsForChannels(m);
    // One slot gets 2 MHz and two slots 1 MHz each; four slots get 250 kHz and eight 125 kHz.
    return e <= 2 ? 2000000.0 / e : 1000000.0 / e;
}

TimeBaseLimits timeBaseLimits(TMetMode mode, int analogOn, int64_t length)
{
    if (mode == mmRec)
        return {{500, 10000}, {10, 100000}};
    const int e = slotsForChannels(analogOn);
    TimeBaseLimits l{{100, 262144 / e}, {10, 32000 / e}};
    // Example: length 50 with one slot gives a pre-trigger maximum of max(10, min(32000, 40)) =
    // 40.
    l.preTrigger.max = std::max<int64_t>(l.preTrigger.min, std::min(l.preTrigger.max, length - 10));
    return l;
}

CheckedValue checkTypedValue(const std::string& text, const IntRange& range, int64_t previous)
{
    size_t a = text.find_first_not_of(" \t");
    size_t b = text.find_last_not_of(" \t");
    if (a == std::string::npos)
        return {range.clamp(previous), false};
    const char* first = text.data() + a;
    const char* last = text.data() + b + 1;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc::result_out_of_range)
        return {text[a] == '-' ? range.min : range.max, false};
    // No digits, or text after them, keeps the previous value (clamped) and refuses the entry.
    if (ec != std::errc() || end != last)
        return {range.clamp(previous), false};
    return {range.clamp(v), range.contains(v)};
}

int64_t integerSpinStep(int64_t n)
{
    n = std::llabs(n);
    if (n < 20)
        return 1;
    if (n < 50)
        return 2;
    if (n < 100)
        return 5;
    // Decades scale the step: 1234 gives 10 · integerSpinStep(123) = 10 · 10 · integerSpinStep(12)
    // = 100.
    return 10 * integerSpinStep(n / 10);
}

double SpinStepFor(double v, double span)
{
    const double a = std::fabs(v);
    if (!(a > 0) || !std::isfinite(a)) {
        const double s = std::fabs(span) / 1000;
        return s < 1e-9 || !std::isfinite(s) ? 1e-9 : s;
    }
    // Example: v = 0.03 gives decade 0.01 and mantissa 3, so the step is 0.2 · 0.01 = 0.002.
    const double decade = std::pow(10.0, std::floor(std::log10(a)));
    const double mantissa = a / decade;
    const double f = mantissa < 2 ? 0.1 : (mantissa < 5 ? 0.2 : 0.5);
    return f * decade;
}

int spinDecimalsFor(double step)
{
    if (!(step > 0) || step >= 1)
        return 0;
    // A hair of tolerance: 0.1 is not exactly a power of ten in binary.
    return std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
}

double quantisedPeriod(double rate)
{
    if (!(rate > 0))
        return 0;
    // Example: 3 MHz gives 25e6 / 3e6 = 8.33, truncated to 8, so the period is 8 / 25e6 = 320 ns.
    return std::trunc(25000000.0 / rate) / 25000000.0;
}

} // namespace rizud
