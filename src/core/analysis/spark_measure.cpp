// Measuring a confirmed spark: breakdown and burn voltage, burn time (burn-end dip search)
// and dwell; and the forced search for a spark the detector missed.

#include "analysis/sec_run.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

namespace {

// Mean of buf over [a, b), clamped to the valid buffer range.
double meanOf(const double* buf, int64_t a, int64_t b, int64_t lo, int64_t hi)
{
    // Clamping both ends to [lo, hi) lets callers pass windows that overrun the valid data, and a
    // window wholly outside returns 0.0 instead of dividing by zero. Example: a=5, b=15, lo=10,
    // hi=12 averages only buf[10] and buf[11].
    a = std::max(a, lo);
    b = std::min(b, hi);
    if (b <= a)
        return 0.0;
    double s = 0.0;
    for (int64_t k = a; k < b; ++k)
        s += buf[k];
    return s / static_cast<double>(b - a);
}

// position is a buffer index; depth is tMax minus the filtered moving mean ending at that index,
// so a larger depth means a lower filtered level.
struct Dip {
    int64_t position;
    double depth;
};

// Steps 3 to 9 of the burn measurement: returns the chosen entry and the last entry.
struct BurnEnd {
    // chosen sets the burn length; last is the final entry of the dip list, which is either still
    // open or the entry pushed when the previous dip closed.
    Dip chosen;
    Dip last;
    // Lowest raw moving mean over the window; measureSpark subtracts it when the burn voltage
    // comes out negative.
    double mMin;
    // True when the raw mean's swing is less than half the rise from meanBehind to the level at
    // the burn end estimate; measureSpark then removes a baseline level from both voltages.
    bool strong;
};

// The caller checks that s0 - w >= validStart and e > s0 + w before calling, so the raw[k - w]
// reads in the loops stay inside the buffer.
BurnEnd findBurnEnd(const TSecondaryCalcPrm& p, const TSparksPrm& in, const TSparkCandidate& c,
                    int64_t s0, int64_t e)
{
    const double* raw = in.raw.data();
    const double* filt = in.filtered.data();
    const int64_t w = p.d.meanWin;
    const int64_t wf = p.d.filtMeanWin;
    const int64_t lo = p.validStart;
    const int64_t hi = p.end;
    // Both running means are seeded so that they end at s0 + w - 1; each loop step k then shifts
    // the raw mean to cover (k - w, k] and the filtered mean to cover (k - wf, k].
    const double mStart = meanOf(raw, s0, s0 + w, lo, hi);
    const double tStart = meanOf(filt, s0 + w - wf, s0 + w, lo, hi);

    // First pass: extremes of the two moving means.
    double m = mStart, t = tStart;
    double mMin = m, tMax = t, tMin = t;
    for (int64_t k = s0 + w; k < e; ++k) {
        m += (raw[k] - raw[k - w]) / w;
        t += (filt[k] - filt[k - wf]) / wf;
        mMin = std::min(mMin, m);
        tMax = std::max(tMax, t);
        tMin = std::min(tMin, t);
    }
    // Second pass: the burn end estimate is where the mean last fell below half its swing.
    m = mStart;
    double mMax = m;
    int64_t b = e;
    bool inStretch = false;
    for (int64_t k = s0 + w; k < e; ++k) {
        m += (raw[k] - raw[k - w]) / w;
        mMax = std::max(mMax, m);
        // A sample is below when the mean is in the lower half of the swing seen so far; for
        // example, with mMin=0, mMax=10 and m=4, 8 < 10. b records the first sample of each below
        // stretch, so it ends at the start of the last stretch, or stays e when there was none.
        const bool below = 2.0 * (m - mMin) < (mMax - mMin);
        if (below && !inStretch)
            b = k;
        inStretch = below;
    }
    if (b == e)
        inStretch = false;
    const double r = mMax - mMin;
    const double a = meanOf(raw, b, b + w, lo, hi);
    // Example: r=2, a=10, meanBehind=4 gives 4 < 6, so strong is true and q = 2/6 ≈ 0.33, lowering
    // the dip threshold to a third of the filtered swing; otherwise q stays 0.5.
    const bool strong = 2.0 * r < a - c.meanBehind;
    const double q = strong ? r / (a - c.meanBehind) : 0.5;
    const double threshold = (tMax - tMin) * q;

    // Dip search over the burn.
    std::vector<Dip> dips{{s0 + w, 0.0}};
    bool open = false;
    double dMin = std::numeric_limits<double>::max();
    Dip deepestClosed{-1, -1.0};
    Dip deepestOpened{-1, -1.0};
    t = tStart;
    for (int64_t k = s0 + w; k < b; ++k) {
        t += (filt[k] - filt[k - wf]) / wf;
        const double d = tMax - t;
        dMin = std::min(dMin, d);
        if (d > threshold && (d > dips.back().depth || (!open && d - dMin > threshold / 2.0))) {
            open = true;
            dips.back() = {k, d};
            if (d > deepestOpened.depth)
                deepestOpened = dips.back();
        } else if (open && d < 0.9 * dips.back().depth) {
            open = false;
            if (dips.back().depth > deepestClosed.depth)
                deepestClosed = dips.back();
            dMin = d;
            dips.push_back({k, d});
        }
    }
    // With a single entry, chosen is that entry: either the placeholder or an open dip that
    // overwrote it. With exactly one closed dip, the later of the deepest closed and the deepest
    // opened dip wins.
    Dip chosen = dips.front();
    if (dips.size() == 2) {
        if (deepestClosed.position >= 0 && deepestOpened.position >= 0)
            chosen =
                deepestClosed.position > deepestOpened.position ? deepestClosed : deepestOpened;
        else if (deepestClosed.position >= 0)
            chosen = deepestClosed;
        else if (deepestOpened.position >= 0)
            chosen = deepestOpened;
    } else if (dips.size() > 2) {
        const Dip& secondLast = dips[dips.size() - 2];
        // When the deepest closed dip is also the newest closed one, it is taken directly.
        if (deepestClosed.position == secondLast.position) {
            chosen = secondLast;
        } else {
            const double pPos = static_cast<double>(secondLast.position);
            const double span = pPos - static_cast<double>(s0);
            double best = 0.0;
            bool found = false;
            for (size_t j = 0; j + 1 < dips.size(); ++j) {
                // Every entry except the last is weighted by a linear ramp that is 1 at the newest
                // closed dip and falls by (1 - q) over the span back to s0. Example: s0=100,
                // second-last at 300, q=0.5, an entry at 200: 1 - 100*0.5/200 = 0.75.
                const double wgt =
                    span > 0 ? 1.0 - (pPos - dips[j].position) * (1.0 - q) / span : 1.0;
                const double product = wgt * dips[j].depth;
                if (product > best) {
                    best = product;
                    chosen = dips[j];
                    found = true;
                }
            }
            // If no weighted depth is positive, the deepest closed dip is used when one exists.
            if (!found && deepestClosed.position >= 0)
                chosen = deepestClosed;
        }
    }
    return {chosen, dips.back(), mMin, strong};
}

void measureDwell(const TSecondaryCalcPrm& p, const TSparksPrm& in, TSparkRec& rec, int64_t l)
{
    const int64_t m = p.d.dwellMeanWin;
    const int64_t gap = p.d.dwellGap;
    const int64_t first = p.validStart;
    // When the spark lies too close to the start of the data, dwellSamples is left untouched.
    if (static_cast<int64_t>(rec.position) < m + gap || l - gap - m < first)
        return;
    // rec is the record measureSpark has just pushed, so it sits at index self and earlier sparks
    // come before it.
    const size_t self = in.sparks.size() - 1;
    int64_t f;
    // An interval of 0 marks the first spark of a run. Without a previous spark, the search starts
    // one period, less 1.5 burn lengths, before the spark.
    if (rec.interval != 0 && self > 0) {
        const TSparkRec& prev = in.sparks[self - 1];
        f = std::max(first, p.local(prev.position) + static_cast<int64_t>(prev.burnSamples) + gap);
    } else {
        f = std::max(first,
                     l - roundSamples(in.period - 1.5 * static_cast<double>(rec.burnSamples)));
    }
    const int64_t g = l - m;
    if (g - f < 2 * m)
        return;
    const double* raw = in.raw.data();
    const double* filt = in.filtered.data();
    // nMax is the deepest negative excursion of the filtered signal in the scoring range; the
    // acceptance thresholds below are fractions of it.
    double nMax = -std::numeric_limits<double>::max();
    for (int64_t k = f + m; k <= g - m; ++k)
        nMax = std::max(nMax, -filt[k]);

    // The expected dwell from this input's previous sparks.
    double dwellSum = 0.0;
    uint32_t dwellCount = 0;
    uint32_t walked = 0;
    // Walks back over at most slotCount earlier sparks and stops at the start of a run. Sparks
    // with a zero dwell are skipped and not counted.
    for (size_t j = self; j-- > 0 && walked < in.slotCount; ++walked) {
        if (in.sparks[j].interval == 0)
            break;
        if (in.sparks[j].dwellSamples) {
            dwellSum += in.sparks[j].dwellSamples;
            ++dwellCount;
        }
    }
    const double meanDwell = dwellCount ? dwellSum / dwellCount : 0.0;
    // Example: meanDwell=400 gives x0 = l - 400, near=100 and wide=200, so a candidate 150 samples
    // from x0 must exceed 0.4 * nMax.
    const int64_t x0 = l - roundSamples(meanDwell);
    const int64_t near = roundSamples(meanDwell / 4.0);
    const int64_t wide = roundSamples(meanDwell / 2.0);

    // Running sums of raw over the M samples up to k and the M samples after k.
    double before = 0.0, after = 0.0;
    // before covers (k - m, k] and after covers (k, k + m] for k = f + m; the loop slides both
    // windows by one sample per step.
    for (int64_t j = f + 1; j <= f + m; ++j)
        before += raw[j];
    for (int64_t j = f + m + 1; j <= f + 2 * m; ++j)
        after += raw[j];
    double bestScore = 0.0;
    int64_t bestK = -1;
    for (int64_t k = f + m; k <= g - m; ++k) {
        if (k > f + m) {
            before += raw[k] - raw[k - m];
            after += raw[k + m] - raw[k];
        }
        double thr = 0.4 * nMax;
        if (dwellCount) {
            const int64_t dist = std::llabs(k - x0);
            thr = dist <= near ? 0.2 * nMax : dist <= wide ? 0.4 * nMax : 0.6 * nMax;
        }
        const double v = -filt[k];
        if (v <= thr)
            continue;
        // The score adds the filtered depth to the drop of the raw mean across k. Because
        // bestScore starts at 0, only positive scores count, and with none the dwell stays
        // unchanged.
        const double score = v + (before - after) / m;
        if (score > bestScore) {
            bestScore = score;
            bestK = k;
        }
    }
    if (bestK >= 0)
        rec.dwellSamples = static_cast<uint32_t>(l - bestK);
}

} // namespace

