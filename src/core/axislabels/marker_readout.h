#pragma once
// The texts of the marker read-out: the interval between the two time markers and what it
// stands for, a frequency or an engine speed over a number of crank degrees.

#include "numbers/eng_format.h"

#include <string>

namespace rizud {

// What the read-out makes of the marker interval.
enum class EquivalentBand { Frequency = 0, Rpm = 1 };

inline constexpr double kDefaultEquivRpmAngle = 720;

// The interval in engineering notation with the time unit, "1.500 мс".
std::string markerIntervalText(double seconds,
                               const NumberSeparators& seps = userNumberSeparators());

// 1 / |interval| in hertz, "-" for an interval of a microsecond or less.
std::string equivalentFrequencyText(double seconds,
                                    const NumberSeparators& seps = userNumberSeparators());

// The crank speed at which the crank turns angle degrees in |interval|, "-" outside
// 10..10000 об/мин.
std::string equivalentRpmText(double seconds, double angle,
                              const NumberSeparators& seps = userNumberSeparators());

} // namespace rizud
