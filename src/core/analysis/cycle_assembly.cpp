// Turning measured sparks into engine cycles: by the synchronisation entries in the general
// mode, spark by spark for one watched cylinder otherwise.

#include "analysis/sec_run.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// The spark of an input nearest to pos, scanning forward from the cursor while the
// distance keeps falling; -1 when the input has no spark from the cursor on.
int64_t nearestForward(const TSparksPrm& in, double pos, double& distance)
{
    // The sparks are taken as ordered by position, so the scan stops at the first spark not closer
    // than the best; a tie keeps the earlier one, and distance stays 0 when none is found.
    int64_t best = -1;
    distance = 0.0;
    for (size_t j = in.cursor; j < in.sparks.size(); ++j) {
        const double dd = std::fabs(in.sparks[j].position - pos);
        if (best >= 0 && dd >= distance)
            break;
        best = static_cast<int64_t>(j);
        distance = dd;
    }
    return best;
}

// The spark nearest to x within tol, from the cursor on (the first on equal distance).
int64_t nearestWithin(const TSparksPrm& in, double x, double tol)
{
    int64_t best = -1;
    double bestDist = 0.0;
    // The tolerance is rounded to whole samples (7.4 gives 7); the binary search also needs
    // ordered positions, and a cursor past the end is clamped.
    const double limit = std::round(tol);
    auto it =
        std::lower_bound(in.sparks.begin() + std::min(in.cursor, in.sparks.size()), in.sparks.end(),
                         x - limit, [](const TSparkRec& r, double v) { return r.position < v; });
    for (; it != in.sparks.end(); ++it) {
        const double dd = std::fabs(it->position - x);
        if (it->position > x + limit)
            break;
        // The strict comparison keeps the earlier spark on a tie.
        if (dd <= limit && (best < 0 || dd < bestDist)) {
            best = it - in.sparks.begin();
            bestDist = dd;
        }
    }
    return best;
}

// Walks the slots from the assumed slot forwards, then backwards, placing the spark of
// each slot found on inputOf(slot).
template <typename InputOf>
void walkSlots(const TSecondaryCalcPrm& p, int assumed, double start, double j, double t,
               InputOf inputOf, std::array<int32_t, kMaxCylinders>& out)
{
    const int n = p.snap.cylinders;
    for (int pass = 0; pass < 2; ++pass) {
        const int dir = pass == 0 ? 1 : -1;
        double s = j;
        double tol = t;
        // The forward pass starts at the assumed slot on the start spark; the backward pass starts
        // one slot earlier and one step before it.
        double x = pass == 0 ? start : start - j;
        double prev = pass == 0 ? start : start;
        bool firstSlot = true;
        for (int slot = pass == 0 ? assumed : assumed - 1; slot >= 0 && slot < n; slot += dir) {
            const TSparksPrm& in = p.inputs[inputOf(slot)];
            const int64_t idx = nearestWithin(in, x, tol);
            if (idx >= 0) {
                const double pos = in.sparks[idx].position;
                // After a pass's first slot, the step becomes the mean of the old step and the gap
                // to the previous position, found or expected: step 100 and gap 110 give 105.
                if (!firstSlot)
                    s = (s + std::fabs(pos - prev)) / 2.0;
                x = pos;
                // A found spark narrows the next window to 0.75 of the step; a miss widens it to a
                // whole step.
                tol = 0.75 * s;
                out[slot] = static_cast<int32_t>(idx);
            } else {
                // A missing spark says nothing about the step: it stays.
                out[slot] = -1;
                tol = s;
            }
            prev = x;
            firstSlot = false;
            // The next expected position lies one rounded step further in the pass's direction.
            x += dir * std::round(s);
        }
    }
}

