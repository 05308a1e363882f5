#pragma once
// Scoring a finished run against the known sparks of a simulated engine.

#include "analysis/sec_run.h"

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
    int spurious = 0; // measured sparks with no truth spark near
    int assigned = 0; // working sparks placed in cycles and matched
    int rightCylinder = 0;
    int cycles = 0;
    double speedErrMax = 0.0; // relative
    int burnChecked = 0;
    int burnWithin = 0; // within 5 % or 50 microseconds
    double burnErrMeanUs = 0.0;
    // Injected misfires in the assembled cycles, from each slot's fourth working spark on;
    // the first three are judged against absolute levels that only a spark without burn fails.
    int truthMisfires = 0;
    int earlyMisfires = 0;
    uint32_t countedMisfires = 0;

    double recall() const { return expected ? double(found) / expected : 1.0; }
    double precision() const { return measured ? double(measured - spurious) / measured : 1.0; }
    std::string summary() const;
};

// Truth sparks closer than margin seconds to either end of the recording are not scored.
TruthScore scoreRun(const TSecondaryCalcPrm& p, const std::vector<TruthSpark>& truth,
                    double duration, double margin);

} // namespace rizud
