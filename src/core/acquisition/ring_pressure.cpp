/*
 * Formats the ring-pressure warning from the count of full-ring waits and the total and longest
 * hold-back in seconds to three decimals, or nothing if the ring never filled.
 */
#include "acquisition/ring_pressure.h"

#include "acquisition/acquisition_texts.h"
#include "base/text_args.h"

#include <cstdio>

namespace rizud {

std::string ringPressureText(const RingPressure& p)
{
    if (!p.fellBehind())
        return {};
    char waited[32];
    char longest[32];
    std::snprintf(waited, sizeof waited, "%.3f", p.waitedSeconds);
    std::snprintf(longest, sizeof longest, "%.3f", p.longestWaitSeconds);
    return textArgs(acq_text::RingPressure, {std::to_string(p.fullWaits), waited, longest});
}

} // namespace rizud
