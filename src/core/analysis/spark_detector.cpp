// Finding spark candidates on one input, judging them against the firing rhythm, locking
// onto it and handing confirmed sparks to the measurement.

#include "analysis/sec_run.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Gives the expected distance to the next spark: the average of the newest measured interval and
// the period, or the period alone when that interval is 0 or none exists. E.g. interval 980 and
// period 1000 give 990.
double expectedInterval(const TSparksPrm& in)
{
    const double c = in.sparks.empty() ? 0.0 : in.sparks.back().interval;
    return c != 0.0 ? (c + in.period) / 2.0 : in.period;
}

// Keeps the ratio finite for near-zero divisors: a non-zero numerator over zero counts as 1e6, and
// zero over zero as 1.
double safeRatio(double x, double y)
{
    if (y > 1e-12)
        return x / y;
    return x > 1e-12 ? 1e6 : 1.0;
}

} // namespace

// At the first locking the expected interval is the period just estimated from the
// collected slots: the newest measured spark may predate a reset and a different rhythm.
void processPair(TSecondaryCalcPrm& p, TSparksPrm& in, size_t ia, size_t ib, bool firstLock)
{
    // Taken as copies because candidates[ib] may be overwritten below.
    const TSparkCandidate a = in.candidates[ia];
    const TSparkCandidate b = in.candidates[ib];
    double d = static_cast<double>(b.position) - static_cast<double>(a.position);
    double bExp = firstLock ? in.period : expectedInterval(in);
    // A candidate closer than half the expected interval competes with a. r sums the b-over-a
    // ratios of filtered peak and step, and is inverted when a is stronger, so r tells by how much
    // the stronger one wins.
    if (d < 0.5 * bExp) {
        double r = safeRatio(b.filtered, a.filtered) + safeRatio(b.step(), a.step());
        bool bStronger = r > 1.0;
        if (!bStronger)
            r = r > 1e-9 ? 1.0 / r : 1e9;
        const bool two = p.inputCount == 2;
        // The weaker one is dropped when the stronger clearly dominates (r above 5, or from 4 with
        // two inputs and from 3 with one) or when d is below 0.4 of the expected interval.
        // Otherwise both stay sparks; e.g. bExp 1000, d 450 and r 2 on one input measure a.
        if (r > 5.0 || d < 0.4 * bExp || d > 0.6 * bExp || (two && r >= 4.0) ||
            (!two && r >= 3.0)) {
            if (bStronger)
                return;            // a is dropped; b waits for its pair
            in.candidates[ib] = a; // b is dropped; a stays pending unmeasured
            return;
        }
    }
    // a is confirmed. A remaining gap beyond 1.7 expected intervals means sparks were missed, so
    // forcedSearch looks one expected interval after the last measured spark, repeatedly; e.g. d
    // 3500 with a steady bExp of 1000 searches twice and stops at 1500.
    measureSpark(p, in, a);
    while (d > 1.7 * bExp) {
        const int64_t step = roundSamples(bExp);
        // A non-positive step would never shrink d.
        if (step <= 0)
            break;
        forcedSearch(p, in, p.local(in.sparks.back().position) + step);
        d -= static_cast<double>(step);
        updatePeriod(in);
        bExp = expectedInterval(in);
    }
}