void measureSpark(TSecondaryCalcPrm& p, TSparksPrm& in, const TSparkCandidate& c)
{
    TSparkRec rec;
    rec.breakdown = c.raw;
    rec.position = c.position;
    // Interval 0 marks the start of a run; measureDwell and confirmBySparks stop their backward
    // and forward walks at it.
    rec.interval =
        (in.firstSpark || in.sparks.empty()) ? 0 : c.position - in.sparks.back().position;
    in.firstSpark = false;
    in.sparks.push_back(rec);
    ++p.measuredCount;
    // The reference is taken after push_back, so it names the stored element; nothing else is
    // pushed to in.sparks before this function returns.
    TSparkRec& s = in.sparks.back();

    const int64_t w = p.d.meanWin;
    const int64_t wf = p.d.filtMeanWin;
    const int64_t l = p.local(c.position);
    const int64_t s0 = l + roundSamples(p.d.burnStartOfs / 2.0);
    // The window is capped by burnWinMax and by half a period, then by p.end - w so that the
    // w-sample means stay inside the data.
    int64_t e = s0 + std::min<int64_t>(p.d.burnWinMax, roundSamples(in.period / 2.0));
    e = std::min(e, p.end - w); // never read past the data
    // If the window does not fit, the defaults give burn = max(0, w - wf).
    BurnEnd be{{s0 + w, 0.0}, {s0 + w, 0.0}, 0.0, false};
    if (s0 - w >= p.validStart && e > s0 + w)
        be = findBurnEnd(p, in, c, s0, e);

    // The filtered mean at a dip spans the wf samples ending there, so wf is taken off the dip
    // position to get the burn end.
    int64_t burn = std::max<int64_t>(0, be.chosen.position - wf - s0);
    // After more than one spark per cylinder, a deeper last entry replaces the choice when only it
    // falls within ±20% of the running mean. Example: burnMean=500 gives the range 400–600; chosen
    // 300 and alt 520 give 520.
    if (p.measuredCount > p.snap.cylinders && be.last.depth > be.chosen.depth) {
        const double lo = 0.8 * p.burnMean, hi = 1.2 * p.burnMean;
        const int64_t alt = be.last.position - wf - s0;
        if ((burn < lo || burn > hi) && alt >= lo && alt <= hi)
            burn = alt;
    }
    // The running mean includes every measured spark, forced ones too, and also sets the pulse
    // merge limit in the sync decoder.
    p.burnSum += static_cast<double>(burn);
    ++p.burnCount;
    p.burnMean = p.burnSum / p.burnCount;
    s.burnSamples = static_cast<uint32_t>(burn);

    const double* raw = in.raw.data();
    s.burnVoltage = meanOf(raw, s0, s0 + burn, p.validStart, p.end);
    if (be.strong) {
        // Example: burn=200 takes the baseline from s0+300 to s0+500, the stretch after the burn.
        const double baseLevel = meanOf(raw, s0 + roundSamples(1.5 * burn),
                                        s0 + roundSamples(2.5 * burn), p.validStart, p.end);
        s.burnVoltage -= baseLevel;
        s.breakdown -= baseLevel;
    }
    // A negative result is corrected by the window's lowest raw mean, then both values are clamped
    // at zero.
    if (s.burnVoltage < 0.0)
        s.burnVoltage -= be.mMin;
    s.burnVoltage = std::max(0.0, s.burnVoltage);
    s.breakdown = std::max(0.0, s.breakdown);
    measureDwell(p, in, s, l);
}