// Assembles the cycle that starts at synchronisation entry e, len samples long.
void assembleEntry(TSecondaryCalcPrm& p, size_t e, double len, double speed)
{
    const int n = p.snap.cylinders;
    const TSyncPulseRec& entry = p.syncList[e];
    // The search starts on the input of the currently watched slot.
    int input = p.inputOfSlot(p.snap.currentSlot);
    double dist;
    int64_t idx = nearestForward(p.inputs[input], entry.position, dist);
    // With two inputs, the other input is tried when none is found or the spark is farther than
    // 0.75 of a slot's length; it wins on an equal or smaller distance.
    if (p.inputCount == 2 && (idx < 0 || dist > 0.75 * len / n)) {
        double otherDist;
        const int other = 1 - input;
        const int64_t oIdx = nearestForward(p.inputs[other], entry.position, otherDist);
        if (oIdx >= 0 && (idx < 0 || otherDist <= dist)) {
            idx = oIdx;
            dist = otherDist;
            input = other;
        }
    }
    // The spark must lie within 0.75 of a whole cycle of the entry.
    if (idx < 0 || dist >= 0.75 * len)
        return;
    // Example: len 1200 and n 4 give jStep 300 and t 225; a spark 700 after the entry moves the
    // slot on twice (700 → 400 → 100). Passing either end drops the cycle.
    const double jStep = std::floor(len / n);
    const double t = 0.75 * len / n;
    int slot = p.snap.currentSlot;
    const double sparkPos = p.inputs[input].sparks[idx].position;
    double u = sparkPos - static_cast<double>(entry.position);
    bool outside = false;
    while (!outside && u > t) {
        u -= jStep;
        outside = ++slot >= n;
    }
    while (!outside && u < -t) {
        u += jStep;
        outside = --slot < 0;
    }
    if (outside)
        return;
    TCycleRec cycle;
    cycle.speed = speed;
    cycle.reference = static_cast<uint32_t>(e);
    // Working sparks come from each slot's own input; waste sparks come from the other input, and
    // only when there are two inputs.
    walkSlots(
        p, slot, sparkPos, jStep, t, [&](int k) { return p.inputOfSlot(k); }, cycle.working);
    if (p.inputCount == 2)
        walkSlots(
            p, slot, sparkPos, jStep, t, [&](int k) { return 1 - p.inputOfSlot(k); }, cycle.waste);
    // The cycle is dropped unless some slot got a spark.
    bool any = false;
    for (int k = 0; k < n; ++k)
        any = any || cycle.working[k] >= 0 || cycle.waste[k] >= 0;
    if (!any)
        return;
    // Each cursor moves to the furthest spark used, never back, so later searches start there.
    for (int k = 0; k < n; ++k) {
        auto advance = [&](int in, int32_t idx2) {
            if (idx2 >= 0)
                p.inputs[in].cursor = std::max(p.inputs[in].cursor, static_cast<size_t>(idx2));
        };
        advance(p.inputOfSlot(k), cycle.working[k]);
        if (p.inputCount == 2)
            advance(1 - p.inputOfSlot(k), cycle.waste[k]);
    }
    p.cycles.push_back(cycle);
    // Every slot's index is passed on, -1 included.
    for (int k = 0; k < n; ++k) {
        enterSpark(p, k, true, p.inputOfSlot(k), cycle.working[k]);
        if (p.inputCount == 2)
            enterSpark(p, k, false, 1 - p.inputOfSlot(k), cycle.waste[k]);
    }
}

void assembleGeneral(TSecondaryCalcPrm& p, bool final)
{
    // The newest entry waits until the next one exists.
    while (p.nextEntry + 1 < p.syncList.size()) {
        const size_t e = p.nextEntry++;
        const TSyncPulseRec& entry = p.syncList[e];
        const TSyncPulseRec& nextEntry = p.syncList[e + 1];
        // The cycle length is the next entry's interval, or this one's when that is 0.
        const double len = nextEntry.interval != 0 ? nextEntry.interval : entry.interval;
        if (len <= 0)
            continue;
        // Example: fs 100000 and an interval of 10000 samples give 120 · 100000 / 10000 = 1200.
        const double speed = nextEntry.interval != 0 ? 120.0 * p.d.fs / nextEntry.interval : 0.0;
        assembleEntry(p, e, len, speed);
    }
    if (!final || p.nextEntry >= p.syncList.size())
        return;
    // No next entry will come. The cycle is taken as long as the one before it, and only when
    // all of it, up to where the next cycle's first spark is judged, has been analysed: a cycle
    // cut by the end of the data would report its missing sparks as misfires.
    const size_t e = p.nextEntry;
    const TSyncPulseRec& entry = p.syncList[e];
    const double len = entry.interval;
    if (len <= 0)
        return;
    const int n = p.snap.cylinders;
    // Example: position 5000, n 4, current slot 1, len 1200 and intervalMin 100 give 5000 + 3 ·
    // 300 + 100 = 6000.
    const double cycleEnd =
        entry.position + (n - p.snap.currentSlot) * len / n + static_cast<double>(p.d.intervalMin);
    if (cycleEnd > static_cast<double>(p.absolute(p.next)))
        return;
    ++p.nextEntry;
    assembleEntry(p, e, len, 120.0 * p.d.fs / len);
}

void assembleSingleInput(TSecondaryCalcPrm& p)
{
    TSparksPrm& in = p.inputs[0];
    const int slot = p.snap.currentSlot;
    // Each spark but the newest becomes a cycle holding only the watched slot's working spark;
    // here reference holds the slot, not an entry index.
    while (in.cursor + 1 < in.sparks.size()) {
        const size_t i = in.cursor++;
        TCycleRec cycle;
        const uint32_t iv = in.sparks[i].interval;
        cycle.speed = iv ? 120.0 * p.d.fs / iv : 0.0;
        cycle.reference = static_cast<uint32_t>(slot);
        cycle.working[slot] = static_cast<int32_t>(i);
        p.cycles.push_back(cycle);
        enterSpark(p, slot, true, 0, static_cast<int32_t>(i));
    }
}

