#pragma once
// The simulated engine of "rizud-cli record --simulate --engine ...".

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace rizud::sim {
class SimTransport;
class EngineModel;
} // namespace rizud::sim

namespace rizud::cli {

struct EngineOptions {
    std::string description; // --engine
    std::string groundTruth; // --ground-truth
    std::shared_ptr<sim::EngineModel> model;
};

void addEngineOptions(CLI::App* cmd, EngineOptions& options);

// Puts the engine on the simulator's inputs: the negative pickup on channel 1, the positive
// one (DIS) on channel 2, the synchronisation clamp on the logic input. False (with the
// one-line failure printed) on a bad description or without a simulator.
bool installEngine(sim::SimTransport* simulator, EngineOptions& options, double seconds);

// Writes the ground truth beside the recording when asked; false with a failure printed.
bool writeGroundTruth(const EngineOptions& options);

} // namespace rizud::cli
