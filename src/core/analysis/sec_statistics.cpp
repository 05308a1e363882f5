// Entering placed sparks into the per-slot statistics, and the misfire test.

#include "analysis/sec_run.h"

#include <algorithm>

namespace rizud {

// Keeps a running minimum, maximum and sum. The first value seeds minimum and maximum so that
// whatever those fields held before is never compared; mean is recomputed after every value.
void TParamStat::add(double v)
{
    if (count == 0)
        minimum = maximum = v;
    ++count;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
    total += v;
    mean = total / count;
}

void enterSpark(TSecondaryCalcPrm& p, int slot, bool workingSpark, int input, int32_t index)
{
    if (slot < 0 || slot >= kMaxCylinders)
        return;
    // A negative index marks a slot with no placed spark; it counts as a misfire only where a
    // working spark was expected.
    if (index < 0) {
        if (workingSpark)
            ++p.misfires[slot];
        return;
    }
    TSparksPrm& in = p.inputs[input];
    if (index >= static_cast<int32_t>(in.sparks.size()))
        return;
    TSparkRec& s = in.sparks[index];
    // Sample counts become milliseconds through the sample rate, e.g. 200 samples at fs 100000
    // give 2 ms.
    s.burnTime = s.burnSamples / p.d.fs * 1000.0;
    s.dwellTime = s.dwellSamples / p.d.fs * 1000.0;
    if (s.interval != 0) {
        s.dwellAngle = s.dwellSamples * p.d.degPerInterval / s.interval;
        s.dwellRatio = s.dwellSamples * p.d.pctPerInterval / s.interval;
        // A dwell ratio outside 5..80 percent is treated as not measured: all three dwell values
        // are zeroed, and the zeros keep them out of the statistics below.
        if (s.dwellRatio < 5.0 || s.dwellRatio > 80.0) {
            s.dwellTime = 0.0;
            s.dwellAngle = 0.0;
            s.dwellRatio = 0.0;
        }
    }
    StatSet& set = workingSpark ? p.working : p.waste;
    set.at(SecParam::Breakdown, slot).add(s.breakdown);
    set.at(SecParam::Burn, slot).add(s.burnVoltage);
    set.at(SecParam::BurnTime, slot).add(s.burnTime);
    if (s.dwellTime != 0.0)
        set.at(SecParam::DwellTime, slot).add(s.dwellTime);
    if (s.dwellAngle != 0.0)
        set.at(SecParam::DwellAngle, slot).add(s.dwellAngle);
    if (s.dwellRatio != 0.0)
        set.at(SecParam::DwellRatio, slot).add(s.dwellRatio);
    // Waste sparks feed the statistics but are never tested for misfire.
    if (!workingSpark)
        return;

    const double bMin = p.d.burnMin;
    const double sMin = p.d.sparkMin;
    const double k = p.d.burnTimeConst;
    bool misfire;
    const TParamStat& bd = set.at(SecParam::Breakdown, slot);
    // Until a slot has four breakdown values, fixed thresholds from the derived settings apply.
    // After that each quantity is compared with 30 percent of the slot's own means, which already
    // include this spark; e.g. with burn mean 1.0 and burn-time mean 2.0 ms, a product below 0.6
    // counts as a misfire.
    if (bd.count < 4) {
        misfire = s.burnVoltage * s.burnTime < bMin * k ||
                  (s.breakdown < sMin && (s.burnVoltage < bMin || s.burnTime < k));
    } else {
        const double ab = bd.mean;
        const double au = set.at(SecParam::Burn, slot).mean;
        const double at = set.at(SecParam::BurnTime, slot).mean;
        misfire = s.burnVoltage * s.burnTime < 0.3 * au * at ||
                  (s.breakdown < 0.3 * ab && (s.burnVoltage < 0.3 * au || s.burnTime < 0.3 * at));
    }
    if (misfire)
        ++p.misfires[slot];
}

void resetMisfires(TSecondaryCalcPrm& p)
{
    p.misfires.fill(0);
}

} // namespace rizud