namespace {

// The collected slots give slotCount intervals, and only those within the derived limits count.
// Their mean is the first period; outliers below 0.66 or above 1.5 of the mean are removed one at
// a time and the mean is recomputed. E.g. 1000, 1010, 990, 2000: the mean is 1250, 2000 exceeds
// 1875 and goes, and the new mean is 1000. If none remain, the detector resets.
void firstLock(TSecondaryCalcPrm& p, TSparksPrm& in)
{
    std::vector<double> used;
    for (uint32_t i = 1; i <= in.slotCount; ++i) {
        const double iv =
            static_cast<double>(in.candidates[i].position) - in.candidates[i - 1].position;
        if (iv >= p.d.intervalMin && iv <= p.d.intervalMax)
            used.push_back(iv);
    }
    auto mean = [&]() {
        double s = 0.0;
        for (double v : used)
            s += v;
        return s / used.size();
    };
    if (used.empty()) {
        resetDetector(p, in);
        return;
    }
    in.period = mean();
    while (true) {
        auto it = std::find_if(used.begin(), used.end(), [&](double v) {
            return v < 0.66 * in.period || v > 1.5 * in.period;
        });
        if (it == used.end())
            break;
        used.erase(it);
        if (used.empty()) {
            resetDetector(p, in);
            return;
        }
        in.period = mean();
    }
    // Every collected pair is then judged with the fresh period, and the newest candidate moves to
    // the held position slotCount-1, where judge expects it once locked.
    for (uint32_t j = 0; j < in.slotCount; ++j) {
        processPair(p, in, j, j + 1, true);
        if (in.sparks.size() >= 2)
            updatePeriod(in);
    }
    recomputeTimeout(p, in);
    in.candidates[in.slotCount - 1] = in.candidates[in.slotCount];
}

// Decides whether the candidate being collected is a spark. When locked, its distance a from the
// held candidate is classed against the expected interval, and the class is eased to 0 when a fits
// the newest interval itself, or when the candidate lies within half an interval, is stronger and
// sits on the rhythm from the last measured spark. Lower classes need less amplitude: f is 0.1,
// 0.2 or 0.5 of sparkDecision.
void judge(TSecondaryCalcPrm& p, TSparksPrm& in)
{
    const TSparkCandidate& c = in.candidates[in.slotIndex];
    const double dLevel = p.d.sparkDecision;
    int cls = 1;
    if (in.locked) {
        const TSparkCandidate& last = in.candidates[in.slotCount - 1];
        const double a = static_cast<double>(c.position) - last.position;
        // A candidate more than a whole cycle from the held one keeps class 1.
        if (a <= in.slotCount * in.period) {
            const double cIv = in.sparks.empty() ? 0.0 : in.sparks.back().interval;
            const double b = cIv != 0.0 ? (cIv + in.period) / 2.0 : in.period;
            cls = intervalClass(a, static_cast<double>(roundSamples(b)));
            if (cls != 0 && cIv != 0.0) {
                if (intervalClass(a, cIv) == 0) {
                    cls = 0;
                } else if (a < 0.5 * b && (c.filtered > last.filtered || c.step() > last.step()) &&
                           intervalClass(
                               static_cast<double>(c.position) - in.sparks.back().position, cIv) ==
                               0) {
                    cls = 0;
                }
            }
        }
    }
    const double f = cls == 0 ? 0.1 * dLevel : cls == 1 ? 0.2 * dLevel : 0.5 * dLevel;
    // Accepted when the step exceeds a tenth of f and either peak exceeds f, or, for classes 0 and
    // 1, when the filtered peak passes half of sparkDecision; e.g. sparkDecision 10 and class 2
    // give f 5, needing step > 0.5 and a peak > 5.
    const bool accept = (c.step() > 0.1 * f && (c.raw > f || c.filtered > f)) ||
                        (cls != 2 && c.filtered > 0.5 * dLevel);
    if (!accept)
        return;
    in.sparkSeen = true;
    in.quiet = 0;
    in.absence = 0;
    // Until locked, each accepted candidate fills the next slot, and the one filling index
    // slotCount triggers the first lock.
    if (!in.locked) {
        if (in.slotIndex == in.slotCount) {
            in.locked = true;
            firstLock(p, in);
        } else {
            ++in.slotIndex;
        }
        return;
    }
    // When locked, the held candidate is paired with the new one, and the new one then becomes the
    // held candidate.
    processPair(p, in, in.slotCount - 1, in.slotCount, false);
    if (in.sparks.size() >= 2)
        updatePeriod(in);
    recomputeTimeout(p, in);
    in.candidates[in.slotCount - 1] = in.candidates[in.slotCount];
}

// While a cylinder is present, absence beyond absenceLimit marks its slot measured and advances to
// the next slot, moving checking to the other input when that slot belongs to it. While absent,
// presence beyond presenceLimit marks the cylinder present; unless cyclContiguous is set, finding
// the next slot already measured completes the sequence.
void sequentialCheck(TSecondaryCalcPrm& p, int input)
{
    TSparksPrm& in = p.inputs[input];
    const int n = p.snap.cylinders;
    if (p.present) {
        if (in.absence > p.d.absenceLimit) {
            p.present = false;
            p.measured[p.snap.currentSlot] = true;
            p.snap.currentSlot = static_cast<uint8_t>((p.snap.currentSlot + 1) % n);
            if (p.onCylinderChanged)
                p.onCylinderChanged();
            const int newInput = p.inputOfSlot(p.snap.currentSlot);
            if (newInput != input) {
                in.checking = false;
                TSparksPrm& other = p.inputs[newInput];
                other.checking = true;
                in.presence = 0;
                other.presence = 0;
                other.cursor = other.sparks.size();
            }
        }
    } else if (in.presence > p.d.presenceLimit) {
        p.present = true;
        const int nextSlot = (p.snap.currentSlot + 1) % n;
        if (!p.settings.cyclContiguous && p.measured[nextSlot])
            p.sequenceComplete = true;
    }
}

} // namespace

