// Decoding the synchronisation clamp's pulses on the logic channel into one entry per
// engine cycle.

#include "analysis/sec_run.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Merge limit for pulses: 1.5 burn times once enough sparks exist, else the longest burn.
int64_t mergeLimit(const TSecondaryCalcPrm& p)
{
    // Example: burnMean=400 gives a limit of 600 samples.
    if (p.measuredCount > p.snap.cylinders)
        return roundSamples(1.5 * p.burnMean);
    return p.d.burnWinMax;
}

// One tracker pair over a level: `pulse` closes runs of the pulse level (minimum pulseMin,
// waiting pulseWait of the other level), `gap` closes runs of the other level.
struct PairView {
    // References into p.sync, so runs left open at the end of one block continue in the next.
    SyncRunTracker& pulse;
    SyncRunTracker& gap;
    uint32_t pulseMin, pulseWait, gapMin, gapWait;
    std::vector<uint32_t>& starts;
    std::vector<uint32_t>& widths;
};

// Feeds one sample; atPulseLevel tells whether the sample is at the pulse level.
inline void feed(TSecondaryCalcPrm& p, PairView& v, bool atPulseLevel, uint32_t position)
{
    // decodeLogic sets pulseMin and gapWait to glitch, and pulseWait and gapMin to minRun. A pulse
    // is closed once the other level has lasted more than pulseWait; a pulse shorter than pulseMin
    // is folded into the gap instead of being recorded.
    if (atPulseLevel) {
        ++v.pulse.run;
        if (v.pulse.run > v.gapWait && v.gap.run > 0) {
            // The gap before this pulse run is over: short gaps are absorbed into the pulse.
            if (v.gap.run < v.gapMin)
                v.pulse.run += v.gap.run;
            v.gap.run = 0;
        }
    } else {
        ++v.gap.run;
        if (v.gap.run > v.pulseWait && v.pulse.run > 0) {
            if (v.pulse.run < v.pulseMin) {
                v.gap.run += v.pulse.run;
            } else {
                // The start counts back over the pulse and the gap seen so far. Example: position
                // 1000, pulse run 50, gap run 11 gives 1000+1-50-11 = 940, so the pulse covers
                // 940–989.
                const uint32_t start = position + 1 - v.pulse.run - v.gap.run;
                recordPulse(p, v.starts, v.widths, start, v.pulse.run);
            }
            v.pulse.run = 0;
        }
    }
}

void appendEntry(TSecondaryCalcPrm& p, bool interpolated, uint32_t position, uint32_t width)
{
    TLfcLgcPrm& s = p.sync;
    TSyncPulseRec rec;
    rec.interpolated = interpolated;
    rec.position = position;
    rec.width = width;
    // Interval 0 marks the first entry after a (re)start of the search.
    rec.interval = (s.firstEntry || p.syncList.empty()) ? 0 : position - p.syncList.back().position;
    s.firstEntry = false;
    p.syncList.push_back(rec);
}

