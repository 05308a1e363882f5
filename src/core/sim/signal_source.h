#pragma once
// What the simulated instrument sees at one of its inputs.

namespace rizud::sim {

class SignalSource {
public:
    virtual ~SignalSource() = default;
    // Voltage at the instrument's input, t seconds after the acquisition started.
    virtual double voltageAt(double t) = 0;
};

} // namespace rizud::sim