// Folds whole multiples first: while a exceeds 1.7 b, one b is subtracted, so a missed spark still
// matches. Returns 0 for 0.8..1.2 b, 1 for 0.6..1.4 b, and 2 otherwise; e.g. b 1000 and a 2050
// fold to 1050 (class 0), a 1300 gives class 1, and a non-positive b gives class 2.
int intervalClass(double a, double b)
{
    if (b <= 0.0)
        return 2;
    while (a > 1.7 * b)
        a -= b;
    if (a >= 0.8 * b && a <= 1.2 * b)
        return 0;
    if (a >= 0.6 * b && a <= 1.4 * b)
        return 1;
    return 2;
}

void recomputeTimeout(TSecondaryCalcPrm& p, TSparksPrm& in)
{
    const bool general = p.snap.mode == SecMode::General;
    // Unlocked, the timeout is a fixed number of maximal cycles. Locked, it follows the period:
    // two periods per cylinder in General mode and four periods otherwise, e.g. 4 cylinders and
    // period 1000 give 8000 quiet samples before a reset.
    if (!in.locked)
        in.timeout = p.d.cycleMax * (general ? 2 : 4);
    else
        in.timeout = general ? roundSamples(2.0 * p.snap.cylinders * in.period)
                             : roundSamples(4.0 * in.period);
}

void resetDetector(TSecondaryCalcPrm& p, TSparksPrm& in)
{
    in.locked = false;
    // The candidate being collected becomes the first slot of the new collection, so its peak is
    // kept.
    in.candidates[0] = in.candidates[in.slotIndex];
    in.slotIndex = 0;
    in.quiet = 0;
    in.presence = 0;
    in.sparkSeen = false;
    in.firstSpark = true;
    recomputeTimeout(p, in);
}

// Averages the newest measured intervals, at most slotCount of them, stopping at a zero interval.
// A full set replaces the period; fewer are blended half and half with the old period, e.g. an
// average of 950 and a period of 1000 give 975.
void updatePeriod(TSparksPrm& in)
{
    if (in.sparks.size() < 2)
        return;
    double sum = 0.0;
    uint32_t k = 0;
    for (size_t j = in.sparks.size(); j-- > 0 && k < in.slotCount;) {
        if (in.sparks[j].interval == 0)
            break;
        sum += in.sparks[j].interval;
        ++k;
    }
    if (k == in.slotCount)
        in.period = sum / k;
    else if (k > 0)
        in.period = (sum / k + in.period) / 2.0;
}