void searchState(TSecondaryCalcPrm& p, std::vector<uint32_t>& starts, std::vector<uint32_t>& widths)
{
    TLfcLgcPrm& s = p.sync;
    const int64_t cycleMax = p.d.cycleMax;
    // The search restarts after the last jump of more than three longest cycles between pulses,
    // from cursor on.
    for (size_t j = std::max<size_t>(s.cursor, 1); j < starts.size(); ++j) {
        if (static_cast<int64_t>(starts[j]) - starts[j - 1] > 3 * cycleMax) {
            s.restart = starts[j];
            s.cursor = static_cast<uint32_t>(j);
        }
    }
    // The search waits until the pulses reach more than four longest cycles past the restart
    // point.
    if (starts.empty() || static_cast<int64_t>(starts.back()) - s.restart <= 4 * cycleMax)
        return;
    const size_t from = s.cursor;
    const size_t to = starts.size() - 1; // the newest excluded
    if (to <= from)
        return;
    double m = 0.0, sum = 0.0;
    for (size_t j = from; j < to; ++j) {
        m = std::max(m, static_cast<double>(widths[j]));
        sum += widths[j];
    }
    const double a = sum / static_cast<double>(to - from);
    // Nearly equal widths (max/avg ≤ 1.334) select pulses at 0.75 of the widest; otherwise the
    // midpoint between max and mean is used. Example: widths 10, 10, 40 give avg 20 and a
    // threshold of 30, so only the 40 is kept.
    const double threshold = (a > 0 && m / a <= 1.334) ? 0.75 * m : (m + a) / 2.0;
    std::vector<size_t> selected;
    for (size_t j = from; j < to; ++j)
        if (widths[j] >= threshold)
            selected.push_back(j);
    if (selected.size() < 2)
        return;
    std::vector<double> iv;
    for (size_t j = 1; j < selected.size(); ++j)
        iv.push_back(static_cast<double>(starts[selected[j]]) - starts[selected[j - 1]]);
    double total = 0.0;
    for (double v : iv)
        total += v;
    double o = total / iv.size();
    for (double v : iv) {
        if (v < 0.6 * o || v > 1.6 * o) {
            // An outlier is replaced in the total by the current mean. Example: 100, 100, 300 give
            // o=166.7; 300 > 266.7, so total=366.7 and o=122.2.
            total += o - v;
            o = total / iv.size();
        }
    }
    if (o < p.d.cycleMin || o > cycleMax)
        return;
    // The first interval within ±20% of the mean locks the rhythm: an entry is added at the first
    // pulse of the pair and tracking continues from the second.
    for (size_t j = 0; j < iv.size(); ++j) {
        if (iv[j] >= 0.8 * o && iv[j] <= 1.2 * o) {
            const size_t pulse = selected[j + 1];
            s.locked = true;
            s.period = o;
            // The expected width averages the locking pulse with the next one, or with itself when
            // it is the newest.
            const double nextWidth = pulse + 1 < widths.size() ? widths[pulse + 1] : widths[pulse];
            s.pulseWeight = (widths[pulse] + nextWidth) / 2.0;
            s.cursor = static_cast<uint32_t>(pulse);
            s.misses = 0;
            appendEntry(p, false, starts[selected[j]], widths[selected[j]]);
            return;
        }
    }
}

// Whether the sparks' cycle e is a whole fraction (1/2 or 1/3) of the locked period and the
// clamp itself has a pulse one such cycle after the last entry. A clamp whose pulses are
// sometimes widened (a dropout absorbed as a glitch) makes the search select only the widened
// ones and lock at a multiple of the cycle; the rule above then never accepts the true cycle.
bool lockedAtMultiple(const TSecondaryCalcPrm& p, const std::vector<uint32_t>& starts, double e)
{
    const TLfcLgcPrm& s = p.sync;
    bool fraction = false;
    for (int m : {2, 3})
        fraction = fraction || std::fabs(s.period / (m * e) - 1.0) <= 0.1;
    if (!fraction)
        return false;
    // Example: e=1200 with 4 cylinders allows ±450 samples around the expected pulse; lower_bound
    // finds the first start at or after the lower edge.
    const double expected = p.syncList.back().position + e;
    const double w = 1.5 * e / p.snap.cylinders;
    auto it = std::lower_bound(starts.begin(), starts.end(), expected - w,
                               [](uint32_t v, double x) { return v < x; });
    return it != starts.end() && *it <= expected + w;
}

// Checks the cycle estimate against the sparks; true when it is confirmed.
bool confirmBySparks(TSecondaryCalcPrm& p, const std::vector<uint32_t>& starts)
{
    TLfcLgcPrm& s = p.sync;
    const int n = p.snap.cylinders;
    const double lastPos = p.syncList.back().position;
    for (int input = 0; input < p.inputCount; ++input) {
        const auto& sparks = p.inputs[input].sparks;
        if (sparks.empty())
            continue;
        auto it = std::lower_bound(sparks.begin(), sparks.end(), lastPos,
                                   [](const TSparkRec& r, double v) { return r.position < v; });
        // Past the last spark, idx is the last one; otherwise it steps back when the earlier spark
        // is at least as near.
        size_t idx = it == sparks.end() ? sparks.size() - 1 : it - sparks.begin();
        if (idx > 0 && std::fabs(sparks[idx - 1].position - lastPos) <=
                           std::fabs(sparks[idx].position - lastPos))
            --idx;
        if (std::fabs(sparks[idx].position - lastPos) > s.period)
            continue;
        double sum = 0.0;
        int k = 0;
        for (size_t j = idx + 1; j < sparks.size() && k < n; ++j) {
            if (sparks[j].interval == 0)
                break;
            sum += sparks[j].interval;
            ++k;
        }
        if (k == 0)
            continue;
        // The cycle is n times the mean spark interval. Example: n=4 with intervals 300, 310, 290,
        // 300 gives e=1200.
        const double e = n * sum / k;
        if (e >= 0.6 * s.period && e <= 1.6 * s.period && 2 * k >= n) {
            // A full set of n intervals replaces the period and confirms it; a partial set of at
            // least half only averages into the period and does not confirm.
            s.period = k == n ? e : (e + s.period) / 2.0;
            return k == n;
        }
        if (k == n && lockedAtMultiple(p, starts, e)) {
            s.period = e; // relock on the true cycle
            return true;
        }
        // Only the first input with a spark near the last entry is used.
        return false;
    }
    return false;
}

