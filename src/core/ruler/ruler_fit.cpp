/*
 * Fits a ruler's two ends onto nearby maxima of a channel read from the recording in blocks.
 * AutoFitRuler turns the end times into point indices and, for each search window, calls
 * FindPeakRun once around each end. FindPeakRun reads its window twice through forEachPoint: first
 * for the minimum and maximum, then for runs above the threshold. Pairs of comparable height
 * become candidates, and the highest weighted mean amplitude gives the new ends as fractions of
 * sigMin..sigMax.
 */
#include "ruler/ruler_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

namespace {

// Points read at a time: the windows may span far more than fits in memory comfortably.
constexpr int64_t kBlock = 1 << 18;

int64_t nearest(double v)
{
    return static_cast<int64_t>(std::nearbyint(v));
}

// Calls visit(index, value as shown) for every point of [i0, i1]; false when a read failed.
template <class Visit>
bool forEachPoint(const RulerFitSignal& s, int64_t i0, int64_t i1, Visit&& visit)
{
    std::vector<double> block;
    const double sign = s.inverted ? -1 : 1;
    for (int64_t first = i0; first <= i1; first += kBlock) {
        const int64_t n = std::min(kBlock, i1 - first + 1);
        // A missing read function, a failed read or a short block ends the walk, and the caller
        // treats the window as unread.
        if (!s.read || !s.read(first, n, block) || int64_t(block.size()) < n)
            return false;
        for (int64_t k = 0; k < n; ++k)
            visit(first + k, sign * block[size_t(k)]);
    }
    return true;
}

} // namespace

PeakRun FindPeakRun(const RulerFitSignal& signal, int64_t i0, int64_t i1)
{
    PeakRun out;
    if (i0 > i1 || i0 < 0)
        return out;
    double m = std::numeric_limits<double>::infinity();
    double M = -m;
    if (!forEachPoint(signal, i0, i1, [&](int64_t, double v) {
            m = std::min(m, v);
            M = std::max(M, v);
        }))
        return out;
    // Points more than 0.8 of the span above the minimum, the top fifth, form runs.
    const double t = 0.8 * (M - m);
    if (!std::isfinite(t) || !(t > 0))
        return out; // flat (or a window of one point): no maximum to speak of

    struct Run {
        int64_t length = 0;
        double sum = 0;
        double moment = 0;
    } run, best;
    const bool read = forEachPoint(signal, i0, i1, [&](int64_t i, double v) {
        const double h = v - m;
        if (h > t) {
            ++run.length;
            run.sum += h;
            run.moment += h * double(i);
            return;
        }
        // A run is judged when a point at or below the threshold closes it; the strict > keeps the
        // first of equal runs.
        if (run.length > best.length)
            best = run;
        run = Run{};
    });
    if (!read || best.length == 0 || !(best.sum > 0))
        return out;
    out.found = true;
    // Heights 0.9, 1.0, 0.9 at indices 10 to 12 give amplitude 2.8 / 3. The centre is (9 + 11 +
    // 10.8) / 2.8 = 11, the height-weighted mean index.
    out.amplitude = best.sum / double(best.length);
    out.centre = best.moment / best.sum;
    return out;
}

RulerFitResult AutoFitRuler(const RulerFitSignal& signal, double startTime, double endTime,
                            double sigMin, double sigMax)
{
    RulerFitResult result;
    const int64_t n = signal.count - 1;
    const double t0 = signal.firstTime;
    const double t1 = signal.lastTime;
    // Needs at least two points and both ends inside the channel's time span; NaN times fail too.
    if (n < 1 || !(t1 > t0) || !(startTime >= t0) || !(endTime <= t1)) {
        result.status = RulerFitStatus::OutsideData;
        return result;
    }
    const double sigSpan = sigMax - sigMin;
    // A zero or non-finite span leaves NoMaxima, since no fraction could be formed.
    if (!std::isfinite(sigSpan) || sigSpan == 0 || !std::isfinite(sigMin))
        return result;
    // Ends become fractional point indices: with 1001 points over times 0 to 10, a start at 2 is
    // index 200.
    const double s0 = std::clamp((startTime - t0) / (t1 - t0) * double(n), 0.0, double(n));
    const double e0 = std::clamp((endTime - t0) / (t1 - t0) * double(n), 0.0, double(n));
    const double length = e0 - s0;
    const auto fraction = [&](double centre) {
        return (t0 + (t1 - t0) * centre / double(n) - sigMin) / sigSpan;
    };

    for (const RulerFitWindow& w : kRulerFitWindows) {
        // Each bound is clamped to the channel. The start's window reaches outward below s0, the
        // end's outward above e0.
        const PeakRun start =
            FindPeakRun(signal, std::max<int64_t>(0, nearest(s0 - w.outward * length)),
                        std::min<int64_t>(n, nearest(s0 + w.inward * length)));
        const PeakRun end =
            FindPeakRun(signal, std::max<int64_t>(0, nearest(e0 - w.inward * length)),
                        std::min<int64_t>(n, nearest(e0 + w.outward * length)));
        if (!start.found || !end.found)
            continue;
        if (std::abs(start.amplitude) <= 1e-12 || std::abs(end.amplitude) <= 1e-12)
            continue;
        // Heights differing by more than 10^0.7, about a factor of five, are rejected.
        const double ratio = std::log10(start.amplitude / end.amplitude);
        if (!std::isfinite(ratio) || ratio < -0.7 || ratio > 0.7)
            continue;
        TRulerFitCandidate c;
        c.Weight = w.weight;
        c.StartFraction = fraction(start.centre);
        c.EndFraction = fraction(end.centre);
        c.StartAmplitude = start.amplitude;
        c.EndAmplitude = end.amplitude;
        // Ends falling on the same fraction would give a ruler of no length.
        if (std::isfinite(c.StartFraction) && std::isfinite(c.EndFraction) &&
            c.StartFraction != c.EndFraction)
            result.candidates.push_back(c);
    }
    const TRulerFitCandidate* best = nullptr;
    double bestScore = 0;
    for (const TRulerFitCandidate& c : result.candidates) {
        // The mean of the two amplitudes times the weight. Heights 2 and 3 in the narrowest window
        // (2.5) lose to 6 and 6 in the widest (3.0), and on a tie the earlier window stays.
        const double score = (c.StartAmplitude + c.EndAmplitude) * c.Weight / 2;
        if (!best || score > bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    if (!best)
        return result;
    result.status = RulerFitStatus::Fitted;
    result.startFraction = best->StartFraction;
    result.endFraction = best->EndFraction;
    return result;
}

} // namespace rizud