void assembleTwoInputs(TSecondaryCalcPrm& p)
{
    const int slot = p.snap.currentSlot;
    const int input = p.inputOfSlot(slot);
    TSparksPrm& in = p.inputs[input];
    // Nothing is classified until the watched input has more than 7 sparks.
    if (in.sparks.size() <= 7)
        return;
    while (in.cursor < in.sparks.size()) {
        const size_t i = in.cursor;
        const TSparkRec& s = in.sparks[i];
        // A spark with a zero interval breaks the run, so learning starts over.
        if (s.interval == 0) {
            p.learnt = false;
            p.learnCount = 0;
            ++in.cursor;
            continue;
        }
        if (!p.learnt) {
            ++p.learnCount;
            ++in.cursor;
            // After 8 sparks with intervals the levels come from those 8, and the cursor goes back
            // to the first of them, so they are classified too.
            if (p.learnCount >= 8) {
                auto level = [&](auto get) {
                    double mx = 0.0, sum = 0.0;
                    for (size_t j = i + 1 - 8; j <= i; ++j) {
                        mx = std::max(mx, get(in.sparks[j]));
                        sum += get(in.sparks[j]);
                    }
                    const double mean = sum / 8.0;
                    // Example: seven values of 10 and one of 30 give mean 12.5 and ratio 2.4 >
                    // 1.5, so the level is (30 + 12.5) / 2 = 21.25; otherwise it is 0.65 of the
                    // mean.
                    return mean > 0 && mx / mean > 1.5 ? (mx + mean) / 2.0 : 0.65 * mean;
                };
                p.breakdownLevel = level([](const TSparkRec& r) { return r.breakdown; });
                p.burnLevel = level([](const TSparkRec& r) { return r.burnVoltage; });
                in.cursor = i + 1 - 8;
                p.learnt = true;
            }
            continue;
        }
        // A spark is working when its burn voltage is above the level, or its breakdown is above
        // its level and its burn is over 0.65 of the burn level.
        const bool working = s.burnVoltage > p.burnLevel ||
                             (s.breakdown > p.breakdownLevel && s.burnVoltage > 0.65 * p.burnLevel);
        TCycleRec cycle;
        cycle.reference = static_cast<uint32_t>(slot);
        if (working) {
            if (i + 1 >= in.sparks.size())
                return; // the newest waits for its follower
            // The levels move halfway towards 0.65 of each working spark's values: burn level 10
            // and burn 20 give 10 + (13 − 10) / 2 = 11.5.
            p.breakdownLevel += (0.65 * s.breakdown - p.breakdownLevel) / 2.0;
            p.burnLevel += (0.65 * s.burnVoltage - p.burnLevel) / 2.0;
            cycle.working[slot] = static_cast<int32_t>(i);
            const TSparkRec& nx = in.sparks[i + 1];
            const double ratio = s.interval ? double(nx.interval) / s.interval : 0.0;
            // The follower becomes this cycle's waste spark when its interval is within 0.75 to
            // 1.33 of this one and its burn is low; the speed then uses both intervals.
            if (nx.interval != 0 && ratio >= 0.75 && ratio <= 1.33 &&
                (nx.burnVoltage < p.burnLevel || nx.burnVoltage < 0.65 * s.burnVoltage)) {
                cycle.waste[slot] = static_cast<int32_t>(i + 1);
                cycle.speed = 120.0 * p.d.fs / (double(s.interval) + nx.interval);
                in.cursor = i + 2;
            } else {
                cycle.speed = 120.0 * p.d.fs / s.interval;
                in.cursor = i + 1;
            }
        } else {
            // A spark that is not working makes a cycle with only a waste spark.
            cycle.waste[slot] = static_cast<int32_t>(i);
            cycle.speed = 120.0 * p.d.fs / s.interval;
            in.cursor = i + 1;
        }
        p.cycles.push_back(cycle);
        if (cycle.working[slot] >= 0)
            enterSpark(p, slot, true, input, cycle.working[slot]);
        if (cycle.waste[slot] >= 0)
            enterSpark(p, slot, false, input, cycle.waste[slot]);
    }
}

} // namespace

void assembleCycles(TSecondaryCalcPrm& p, bool final)
{
    if (p.snap.mode == SecMode::General)
        assembleGeneral(p, final);
    else if (p.inputCount == 2)
        assembleTwoInputs(p);
    else
        assembleSingleInput(p);
}

} // namespace rizud