// Follows the locked rhythm. The newest pulse may still merge with one that follows, so it
// waits unless the data have ended (newestToo).
void trackingState(TSecondaryCalcPrm& p, std::vector<uint32_t>& starts,
                   std::vector<uint32_t>& widths, bool newestToo)
{
    TLfcLgcPrm& s = p.sync;
    const int n = p.snap.cylinders;
    // The newest pulse is left out unless the data have ended.
    const size_t usable =
        newestToo ? starts.size() : starts.size() - std::min<size_t>(1, starts.size());
    while (s.locked && !p.syncList.empty() && s.cursor < usable) {
        const size_t cnt = p.syncList.size();
        if (cnt >= 4) {
            const double i1 = p.syncList[cnt - 3].interval;
            const double i2 = p.syncList[cnt - 2].interval;
            const double i3 = p.syncList[cnt - 1].interval;
            const bool monotone = (i1 < i2 && i2 < i3) || (i1 >= i2 && i2 >= i3);
            auto within = [&](double v) { return v >= 0.4 * s.period && v <= 2.5 * s.period; };
            // Three monotone intervals scale the period by their mean ratio. Example: 1000, 950,
            // 900 give about 0.949.
            if (monotone && within(i1) && within(i2) && within(i3) && i1 > 0 && i2 > 0)
                s.period *= (i3 / i2 + i2 / i1) / 2.0;
        }
        const bool confirmed = confirmBySparks(p, starts);
        const TSyncPulseRec& last = p.syncList.back();
        const double c = last.position + static_cast<double>(roundSamples(s.period));
        // Example: period 1200 with 4 cylinders gives ±450; after an interpolated entry the window
        // widens to ±900.
        const double w = last.interpolated ? 0.75 * s.period : 1.5 * s.period / n;
        bool haveLater = false;
        int64_t best = -1;
        double bestScore = s.pulseWeight;
        int64_t lastBefore = -1;
        for (size_t j = s.cursor; j < usable; ++j) {
            // Without spark confirmation, a gap of more than three periods drops the lock and
            // restarts the search at that pulse.
            if (!confirmed && j > 0 &&
                static_cast<double>(starts[j]) - starts[j - 1] > 3.0 * s.period) {
                s.locked = false;
                s.restart = starts[j];
                s.cursor = static_cast<uint32_t>(j);
                s.firstEntry = true;
                return;
            }
            const double st = starts[j];
            if (st > c + w) {
                haveLater = true;
                break;
            }
            if (st < c - w) {
                lastBefore = static_cast<int64_t>(j);
                continue;
            }
            // The weight is 2.5 at the predicted position and 0.5 at the window edges, multiplied
            // by the width, and it must beat pulseWeight. Example: a width of 20 at the centre
            // scores 50.
            const double score = (2.5 - 2.0 * std::fabs(st - c) / w) * widths[j];
            if (score > bestScore) {
                bestScore = score;
                best = static_cast<int64_t>(j);
            }
        }
        if (best >= 0) {
            s.misses = 0;
            s.cursor = static_cast<uint32_t>(best + 1);
            // The period and the expected width are each averaged with the pulse found.
            s.period = (starts[best] - static_cast<double>(last.position) + s.period) / 2.0;
            s.pulseWeight = (widths[best] + s.pulseWeight) / 2.0;
            appendEntry(p, false, starts[best], widths[best]);
            continue;
        }
        if (!haveLater)
            return; // pulses ran out; wait for the next block
        // A miss counts only when the sparks do not confirm the period; after more than three
        // misses the lock is dropped.
        if (!confirmed)
            ++s.misses;
        if (s.misses > 3) {
            s.locked = false;
            s.restart = lastBefore >= 0 ? starts[lastBefore] : starts[s.cursor];
            s.firstEntry = true;
            return;
        }
        // An interpolated entry fills the predicted slot, and the cursor moves back to the last
        // pulse before the window so the next scan starts from it.
        appendEntry(p, true, static_cast<uint32_t>(c),
                    static_cast<uint32_t>(roundSamples(s.pulseWeight)));
        if (lastBefore >= 0)
            s.cursor = static_cast<uint32_t>(lastBefore);
    }
}

} // namespace

