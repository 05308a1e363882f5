/*
 * Ties the simulated engine to the secondary analysis for tests. runEngine builds the model and
 * wraps it in EngineBlockSource, which computes voltages and the sync level only for the samples
 * each read asks for. It takes the controls from controlsFor, runs the analysis offline and scores
 * it against the model's own list of sparks from truthOf. renderEngine instead fills a
 * MemoryBlockSource with the whole recording for tests that need the samples held in memory.
 * EngineRun owns the model, so truthOf can still read it after the local source is gone.
 */
#pragma once
// Renders a simulated engine into memory and runs the analysis over it.

#include "analysis/secondary_analysis.h"
#include "analysis/truth_check.h"
#include "sim/engine/engine_model.h"

#include <memory>

namespace rizud::test {

// Renders the engine block by block as the analysis asks (reads must go forward in time), so
// that long recordings need no memory of their own.
class EngineBlockSource : public SecBlockSource {
public:
    // Keeps a reference only: the model must outlive this source.
    EngineBlockSource(sim::EngineModel& model, double fs) : m_model(model), m_fs(fs) {}
    uint64_t availableSamples() override
    {
        // Truncated product, e.g. 2 s at 125000 Hz gives 250000 samples.
        return static_cast<uint64_t>(m_model.duration() * m_fs);
    }
    bool read(const SecReadRequest& r, SecBlock& block) override
    {
        // A negative channel index leaves that input's pointer null. An inverted input has its
        // voltage negated sample by sample.
        for (int k = 0; k < 2; ++k) {
            block.values[k] = nullptr;
            if (r.channels[k] < 0)
                continue;
            m_values[k].resize(r.count);
            for (uint64_t i = 0; i < r.count; ++i) {
                const double v = m_model.inputVoltage(r.channels[k], (r.first + i) / m_fs);
                m_values[k][i] = r.invert[k] ? -v : v;
            }
            // The block points into member buffers that the next read resizes and overwrites, so
            // its data is valid only until then.
            block.values[k] = m_values[k].data();
        }
        m_logic.resize(r.count);
        for (uint64_t i = 0; i < r.count; ++i)
            m_logic[i] = m_model.syncHigh((r.first + i) / m_fs) ? 1 : 0;
        block.logic = m_logic.data();
        return true;
    }

private:
    sim::EngineModel& m_model;
    double m_fs;
    std::vector<double> m_values[2];
    std::vector<uint8_t> m_logic;
};

struct EngineRun {
    std::unique_ptr<sim::EngineModel> model;
    SecondaryAnalysis analysis;
    ResultList list;
    TruthScore score;
};

inline SecControls controlsFor(const sim::EngineConfig& c)
{
    SecControls ctl;
    // Every simulator ignition kind other than Classic or Dis maps to Individual.
    ctl.ignitionType = c.ignition == sim::EngineIgnition::Classic ? IgnitionType::Classic
                       : c.ignition == sim::EngineIgnition::Dis   ? IgnitionType::Dis
                                                                  : IgnitionType::Individual;
    ctl.orderText.clear();
    // Joins the order with dashes, e.g. {1, 3, 4, 2} becomes "1-3-4-2".
    for (size_t i = 0; i < c.order.size(); ++i)
        ctl.orderText += (i ? "-" : "") + std::to_string(c.order[i]);
    for (int k = 0; k < c.cylinders; ++k)
        ctl.positive[k] = c.slotPositive(k);
    ctl.advance = c.advance;
    // Fixed wiring matching both sources: negative input on channel 0, positive on channel 1,
    // trigger from the logic channel, synchronised on cylinder 1.
    ctl.chNegative = 0;
    ctl.chPositive = 1;
    ctl.chTrigger = kLogicChannel;
    ctl.cylinderTrigger = 1;
    return ctl;
}

inline void renderEngine(sim::EngineModel& model, double fs, MemoryBlockSource& src)
{
    const size_t count = static_cast<size_t>(model.duration() * fs);
    // Only DIS fills the second channel; otherwise channels[1] stays empty.
    const bool dis = model.config().ignition == sim::EngineIgnition::Dis;
    src.channels.assign(2, {});
    src.channels[0].resize(count);
    if (dis)
        src.channels[1].resize(count);
    src.logic.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = i / fs;
        src.channels[0][i] = model.inputVoltage(0, t);
        if (dis)
            src.channels[1][i] = model.inputVoltage(1, t);
        src.logic[i] = model.syncHigh(t) ? 1 : 0;
    }
}

inline std::vector<TruthSpark> truthOf(const sim::EngineModel& model)
{
    std::vector<TruthSpark> truth;
    for (const auto& s : model.sparks())
        truth.push_back(
            {s.time, s.cylinder, s.working, s.positive, s.misfire, s.burnTime * 1000.0, s.rpm});
    return truth;
}

// Runs the general-mode analysis of the engine recorded at fs for the given seconds.
inline void runEngine(EngineRun& run, const sim::EngineConfig& config, double fs, double seconds,
                      const SecControls* override = nullptr)
{
    run.model = std::make_unique<sim::EngineModel>(config, seconds);
    EngineBlockSource source(*run.model, fs);
    SecControls ctl = override ? *override : controlsFor(config);
    bool orderValid = false;
    SecRunSetup setup;
    // {1, 3, 4, 2} is the order kept when the controls' order text does not parse; orderValid is
    // not checked.
    setup.snap = buildSnapshot(ctl, {1, 3, 4, 2}, orderValid);
    setup.sampleRate = fs;
    setup.totalSamples = source.availableSamples();
    run.analysis.start(setup, run.list);
    run.analysis.runOffline(source, run.list);
    // One firing interval at the higher speed, e.g. 120 / 1500 / 4 = 0.02 s. The match tolerance
    // is then max(0.01, 0.06) = 0.06 s.
    const double slot = 120.0 / std::max(config.rpmStart, config.rpmEnd) / config.cylinders;
    run.score =
        scoreRun(run.analysis.prm(), truthOf(*run.model), seconds, std::max(0.01, 3 * slot));
}

} // namespace rizud::test
