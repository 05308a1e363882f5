/*
 * Turns the sampling rate, the run snapshot and the settings into the counts and thresholds that
 * one run uses. It also picks second-order filter coefficients from a fixed table sorted by
 * falling rate. Every count is a duration times fs, rounded to the nearest sample by roundSamples.
 */
#include "analysis/sec_params.h"

#include <array>
#include <cmath>

namespace rizud {

int64_t roundSamples(double x)
{
    // llround rounds halves away from zero, so 2.5 gives 3.
    return static_cast<int64_t>(std::llround(x));
}

namespace {

// A zero pair near 354 Hz and a pole pair that keeps the spark band; one row per rate step.
constexpr std::array<FilterRow, 18> kFilterRows = {{
    {2000000, -1.999998766, -1.995286394, 0.9952987017},
    {1750000, -1.999998389, -1.994612826, 0.9946288961},
    {1500000, -1.999997807, -1.99371466, 0.993736524},
    {1250000, -1.999996842, -1.992457087, 0.9924885505},
    {1000000, -1.999995065, -1.990570418, 0.9906195345},
    {750000, -1.999991227, -1.987425167, 0.9875123472},
    {500000, -1.999980261, -1.981131749, 0.9813272903},
    {400000, -1.999969157, -1.976409248, 0.9767140619},
    {300000, -1.999945169, -1.968534049, 0.9690738175},
    {250000, -1.999921043, -1.962230212, 0.9630050425},
    {200000, -1.999876629, -1.952768839, 0.9539738259},
    {150000, -1.999780671, -1.936986692, 0.939112156},
    {125000, -1.999684164, -1.924350988, 0.9273925233},
    {100000, -1.999506499, -1.905384612, 0.9100925428},
    {90000, -1.999390734, -1.894842798, 0.9006248},
    {80000, -1.999228888, -1.88166226, 0.8889325426},
    {70000, -1.998992813, -1.864713062, 0.8741297182},
    {60000, -1.998629065, -1.842114838, 0.8547897208},
}};

} // namespace

const FilterRow& filterRowFor(double fs)
{
    // Rates above the first row use the first row, and rates at or below the last row use the last
    // row. This also guarantees that i - 1 exists in the loop.
    if (fs > kFilterRows.front().fs)
        return kFilterRows.front();
    if (fs <= kFilterRows.back().fs)
        return kFilterRows.back();
    // For example, fs = 1,100,000 first falls below at the 1,000,000 row. There, above is 150,000
    // and below is 100,000, so the 1,000,000 row is returned. With fs = 1,125,000 both gaps are
    // 125,000, and the lower row wins.
    for (size_t i = 0; i < kFilterRows.size(); ++i) {
        if (kFilterRows[i].fs == fs)
            return kFilterRows[i];
        if (kFilterRows[i].fs < fs) {
            // Between row i (below) and row i - 1 (above): the nearer, the lower on a tie.
            const double below = fs - kFilterRows[i].fs;
            const double above = kFilterRows[i - 1].fs - fs;
            return above < below ? kFilterRows[i - 1] : kFilterRows[i];
        }
    }
    return kFilterRows.back();
}

SecDerived SecDerived::compute(double fs, const SecSnapshot& snap, const SecSettings& settings,
                               int negativePrefix)
{
    SecDerived d;
    // Cylinders are held as a double so that the divisions below are not integer divisions.
    const double n = snap.cylinders;
    const bool general = snap.mode == SecMode::General;
    const bool dis = snap.ignitionType == IgnitionType::Dis;
    d.fs = fs;
    // At fs = 1,000,000 this gives 500 samples, and the next three lines give 3500, 20000 and
    // 240000.
    d.meanWin = roundSamples(0.0005 * fs);
    d.burnWinMax = roundSamples(0.0035 * fs);
    d.cycleMin = roundSamples(0.02 * fs);
    d.cycleMax = roundSamples(0.24 * fs);
    d.burnStartOfs = roundSamples(0.00005 * fs);
    d.filtMeanWin = roundSamples(0.000075 * fs);
    d.dwellMeanWin = roundSamples(0.0005 * fs);
    d.dwellGap = roundSamples(0.001 * fs);
    if (general) {
        // In general mode the limits are shared among the cylinders. With n = 4 and fs = 1,000,000
        // this gives intervalMax 60000, intervalMin 5000 and 180 degrees per interval.
        d.intervalMax = roundSamples(0.24 * fs / n);
        d.intervalMin = roundSamples(0.02 * fs / n);
        d.degPerInterval = 720.0 / n;
        d.pctPerInterval = 100.0;
    } else if (dis) {
        // In the dis branch the limits are halved, the interval spans 360 degrees, and the
        // percentage is n times 50, which is 200 for four cylinders.
        d.intervalMax = roundSamples(0.12 * fs);
        d.intervalMin = roundSamples(0.01 * fs);
        d.degPerInterval = 360.0;
        d.pctPerInterval = n * 100.0 / 2.0;
    } else {
        d.intervalMax = roundSamples(0.24 * fs);
        d.intervalMin = roundSamples(0.02 * fs);
        d.degPerInterval = 720.0;
        d.pctPerInterval = n * 100.0;
    }
    d.checkStep = roundSamples(0.1 * fs);
    // The settings times are multiplied by fs directly, the same way as the fixed durations above.
    d.absenceLimit = roundSamples(settings.timeAbsence * fs);
    d.presenceLimit = roundSamples(settings.timePresence * fs);
    d.showLimit = roundSamples(settings.timeContShow * fs);
    d.syncGlitch = roundSamples(0.000015 * fs);
    d.syncMinRun = roundSamples(0.00015 * fs);

    // The negative input's prefix is a power of ten. Prefix 3 divides the settings by 1000, so
    // 5000 becomes 5.
    const double scale = std::pow(10.0, negativePrefix);
    d.sparkMin = settings.sparkAmpMin / scale;
    d.sparkMax = settings.sparkAmpMax / scale;
    // The decision level lies a third of the way from min to max: with min 5 and max 20 it is 10.
    d.sparkDecision = d.sparkMin + (d.sparkMax - d.sparkMin) / 3.0;
    d.burnMin = settings.burnAmpMin / scale;
    d.burnMax = settings.burnAmpMax / scale;
    return d;
}

} // namespace rizud