void recordPulse(TSecondaryCalcPrm& p, std::vector<uint32_t>& starts, std::vector<uint32_t>& widths,
                 uint32_t start, uint32_t width)
{
    if (starts.empty()) {
        starts.push_back(start);
        widths.push_back(width);
        return;
    }
    const double prevStart = starts.back();
    const double e = widths.back();
    // h is the gap from the end of the previous pulse to the new start. Example: previous 1000/20,
    // new 1030/10 gives h=10 < 30, so the width becomes 40; a start at 1070 gives h=50 < 60, so
    // the start becomes 1023 and the width 30.
    const double h = static_cast<double>(start) - prevStart - e;
    const double g = static_cast<double>(mergeLimit(p));
    if (h > g) {
        starts.push_back(start);
        widths.push_back(width);
    } else if (h < e + width) {
        widths.back() = static_cast<uint32_t>(e + h + width);
    } else if (h < 2.0 * (e + width)) {
        starts.back() = static_cast<uint32_t>(
            roundSamples((prevStart * e + start * double(width)) / (e + width)));
        widths.back() = static_cast<uint32_t>(e + width);
    } else {
        starts.push_back(start);
        widths.push_back(width);
    }
}

namespace {

// Decided as soon as a pulse list holds more than n pulses, so that the search starts at that
// pulse and not at the end of the block in which it was closed.
void decidePolarity(TSecondaryCalcPrm& p)
{
    TLfcLgcPrm& s = p.sync;
    const size_t n = p.snap.cylinders;
    // Waits until either list holds more than n pulses.
    if (s.lowStarts.size() <= n && s.highStarts.size() <= n)
        return;
    // Low pulses are chosen when the line spends less than a quarter as long low as high; the
    // other list is dropped, and the search restarts at its newest pulse.
    if (s.totalLow < s.totalHigh / 4.0) {
        s.polarity = 1;
        s.highStarts.clear();
        s.highWidths.clear();
        s.restart = s.lowStarts.empty() ? 0 : s.lowStarts.back();
        s.cursor = s.lowStarts.empty() ? 0 : static_cast<uint32_t>(s.lowStarts.size() - 1);
    } else if (s.totalHigh < s.totalLow / 4.0) {
        s.polarity = 2;
        s.lowStarts.clear();
        s.lowWidths.clear();
        s.restart = s.highStarts.empty() ? 0 : s.highStarts.back();
        s.cursor = s.highStarts.empty() ? 0 : static_cast<uint32_t>(s.highStarts.size() - 1);
    }
}

void examinePulses(TSecondaryCalcPrm& p, bool newestToo)
{
    TLfcLgcPrm& s = p.sync;
    if (s.polarity == 0)
        return;
    auto& starts = s.polarity == 1 ? s.lowStarts : s.highStarts;
    auto& widths = s.polarity == 1 ? s.lowWidths : s.highWidths;
    // Up to four rounds run, as tracking can drop the lock and the search may relock within the
    // same call.
    for (int guard = 0; guard < 4; ++guard) {
        if (!s.locked)
            searchState(p, starts, widths);
        if (!s.locked)
            return;
        trackingState(p, starts, widths, newestToo);
        if (s.locked)
            return;
    }
}

} // namespace

void decodeLogic(TSecondaryCalcPrm& p, int64_t from, int64_t to)
{
    TLfcLgcPrm& s = p.sync;
    const uint8_t* logic = p.logic.data();
    // Both pairs use the same glitch and minRun settings; the low pair treats the low level as the
    // pulse level.
    PairView lowPair{s.lowPulse, s.lowGap, s.glitch,    s.minRun,
                     s.minRun,   s.glitch, s.lowStarts, s.lowWidths};
    PairView highPair{s.highPulse, s.highGap, s.glitch,     s.minRun,
                      s.minRun,    s.glitch,  s.highStarts, s.highWidths};
    for (int64_t i = from; i < to; ++i) {
        const bool high = logic[i] != 0;
        const uint32_t pos = static_cast<uint32_t>(p.absolute(i));
        if (high)
            ++s.totalHigh;
        else
            ++s.totalLow;
        // Until polarity is decided, both levels are tracked for every sample.
        if (s.polarity != 2)
            feed(p, lowPair, !high, pos);
        if (s.polarity != 1)
            feed(p, highPair, high, pos);
        if (s.polarity == 0)
            decidePolarity(p);
    }
    examinePulses(p, false);
}

void finishLogic(TSecondaryCalcPrm& p)
{
    // At the end of data the newest pulse can no longer merge, so tracking may use it.
    examinePulses(p, true);
}

} // namespace rizud
