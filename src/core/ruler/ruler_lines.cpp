/*
 * Computes where the degree ruler's dead-point and valve-timing lines fall. ValvePhase places each
 * of the four valve events within the first 720 degrees from the ValveTimeAngles. ValveIsExhaust
 * and ValveArrowDirection choose the pen and the arrow for an event. RulerLineAngles turns a phase
 * and a period into every repetition between lo and hi.
 */
#include "ruler/ruler_lines.h"

#include <cmath>

namespace rizud {

double ValvePhase(ValveEvent event, const ValveTimeAngles& a)
{
    switch (event) {
    case ValveEvent::ExhaustOpens:
        // With the default oc of 40 the exhaust opens at 180 - 40 = 140.
        return 180 - a.oc;
    case ValveEvent::IntakeOpens:
        return 360 - a.oo;
    case ValveEvent::ExhaustCloses:
        return 360 + a.co;
    case ValveEvent::IntakeCloses:
        return 540 + a.cc;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

bool ValveIsExhaust(ValveEvent event)
{
    return event == ValveEvent::ExhaustOpens || event == ValveEvent::ExhaustCloses;
}

int ValveArrowDirection(ValveEvent event)
{
    return event == ValveEvent::ExhaustOpens || event == ValveEvent::IntakeOpens ? 1 : -1;
}

std::vector<double> RulerLineAngles(double lo, double hi, double period, double phase, int maxLines)
{
    std::vector<double> out;
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(lo) || !std::isfinite(hi) ||
        !std::isfinite(phase))
        return out;
    // Example: lo 100, hi 1500, period 720, phase 140 gives kFirst = trunc(-40 / 720) = 0 and
    // kLast = trunc(1360 / 720) = 1, so the lines are 140 and 860.
    const double kFirst = std::trunc((lo - phase) / period);
    const double kLast = std::trunc((hi - phase) / period);
    // The check gives at most maxLines lines. With hi below lo, kLast < kFirst and the loop adds
    // nothing.
    if (!(kLast - kFirst < maxLines))
        return out;
    for (double k = kFirst; k <= kLast; k += 1)
        out.push_back(phase + k * period);
    return out;
}

} // namespace rizud
