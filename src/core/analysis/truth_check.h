#pragma once
// Scoring a finished run against the known sparks of a simulated engine.

#include "analysis/sec_run.h"

#include <array>
#include <string>
#include <vector>

namespace rizud {

struct TruthSpark {
    double time = 0.0; // s
    int cylinder = 1;
    bool working = true;
    bool positive = false; // on the positive input
    bool misfire = false;
    double burnMs = 0.0;
    double rpm = 0.0;
};

struct TruthScore {
    int expected = 0; // truth sparks inside the scored stretch
    int found = 0;    // of those, matched by a measured spark
    int measured = 0; // measured sparks inside the scored stretch
    // Measured sparks with no truth spark near, or a second one on a truth spark already found.
    int spurious = 0;
    int assigned = 0; // working sparks placed in cycles and matched
    int rightCylinder = 0;
    int cycles = 0;
    // Engine cycles by time: a truth cycle starts at the synchronisation cylinder's working
    // spark and is owed when the next one starts 10 ms inside the recording.
    int truthCycles = 0;
    int matchedCycles = 0; // truth cycles with an assembled cycle starting there
    int lostStart = 0;     // owed cycles before the first matched one
    int lostMiddle = 0;
    int lostEnd = 0;          // owed cycles after the last matched one
    int extraCycles = 0;      // assembled cycles that start at no truth cycle
    int speedCompared = 0;    // assembled cycles whose speed was compared with the truth
    double speedErrMax = 0.0; // relative
    int burnChecked = 0;
    int burnWithin = 0; // within 5 % or 50 microseconds
    double burnErrMeanUs = 0.0;
    // Injected misfires in the assembled cycles per order slot, from each slot's fourth
    // working spark on; the first three are judged against absolute levels that only a spark
    // without burn fails.
    std::array<int, kMaxCylinders> truthMisfires{};
    std::array<int, kMaxCylinders> earlyMisfires{};
    std::array<uint32_t, kMaxCylinders> countedMisfires{};

    double recall() const { return expected ? double(found) / expected : 1.0; }
    double precision() const { return measured ? double(measured - spurious) / measured : 1.0; }
    int truthMisfireTotal() const;
    int countedMisfireTotal() const;
    std::string summary() const;
};

// Truth sparks closer than margin seconds to either end of the recording are not scored.
TruthScore scoreRun(const TSecondaryCalcPrm& p, const std::vector<TruthSpark>& truth,
                    double duration, double margin);

} // namespace rizud
