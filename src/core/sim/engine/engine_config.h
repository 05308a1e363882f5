#pragma once
// The simulated engine's description and its "--engine" text form.

#include <cstdint>
#include <string>
#include <vector>

namespace rizud::sim {

enum class EngineIgnition { Classic, Dis, Individual };

struct EngineConfig {
    int cylinders = 4;
    std::vector<int> order{1, 3, 4, 2};
    double rpmStart = 800.0;
    double rpmEnd = 800.0; // differs from rpmStart for a linear ramp over the recording
    EngineIgnition ignition = EngineIgnition::Classic;
    std::vector<int> misfireCylinders;
    int misfireEvery = 1;  // every N-th cycle of a chosen cylinder misfires
    double advance = 10.0; // crank degrees before top dead centre
    double noise = 0.0;    // RMS of added noise, kV of secondary voltage
    uint64_t seed = 1;
    // A narrow inductive clamp (0.3 ms pulses) of which every N-th working pulse carries a
    // short dropout with a bounce after it; 0 = the clamp follows the burn, without dropouts.
    int syncDropoutEvery = 0;
    // Volts at the instrument input per kV of secondary voltage (capacitive pickup 1 V = 10 kV).
    double pickupGain = 0.1;

    // Order slot (0-based) of a cylinder number; -1 when absent.
    int slotOf(int cylinder) const;
    // DIS polarity of an order slot: true = the plug fires positive.
    bool slotPositive(int slot) const;
};

// Parses "cylinders=4,order=1-3-4-2,rpm=800,ignition=classic,misfire=3@10". On failure
// returns false with a one-line reason in error.
bool parseEngineSpec(const std::string& text, EngineConfig& config, std::string& error);

// The keys and their meaning, for --help.
const char* engineSpecHelp();

} // namespace rizud::sim
