#include "analysis/truth_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rizud {

namespace {

constexpr double kMatchTolerance = 0.4e-3; // a detected spark sits within this of the truth

// Index of the truth spark on the input nearest to time t within the tolerance, or -1.
int matchTruth(const std::vector<const TruthSpark*>& list, double t)
{
    auto it = std::lower_bound(list.begin(), list.end(), t - kMatchTolerance,
                               [](const TruthSpark* s, double v) { return s->time < v; });
    int best = -1;
    double bestD = kMatchTolerance;
    for (; it != list.end() && (*it)->time <= t + kMatchTolerance; ++it) {
        const double d = std::fabs((*it)->time - t);
        if (d <= bestD) {
            bestD = d;
            best = static_cast<int>(it - list.begin());
        }
    }
    return best;
}

} // namespace

std::string TruthScore::summary() const
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "recall %.2f%% precision %.2f%% cylinder %d/%d cycles %d speed err %.3f%% "
                  "burn %d/%d (mean err %.0f us) misfires %u/%d (+%d early)",
                  recall() * 100.0, precision() * 100.0, rightCylinder, assigned, cycles,
                  speedErrMax * 100.0, burnWithin, burnChecked, burnErrMeanUs, countedMisfires,
                  truthMisfires, earlyMisfires);
    return text;
}

TruthScore scoreRun(const TSecondaryCalcPrm& p, const std::vector<TruthSpark>& truth,
                    double duration, double margin)
{
    TruthScore score;
    const double fs = p.d.fs;
    std::vector<const TruthSpark*> byInput[2];
    for (const TruthSpark& s : truth)
        byInput[s.positive && p.inputCount == 2 ? 1 : 0].push_back(&s);
    for (auto& list : byInput)
        std::sort(list.begin(), list.end(),
                  [](const TruthSpark* a, const TruthSpark* b) { return a->time < b->time; });
    auto scored = [&](double t) { return t >= margin && t <= duration - margin; };

    for (int input = 0; input < p.inputCount; ++input) {
        const auto& list = byInput[input];
        std::vector<bool> hit(list.size(), false);
        for (const TSparkRec& s : p.inputs[input].sparks) {
            const double t = s.position / fs;
            const int m = matchTruth(list, t);
            if (!scored(t))
                continue;
            ++score.measured;
            if (m < 0)
                ++score.spurious;
            else
                hit[m] = true;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!scored(list[i]->time))
                continue;
            ++score.expected;
            score.found += hit[i];
        }
    }

    double burnErrSum = 0.0;
    const int n = p.snap.cylinders;
    std::array<int, kMaxCylinders> entered{};
    for (const TCycleRec& c : p.cycles) {
        ++score.cycles;
        for (int k = 0; k < n; ++k) {
            const int input = p.inputOfSlot(k);
            const int32_t idx = c.working[k];
            if (idx < 0) {
                continue;
            }
            const TSparkRec& s = p.inputs[input].sparks[idx];
            const double t = s.position / fs;
            const int m = matchTruth(byInput[input], t);
            if (m < 0)
                continue;
            const TruthSpark& ts = *byInput[input][m];
            ++score.assigned;
            if (ts.working && ts.cylinder == p.snap.order[k])
                ++score.rightCylinder;
            if (++entered[k] <= 3)
                score.earlyMisfires += ts.misfire;
            else
                score.truthMisfires += ts.misfire;
            if (!ts.misfire && ts.working) {
                const double measuredMs = s.burnSamples / fs * 1000.0;
                const double err = std::fabs(measuredMs - ts.burnMs);
                ++score.burnChecked;
                burnErrSum += err * 1000.0;
                if (err <= 0.05 * ts.burnMs || err <= 0.05)
                    ++score.burnWithin;
            }
            if (c.speed > 0 && k == p.snap.currentSlot && ts.rpm > 0)
                score.speedErrMax =
                    std::max(score.speedErrMax, std::fabs(c.speed - ts.rpm) / ts.rpm);
        }
    }
    for (int k = 0; k < n; ++k)
        score.countedMisfires += p.misfires[k];
    score.burnErrMeanUs = score.burnChecked ? burnErrSum / score.burnChecked : 0.0;
    return score;
}

} // namespace rizud