void forcedSearch(TSecondaryCalcPrm& p, TSparksPrm& in, int64_t x)
{
    const int64_t w = p.d.meanWin;
    const int64_t h = p.d.intervalMin;
    // The search window is intervalMin wide and centred on x, clipped so that w samples remain on
    // either side for the running sums.
    const int64_t ws = std::max(x - h / 2, p.validStart + w);
    const int64_t we = std::min(x + h / 2, p.end - w - 1);
    const double* raw = in.raw.data();
    const double* filt = in.filtered.data();
    TSparkCandidate c;
    if (we - ws < 2 * w) {
        // Too little data around the place: measure at the expected position itself.
        const int64_t xc =
            std::clamp(x, p.validStart + w, std::max(p.validStart + w, p.end - w - 1));
        c.position = static_cast<uint32_t>(p.absolute(xc));
        c.raw = raw[xc];
        c.filtered = filt[xc];
        c.meanBehind = meanOf(raw, xc - w + 1, xc + 1, p.validStart, p.end);
        c.meanAhead = meanOf(raw, xc + 1, xc + w + 1, p.validStart, p.end);
        measureSpark(p, in, c);
        return;
    }
    double rMax = raw[ws], rMin = raw[ws], fMax = filt[ws], fMin = filt[ws], sum = 0.0;
    for (int64_t k = ws; k <= we; ++k) {
        rMax = std::max(rMax, raw[k]);
        rMin = std::min(rMin, raw[k]);
        fMax = std::max(fMax, filt[k]);
        fMin = std::min(fMin, filt[k]);
        sum += raw[k];
    }
    const double avg = sum / static_cast<double>(we - ws + 1);
    double mm = 0.0;
    for (int64_t j = ws; j < ws + w; ++j)
        mm += raw[j];
    mm /= w;
    double mmMax = mm, mmMin = mm;
    for (int64_t k = ws + w; k <= we; ++k) {
        mm += (raw[k] - raw[k - w]) / w;
        mmMax = std::max(mmMax, mm);
        mmMin = std::min(mmMin, mm);
    }
    double range = mmMax - mmMin;
    // When the raw low lies far below the average, rMin is raised to the average so that
    // normalisation uses the upper part. Example: rMax=10, avg=6, rMin=0 gives 6 > 3, so rMin=6.
    if (avg - rMin > 0.75 * (rMax - avg))
        rMin = avg;
    // A negative filtered excursion deeper than 0.75 of the positive peak moves fMin to the
    // midpoint.
    if (fMax > 0.0 && -fMin > 0.75 * fMax)
        fMin = (fMin + fMax) / 2.0;
    // The floor on range keeps the third score term from dividing by a near-zero swing.
    const double floorRange = p.d.burnMin / 1000.0;
    if (std::fabs(range) < floorRange)
        range = floorRange;
    const double rRange = rMax - rMin > 0 ? rMax - rMin : 1.0;
    const double fRange = fMax - fMin > 0 ? fMax - fMin : 1.0;

    double before = 0.0, after = 0.0;
    const int64_t k0 = ws + w;
    for (int64_t j = k0 - w + 1; j <= k0; ++j)
        before += raw[j];
    for (int64_t j = k0 + 1; j <= k0 + w; ++j)
        after += raw[j];
    double best = 0.0;
    int64_t bestK = -1;
    double bestBefore = 0.0, bestAfter = 0.0;
    for (int64_t k = k0; k <= we - w; ++k) {
        if (k > k0) {
            before += raw[k] - raw[k - w];
            after += raw[k + w] - raw[k];
        }
        // The score is the normalised raw level plus the normalised filtered level plus the rise
        // of the raw mean across k relative to the moving-mean swing. Since best starts at 0, only
        // positive scores win.
        const double score =
            (raw[k] - rMin) / rRange + (filt[k] - fMin) / fRange + (after - before) / w / range;
        if (score > best) {
            best = score;
            bestK = k;
            bestBefore = before / w;
            bestAfter = after / w;
        }
    }
    // With no positive score, x clamped to the window is used, and the means are taken from the
    // window start.
    if (bestK < 0) {
        bestK = std::clamp(x, ws, we);
        bestBefore = meanOf(raw, ws, ws + w, p.validStart, p.end);
        bestAfter = meanOf(raw, ws + w, ws + 2 * w, p.validStart, p.end);
    }
    c.position = static_cast<uint32_t>(p.absolute(bestK));
    c.raw = raw[bestK];
    c.filtered = filt[bestK];
    c.meanBehind = bestBefore;
    c.meanAhead = bestAfter;
    measureSpark(p, in, c);
}

} // namespace rizud
