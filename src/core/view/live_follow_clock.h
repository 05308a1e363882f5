#pragma once
// How far a view that follows a live stream shows it at a given moment. The stream arrives in
// bursts (one USB transfer, about a tenth of a second of data), far slower than the display
// redraws; shown burst by burst it moves in jerks. So the view moves on at the sample rate
// along a line fitted through the arrivals, about one burst behind it: every redraw has new
// samples to show, a report that comes a little late or early barely shifts the line, and the
// end never runs past what has arrived.

#include <cstdint>

namespace rizud {

class LiveFollowClock {
public:
    // Slack kept beyond one burst, for arrivals that are reported a little late.
    static constexpr double kSlackSeconds = 0.03;
    // The view never lags the newest data by more than this; an arrival further off the line
    // than this starts a new line.
    static constexpr double kMaxLagSeconds = 0.3;
    // Share of an arrival's distance from the line by which the line moves towards it.
    static constexpr double kPull = 0.2;

    // A new stream of `rate` samples per second (per channel); nothing shown yet.
    void reset(double rate);
    // The stream holds `samples` at `seconds` (any steady clock).
    void arrived(uint64_t samples, double seconds);
    // Samples to show at `seconds`: at most what has arrived, never fewer than shown before.
    uint64_t shownAt(double seconds);

    uint64_t arrivedSamples() const { return m_arrived; }

private:
    double lineAt(double seconds) const { return m_base + m_rate * (seconds - m_baseAt); }

    double m_rate = 0;
    uint64_t m_arrived = 0;
    double m_base = 0; // the line: m_base samples at m_baseAt seconds, rising at m_rate
    double m_baseAt = 0;
    double m_lag = 0; // samples the view stays behind the line
    uint64_t m_shown = 0;
    bool m_any = false;
};

} // namespace rizud
