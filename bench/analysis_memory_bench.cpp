// Resident memory of an offline analysis over long recordings: a 2-input DIS engine at
// 250 kHz per channel (500 kS/s in total) for 6 and 60 minutes. The signal is one second of
// the simulated engine repeated (1200 rpm: ten whole cycles a second), so that an hour needs
// no hour of input. Counters: peak and final resident set in MB during the run, and the
// sparks and cycles found.
#include "analysis/secondary_analysis.h"
#include "sim/engine/engine_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using namespace rizud;

constexpr double kRate = 250000;

double residentMb()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4096.0 / (1024 * 1024);
}

class TiledSource : public SecBlockSource {
public:
    explicit TiledSource(uint64_t total) : m_total(total)
    {
        sim::EngineConfig c;
        std::string err;
        sim::parseEngineSpec("cylinders=4,rpm=1200,ignition=dis", c, err);
        sim::EngineModel model(c, 2.0);
        const size_t n = static_cast<size_t>(kRate);
        for (auto& v : m_tile)
            v.resize(n);
        m_logic.resize(n);
        // The second second of the engine: steady, and continuous when repeated.
        for (size_t i = 0; i < n; ++i) {
            const double t = 1.0 + i / kRate;
            m_tile[0][i] = model.inputVoltage(0, t);
            m_tile[1][i] = model.inputVoltage(1, t);
            m_logic[i] = model.syncHigh(t);
        }
    }
    uint64_t availableSamples() override { return m_total; }
    bool read(const SecReadRequest& r, SecBlock& block) override
    {
        const size_t n = m_logic.size();
        for (int k = 0; k < 2; ++k) {
            block.values[k] = nullptr;
            if (r.channels[k] < 0)
                continue;
            m_out[k].resize(r.count);
            for (uint64_t i = 0; i < r.count; ++i) {
                const double v = m_tile[r.channels[k]][(r.first + i) % n];
                m_out[k][i] = r.invert[k] ? -v : v;
            }
            block.values[k] = m_out[k].data();
        }
        m_outLogic.resize(r.count);
        for (uint64_t i = 0; i < r.count; ++i)
            m_outLogic[i] = m_logic[(r.first + i) % n];
        block.logic = m_outLogic.data();
        return true;
    }

private:
    uint64_t m_total;
    std::vector<double> m_tile[2];
    std::vector<uint8_t> m_logic;
    std::vector<double> m_out[2];
    std::vector<uint8_t> m_outLogic;
};

void BM_AnalysisMemory(benchmark::State& state)
{
    const double minutes = static_cast<double>(state.range(0));
    const uint64_t total = static_cast<uint64_t>(minutes * 60 * kRate);
    TiledSource source(total);
    SecControls controls;
    controls.ignitionType = IgnitionType::Dis;
    bool valid;
    SecRunSetup setup;
    setup.snap = buildSnapshot(controls, {}, valid);
    setup.sampleRate = kRate;
    setup.totalSamples = total;
    const double before = residentMb();
    double peak = before, final = before;
    size_t sparks = 0, cycles = 0;
    for (auto _ : state) {
        SecondaryAnalysis analysis;
        ResultList list;
        analysis.start(setup, list);
        analysis.runOffline(source, list, [&](double) {
            peak = std::max(peak, residentMb());
            return true;
        });
        final = residentMb();
        peak = std::max(peak, final);
        sparks = analysis.prm().inputs[0].sparks.size() + analysis.prm().inputs[1].sparks.size();
        cycles = analysis.prm().cycles.size();
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_end_mb"] = final;
    state.counters["sparks"] = static_cast<double>(sparks);
    state.counters["cycles"] = static_cast<double>(cycles);
}
BENCHMARK(BM_AnalysisMemory)->Arg(6)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
