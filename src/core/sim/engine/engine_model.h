#pragma once
// A simulated petrol engine's ignition as the instrument sees it: secondary voltage per input
// through a capacitive pickup, the synchronisation clamp on the logic input, and the ground
// truth of every spark.

#include "sim/engine/engine_config.h"
#include "sim/signal_source.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace rizud::sim {

struct EngineSpark {
    double time = 0.0;     // s, the breakdown moment
    int cylinder = 1;      // 1-based
    int slot = 0;          // position in the firing order
    int cycle = 0;         // engine cycle (two revolutions) counted from the recording start
    bool working = true;   // false: DIS waste spark on the paired cylinder
    bool positive = false; // seen on the positive input (DIS "+" plugs)
    bool misfire = false;
    double breakdown = 0.0;   // kV
    double burnVoltage = 0.0; // kV, mean over the burn
    double burnTime = 0.0;    // s
    double dwell = 0.0;       // s, coil charging before a working spark (0 for waste sparks)
    double rpm = 0.0;
};

class EngineModel {
public:
    EngineModel(const EngineConfig& config, double duration);

    const EngineConfig& config() const { return m_config; }
    double duration() const { return m_duration; }
    const std::vector<EngineSpark>& sparks() const { return m_sparks; }
    double rpmAt(double t) const;

    // Volts at the instrument input: 0 = the negative-polarity pickup, 1 = the positive one.
    // Noise is drawn in call order, so one source per input should be read forward in time.
    double inputVoltage(int input, double t);
    // The synchronisation clamp (cylinder 1) on the logic input: 5 V inside a pulse.
    double syncVoltage(double t) const;
    bool syncHigh(double t) const;

    // Clean secondary voltage (kV, a spark positive) of one spark at t.
    static double sparkShape(const EngineSpark& s, double t);

    // Ground truth as one JSON document.
    std::string groundTruthJson() const;
    // The number of working sparks injected as misfires.
    int misfireCount() const;

private:
    void buildEvents();
    double timeOfAngle(double degrees) const;

    EngineConfig m_config;
    double m_duration;
    std::vector<EngineSpark> m_sparks;
    std::vector<size_t> m_byInput[2];
    size_t m_cursor[2] = {0, 0};
    double m_lastT[2] = {-1.0, -1.0};
    std::vector<std::pair<double, double>> m_syncPulses; // start, end (s)
    std::mt19937_64 m_rng[2];
    std::normal_distribution<double> m_noise{0.0, 1.0};
};

// The model as the simulator's per-input signal sources.
std::shared_ptr<SignalSource> makeEngineInputSource(std::shared_ptr<EngineModel> model, int input);
std::shared_ptr<SignalSource> makeEngineSyncSource(std::shared_ptr<EngineModel> model);

} // namespace rizud::sim
