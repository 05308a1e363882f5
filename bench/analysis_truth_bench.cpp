// The analysis against the simulated engine's ground truth: 4, 6 and 8 cylinders, classic
// and DIS, 125, 250 and 500 kHz, idle and 3000 rpm; a clean run and a run with noise and
// misfires on cylinder 2 every 7th cycle; each with the clamp as it is and with a narrow clamp
// whose every third pulse is widened by a dropout. One iteration each; the counters form the
// table.
// RIZUD_TRUTH_SECONDS sets the recording length (default 60 s).
#include "../tests/core/analysis/engine_run.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace rizud;

double truthSeconds()
{
    const char* env = std::getenv("RIZUD_TRUTH_SECONDS");
    const double s = env ? std::atof(env) : 60.0;
    return s > 2.0 ? s : 60.0;
}

void BM_Truth(benchmark::State& state)
{
    const int cylinders = static_cast<int>(state.range(0));
    const bool dis = state.range(1) != 0;
    const double fs = state.range(2) * 1000.0;
    const int rpm = static_cast<int>(state.range(3));
    const bool noisy = state.range(4) != 0;
    std::string description =
        "cylinders=" + std::to_string(cylinders) + ",rpm=" + std::to_string(rpm) +
        ",ignition=" + (dis ? "dis" : "classic") + ",seed=" + std::to_string(cylinders * 7 + rpm);
    if (noisy)
        description += ",noise=0.3,misfire=2@7";
    if (state.range(5) != 0)
        description += ",sync-dropout=3";
    sim::EngineConfig config;
    std::string err;
    if (!sim::parseEngineSpec(description, config, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    test::EngineRun run;
    for (auto _ : state)
        test::runEngine(run, config, fs, truthSeconds());
    const TruthScore& s = run.score;
    state.counters["recall_pct"] = s.recall() * 100.0;
    state.counters["precision_pct"] = s.precision() * 100.0;
    state.counters["right_cyl_pct"] = s.assigned ? 100.0 * s.rightCylinder / s.assigned : 0.0;
    state.counters["cycles"] = s.cycles;
    state.counters["speed_err_pct"] = s.speedErrMax * 100.0;
    state.counters["burn_ok_pct"] = s.burnChecked ? 100.0 * s.burnWithin / s.burnChecked : 0.0;
    state.counters["cycles_owed"] = s.truthCycles;
    state.counters["lost_start"] = s.lostStart;
    state.counters["lost_mid"] = s.lostMiddle;
    state.counters["lost_end"] = s.lostEnd;
    state.counters["extra"] = s.extraCycles;
    state.counters["speed_cmp"] = s.speedCompared;
    state.counters["misfire_inj"] = s.truthMisfireTotal();
    state.counters["misfire_cnt"] = s.countedMisfireTotal();
    state.SetLabel(description + " | " + s.summary());
}

void truthArgs(benchmark::internal::Benchmark* b)
{
    for (int noisy : {0, 1})
        for (int cylinders : {4, 6, 8})
            for (int dis : {0, 1})
                for (int khz : {125, 250, 500})
                    for (int rpm : {800, 3000})
                        for (int dropout : {0, 1})
                            b->Args({cylinders, dis, khz, rpm, noisy, dropout});
}
BENCHMARK(BM_Truth)->Apply(truthArgs)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
