/*
 * Scores a finished run against the known sparks of a simulated engine. Measured sparks on each
 * input are matched to the nearest truth spark within 0.4 ms, which gives recall and precision.
 * Assembled cycles are matched to truth cycles that start at the synchronisation cylinder's
 * working sparks. Each slot's matched spark is then checked for cylinder, misfire and burn time.
 * scoreRun sets a matched flag on truth cycles during the cycle pass, and its later loops read
 * that flag to sort lost owed cycles into start, middle and end; summary renders the filled
 * TruthScore as one line.
 */
#include "analysis/truth_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace rizud {

namespace {

// A detected spark matches a truth spark only if it lies within 0.4 ms, bounds included.
constexpr double kMatchTolerance = 0.4e-3; // a detected spark sits within this of the truth
constexpr double kOwedMargin = 0.01;       // judging the next cycle's first spark needs up to 5 ms

// Index of the truth spark on the input nearest to time t within the tolerance, or -1.
int matchTruth(const std::vector<const TruthSpark*>& list, double t)
{
    // The list must be sorted by time. lower_bound skips to the first truth spark at or after t
    // minus the tolerance, and the loop then scans up to t plus the tolerance. Because the test is
    // <=, the later of two equally distant sparks wins.
    auto it = std::lower_bound(list.begin(), list.end(), t - kMatchTolerance,
                               [](const TruthSpark* s, double v) { return s->time < v; });
    int best = -1;
    // Starting at the tolerance, not infinity, lets a spark exactly at the edge still match.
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

struct TruthCycle {
    double start = 0.0;
    double end = 0.0; // the next cycle's start
    double rpm = 0.0; // mean over the cycle
    bool owed = false;
    bool matched = false;
};

// The working sparks of the synchronisation cylinder, sorted by time, each open a cycle that ends
// where the next one opens.
std::vector<TruthCycle> truthCycles(const std::vector<TruthSpark>& truth, int syncCylinder,
                                    int syncSlot, int cylinders, double duration)
{
    std::vector<const TruthSpark*> starts;
    for (const TruthSpark& s : truth)
        if (s.working && s.cylinder == syncCylinder)
            starts.push_back(&s);
    std::sort(starts.begin(), starts.end(),
              [](const TruthSpark* a, const TruthSpark* b) { return a->time < b->time; });
    std::vector<TruthCycle> cycles;
    for (size_t i = 0; i < starts.size(); ++i) {
        TruthCycle c;
        c.start = starts[i]->time;
        const bool last = i + 1 == starts.size();
        // The last cycle has no following start, so it is given two revolutions at its spark's
        // rpm, 40 ms at 3000 rpm.
        c.end = last ? c.start + 120.0 / starts[i]->rpm : starts[i + 1]->time;
        c.rpm = last ? starts[i]->rpm : (starts[i]->rpm + starts[i + 1]->rpm) / 2.0;
        // The slots before the synchronisation cylinder's fire before its spark.
        const double slot = (c.end - c.start) / cylinders;
        // A cycle is owed only if the syncSlot slots that fire before it fit after time 0 and it
        // ends 10 ms before the recording does. Example: a 40 ms cycle on 4 cylinders gives 10 ms
        // slots, so syncSlot 2 needs a start at 20 ms or later.
        c.owed = c.start - slot * syncSlot >= 0.0 && c.end <= duration - kOwedMargin;
        cycles.push_back(c);
    }
    return cycles;
}

} // namespace

int TruthScore::truthMisfireTotal() const
{
    return std::accumulate(truthMisfires.begin(), truthMisfires.end(), 0);
}

int TruthScore::countedMisfireTotal() const
{
    // The counts are unsigned, so the sum is kept unsigned with 0u and cast at the end.
    return static_cast<int>(std::accumulate(countedMisfires.begin(), countedMisfires.end(), 0u));
}

std::string TruthScore::summary() const
{
    std::string slots;
    // Only slots with a nonzero counted or injected count appear, as " sK:counted/injected".
    for (size_t k = 0; k < countedMisfires.size(); ++k)
        if (countedMisfires[k] || truthMisfires[k])
            slots += " s" + std::to_string(k) + ":" + std::to_string(countedMisfires[k]) + "/" +
                     std::to_string(truthMisfires[k]);
    char text[512];
    std::snprintf(text, sizeof text,
                  "recall %.2f%% precision %.2f%% cylinder %d/%d cycles %d of %d owed (lost %d "
                  "start, %d middle, %d end; %d extra) speed err %.3f%% (%d compared) burn "
                  "%d/%d (mean err %.0f us) misfires counted/injected%s",
                  recall() * 100.0, precision() * 100.0, rightCylinder, assigned, cycles,
                  truthCycles, lostStart, lostMiddle, lostEnd, extraCycles, speedErrMax * 100.0,
                  speedCompared, burnWithin, burnChecked, burnErrMeanUs, slots.c_str());
    return text;
}

TruthScore scoreRun(const TSecondaryCalcPrm& p, const std::vector<TruthSpark>& truth,
                    double duration, double margin)
{
    TruthScore score;
    const double fs = p.d.fs;
    std::vector<const TruthSpark*> byInput[2];
    // Positive sparks get their own list only when the run has two inputs; otherwise every truth
    // spark goes to input 0.
    for (const TruthSpark& s : truth)
        byInput[s.positive && p.inputCount == 2 ? 1 : 0].push_back(&s);
    for (auto& list : byInput)
        std::sort(list.begin(), list.end(),
                  [](const TruthSpark* a, const TruthSpark* b) { return a->time < b->time; });
    // Both measured and truth sparks are counted only inside [margin, duration - margin], so the
    // two counts cover the same stretch.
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
            // A second detection of one spark is as wrong as a spark that was never there.
            if (m < 0 || hit[m])
                ++score.spurious;
            else
                hit[m] = true;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!scored(list[i]->time))
                continue;
            ++score.expected;
            // A truth spark counts as found only if a measured spark inside the window marked it.
            score.found += hit[i];
        }
    }

    const int n = p.snap.cylinders;
    std::vector<TruthCycle> tcycles =
        truthCycles(truth, p.snap.syncCylinder, p.snap.currentSlot, n, duration);
    double burnErrSum = 0.0;
    std::array<int, kMaxCylinders> entered{};
    for (const TCycleRec& c : p.cycles) {
        ++score.cycles;
        // The cycle's start is the time of its reference sync entry. An out-of-range reference
        // gives -1, which can match only a truth cycle within a quarter slot of that time.
        const double start =
            c.reference < p.syncList.size() ? p.syncList[c.reference].position / fs : -1.0;
        auto tc = std::lower_bound(tcycles.begin(), tcycles.end(), start,
                                   [](const TruthCycle& t, double v) { return t.start < v; });
        TruthCycle* match = nullptr;
        // Both the first truth cycle at or after the start and the one before it are tried. When
        // both lie within a quarter of their own slot, the earlier one is tried second and wins.
        // At begin(), both iterators are the same. Example: a 40 ms cycle on 4 cylinders allows
        // 2.5 ms.
        for (auto it : {tc, tc == tcycles.begin() ? tc : tc - 1}) {
            if (it == tcycles.end())
                continue;
            const double tol = 0.25 * (it->end - it->start) / n;
            if (std::fabs(it->start - start) <= tol)
                match = &*it;
        }
        if (!match) {
            ++score.extraCycles;
        } else {
            // Nothing stops several assembled cycles from matching the same truth cycle.
            match->matched = true;
            // A speed of zero or less is not compared. The kept error is the largest relative one:
            // 2970 against 3000 rpm gives 1 %.
            if (c.speed > 0) {
                ++score.speedCompared;
                score.speedErrMax =
                    std::max(score.speedErrMax, std::fabs(c.speed - match->rpm) / match->rpm);
            }
        }
        for (int k = 0; k < n; ++k) {
            const int input = p.inputOfSlot(k);
            const int32_t idx = c.working[k];
            // A negative index means the slot has no working spark in this cycle.
            if (idx < 0)
                continue;
            const TSparkRec& s = p.inputs[input].sparks[idx];
            const int m = matchTruth(byInput[input], s.position / fs);
            if (m < 0)
                continue;
            const TruthSpark& ts = *byInput[input][m];
            ++score.assigned;
            // The cylinder is right only when the truth spark is a working one of the cylinder
            // that the firing order puts in slot k.
            if (ts.working && ts.cylinder == p.snap.order[k])
                ++score.rightCylinder;
            // entered counts matched sparks per slot across all cycles, so the first three of each
            // slot go to earlyMisfires.
            if (++entered[k] <= 3)
                score.earlyMisfires[k] += ts.misfire;
            else
                score.truthMisfires[k] += ts.misfire;
            if (!ts.misfire && ts.working) {
                const double measuredMs = s.burnSamples / fs * 1000.0;
                const double err = std::fabs(measuredMs - ts.burnMs);
                ++score.burnChecked;
                burnErrSum += err * 1000.0;
                // A burn is within if the error is at most 5 % or at most 0.05 ms. Example: truth
                // 1.5 ms and measured 1.56 ms give 0.06, under the 0.075 allowed.
                if (err <= 0.05 * ts.burnMs || err <= 0.05)
                    ++score.burnWithin;
            }
        }
    }
    // first and last are the indexes of the earliest and latest matched truth cycles, used as the
    // bounds for sorting lost ones.
    int first = -1, last = -1;
    for (size_t i = 0; i < tcycles.size(); ++i) {
        if (!tcycles[i].matched)
            continue;
        ++score.matchedCycles;
        last = static_cast<int>(i);
        if (first < 0)
            first = static_cast<int>(i);
    }
    for (size_t i = 0; i < tcycles.size(); ++i) {
        if (!tcycles[i].owed)
            continue;
        ++score.truthCycles;
        if (tcycles[i].matched)
            continue;
        const int at = static_cast<int>(i);
        // With no matched cycle at all, every lost owed cycle counts as lost at the start.
        if (first < 0 || at < first)
            ++score.lostStart;
        else if (at > last)
            ++score.lostEnd;
        else
            ++score.lostMiddle;
    }
    for (int k = 0; k < n; ++k)
        score.countedMisfires[k] = p.misfires[k];
    // The mean is in microseconds, and 0 when no burn was checked.
    score.burnErrMeanUs = score.burnChecked ? burnErrSum / score.burnChecked : 0.0;
    return score;
}

} // namespace rizud
