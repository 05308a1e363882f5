#pragma once
// Auto-fit of the ruler: both ends move onto the nearest pronounced maxima of a channel. Five
// search windows around each end, from narrow to wide, each giving the longest run of points
// in the top fifth of the window; a pair of runs of similar height (within a factor of about
// five) is a candidate, and the best score wins. The samples come from the recording itself
// in blocks, not from what a chart holds.

#include <cstdint>
#include <functional>
#include <vector>

namespace rizud {

// One channel's points, evenly spaced from firstTime (index 0) to lastTime (count - 1).
struct RulerFitSignal {
    int64_t count = 0;
    double firstTime = 0;
    double lastTime = 0;
    // The maxima are searched as the screen shows them: on an inverted axis, the troughs.
    bool inverted = false;
    // Puts the values of points first .. first + count - 1 into out; false when it cannot.
    std::function<bool(int64_t first, int64_t count, std::vector<double>& out)> read;
};

struct TRulerFitCandidate {
    double Weight = 0;
    double StartFraction = 0;
    double EndFraction = 0;
    double StartAmplitude = 0;
    double EndAmplitude = 0;
};

// The five search windows: fractions of the ruler's length towards the other end (inward)
// and away from it (outward), and the weight of what they find.
struct RulerFitWindow {
    double inward;
    double outward;
    double weight;
};
inline constexpr RulerFitWindow kRulerFitWindows[] = {
    {0.1, 0.1, 1.0}, {0.2, 0.2, 0.9}, {0.3, 0.3, 0.7}, {0.4, 0.3, 0.6}, {0.5, 0.5, 0.5}};

struct PeakRun {
    bool found = false;
    double centre = 0;    // fractional point index
    double amplitude = 0; // mean height of the run above the window's minimum
};

// The longest run of points in [i0, i1] more than 0.8 of the window's span above its minimum
// (a run still open at i1 does not count; the first of equal runs wins).
PeakRun FindPeakRun(const RulerFitSignal& signal, int64_t i0, int64_t i1);

enum class RulerFitStatus {
    Fitted,
    OutsideData, // an end of the ruler lies beyond the channel's points
    NoMaxima,    // no window pair gave two comparable peaks
};

struct RulerFitResult {
    RulerFitStatus status = RulerFitStatus::NoMaxima;
    double startFraction = 0; // the new `StartPosition` and `EndPosition`
    double endFraction = 0;
    std::vector<TRulerFitCandidate> candidates;
};

// `AutoFitRuler` for a ruler whose ends stand at times startTime and endTime, with positions
// counted as fractions of sigMin..sigMax.
RulerFitResult AutoFitRuler(const RulerFitSignal& signal, double startTime, double endTime,
                            double sigMin, double sigMax);

} // namespace rizud
