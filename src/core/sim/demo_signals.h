#pragma once
// What the simulator shows on its inputs when the desktop program starts with it: a sine, a
// square, a ramp and a steady level on the first four inputs, so a first Run shows traces.

namespace rizud::sim {

class SimTransport;

void installPanelDemoSignals(SimTransport& simulator);

} // namespace rizud::sim