void finishInput(TSecondaryCalcPrm& p, int input)
{
    TSparksPrm& in = p.inputs[input];
    if (!in.locked)
        return;
    // The held candidate waits for a rival closer than half an interval; once that stretch
    // and the burn after it have been analysed, none can come.
    const TSparkCandidate held = in.candidates[in.slotCount - 1];
    // The held candidate is already measured.
    if (!in.sparks.empty() && in.sparks.back().position >= held.position)
        return;
    // The quiet stretch is the longer of half an expected interval plus intervalMin and 2.5
    // maximal burn windows.
    const double quietAfter = std::max(0.5 * expectedInterval(in) + p.d.intervalMin,
                                       2.5 * static_cast<double>(p.d.burnWinMax));
    if (static_cast<double>(p.absolute(p.next)) - held.position <= quietAfter)
        return;
    measureSpark(p, in, held);
    updatePeriod(in);
}

// Walks local samples from..to of one input. For each sample it slides the behind and ahead means,
// tracks the highest filtered value as the current candidate, and counts quiet, absence and
// presence. It resets the detector on a timeout, runs the sequential check every checkStep
// samples, and judges the candidate once intervalMin samples have passed since its peak.
void analyseInput(TSecondaryCalcPrm& p, int input, int64_t from, int64_t to)
{
    TSparksPrm& in = p.inputs[input];
    const double* raw = in.raw.data();
    const double* filt = in.filtered.data();
    const int64_t w = p.d.meanWin;
    const double invW = 1.0 / static_cast<double>(w);
    const int64_t holdWin = p.d.intervalMin;
    const bool sequential = p.snap.mode == SecMode::Sequential;
    // The hot state lives in locals (the buffers are doubles too, so the compiler could not
    // keep the record's fields in registers) and goes back to the record around every call.
    double behind = in.meanBehind, ahead = in.meanAhead;
    uint32_t quiet = in.quiet, absence = in.absence, presence = in.presence;
    TSparkCandidate* cur = &in.candidates[in.slotIndex];
    double curFiltered = cur->filtered;
    auto store = [&] {
        in.meanBehind = behind;
        in.meanAhead = ahead;
        in.quiet = quiet;
        in.absence = absence;
        in.presence = presence;
    };
    auto load = [&] {
        quiet = in.quiet;
        absence = in.absence;
        presence = in.presence;
        cur = &in.candidates[in.slotIndex];
        curFiltered = cur->filtered;
    };
    for (int64_t i = from; i < to; ++i) {
        // raw[i - w] and raw[i + w] exist because processBlock starts at local w and stops w
        // before end, which is why seeding needs 2w samples.
        behind += (raw[i] - raw[i - w]) * invW;
        ahead += (raw[i + w] - raw[i]) * invW;
        const double f = filt[i];
        if (f > curFiltered) {
            cur->position = static_cast<uint32_t>(p.absolute(i));
            cur->raw = raw[i];
            cur->filtered = f;
            cur->meanBehind = behind;
            cur->meanAhead = ahead;
            curFiltered = f;
            in.pending = true;
        }
        ++quiet;
        ++absence;
        // judge zeroes quiet on every accepted spark, so exceeding the timeout means no spark for
        // that long, and the detector starts collecting anew.
        if (quiet > in.timeout) {
            store();
            resetDetector(p, in);
            load();
        }
        // presence grows by one per sample only once a spark has been seen.
        presence += in.sparkSeen;
        if (sequential && in.checking && !p.sequenceComplete && --p.checkCountdown <= 0) {
            p.checkCountdown = p.d.checkStep;
            store();
            sequentialCheck(p, input);
            load();
        }
        if (in.pending &&
            static_cast<int64_t>(p.absolute(i)) - static_cast<int64_t>(cur->position) > holdWin) {
            in.pending = false;
            store();
            judge(p, in);
            load();
            // The newly collecting slot starts from this sample's filtered value, so the next
            // candidate must rise above it.
            cur->filtered = f;
            curFiltered = f;
        }
    }
    store();
}

} // namespace rizud
