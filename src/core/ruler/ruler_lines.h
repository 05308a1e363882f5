#pragma once
// The lines the degree ruler draws across the plot: dead points every DeadPointAngle degrees
// and the four valve-timing events of each 720-degree cycle.

#include <vector>

namespace rizud {

// Valve-timing angles in degrees (`ValveTimeAngleOC` ...).
struct ValveTimeAngles {
    double oc = 40; // exhaust opens before the bottom dead centre
    double oo = 20; // intake opens before the top dead centre
    double co = 20; // exhaust closes after the top dead centre
    double cc = 40; // intake closes after the bottom dead centre

    bool operator==(const ValveTimeAngles&) const = default;
};

enum class ValveEvent { ExhaustOpens, IntakeOpens, ExhaustCloses, IntakeCloses };
inline constexpr ValveEvent kValveEvents[] = {ValveEvent::ExhaustOpens, ValveEvent::IntakeOpens,
                                              ValveEvent::ExhaustCloses, ValveEvent::IntakeCloses};

// The angle of the event in the cycle's first 720 degrees.
double ValvePhase(ValveEvent event, const ValveTimeAngles& angles);
// Exhaust lines are drawn in the exhaust pen; opening events point down, closing ones up.
bool ValveIsExhaust(ValveEvent event);
int ValveArrowDirection(ValveEvent event);

// The angles phase + k * period from phase + period * Trunc((lo - phase) / period) to
// phase + period * Trunc((hi - phase) / period). A period that is not positive, values that
// are not finite, or more than maxLines lines give none.
std::vector<double> RulerLineAngles(double lo, double hi, double period, double phase,
                                    int maxLines = 4096);

} // namespace rizud
