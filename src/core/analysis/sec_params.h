#pragma once
// Sample counts and thresholds derived once per run from the rate and the settings.

#include "analysis/sec_settings.h"
#include "analysis/sec_snapshot.h"

#include <cstdint>

namespace rizud {

// The nearest integer, as every derived count uses.
int64_t roundSamples(double x);

struct FilterRow {
    double fs;
    double b1;
    double a1;
    double a2;
};

// The second-order section's coefficients for a rate (b0 = b2 = 1).
const FilterRow& filterRowFor(double fs);

struct SecDerived {
    double fs = 0.0;
    int64_t meanWin = 0;
    int64_t burnWinMax = 0;
    int64_t cycleMin = 0;
    int64_t cycleMax = 0;
    int64_t burnStartOfs = 0;
    int64_t filtMeanWin = 0;
    int64_t dwellMeanWin = 0;
    int64_t dwellGap = 0;
    int64_t intervalMax = 0;
    int64_t intervalMin = 0;
    double degPerInterval = 0.0;
    double pctPerInterval = 0.0;
    int64_t checkStep = 0;
    int64_t absenceLimit = 0;
    int64_t presenceLimit = 0;
    int64_t showLimit = 0;
    int64_t syncGlitch = 0;
    int64_t syncMinRun = 0;

    // Amplitude settings scaled to the negative input's channel units.
    double sparkMin = 0.0;
    double sparkMax = 0.0;
    double sparkDecision = 0.0;
    double burnMin = 0.0;
    double burnMax = 0.0;
    double burnTimeConst = 0.0002;

    static SecDerived compute(double fs, const SecSnapshot& snap, const SecSettings& settings,
                              int negativePrefix);
};

} // namespace rizud
