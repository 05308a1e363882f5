#include "view/live_follow_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace rizud {
namespace {

constexpr double kRate = 500000;
constexpr double kFrame = 0.025;

// A stream that arrives in bursts of `burst` samples every burst / kRate seconds (every third
// reported `lateBy` seconds late), looked at by 25 ms frames: whether a frame ever showed
// more than had arrived or less than before, and the smallest and largest steps between two
// frames once the stream runs.
struct FollowRun {
    uint64_t largestStep = 0;
    uint64_t smallestStep = UINT64_MAX; // after the start-up
    bool neverAhead = true;
    bool neverBack = true;
    uint64_t lastShown = 0;
};

FollowRun follow(uint64_t burst, double lateBy, double seconds)
{
    LiveFollowClock clock;
    clock.reset(kRate);
    const double period = double(burst) / kRate;
    uint64_t arrived = 0;
    int nextBurst = 1;
    FollowRun run;
    for (int ms = 0; ms < int(seconds * 1000); ++ms) {
        const double t = ms / 1000.0;
        const double due = nextBurst * period + (nextBurst % 3 == 0 ? lateBy : 0);
        if (t >= due) {
            arrived = uint64_t(nextBurst) * burst;
            clock.arrived(arrived, t);
            ++nextBurst;
        }
        if (ms % int(kFrame * 1000) != 0)
            continue;
        const uint64_t shown = clock.shownAt(t);
        run.neverAhead = run.neverAhead && shown <= arrived;
        run.neverBack = run.neverBack && shown >= run.lastShown;
        if (t > 3 * period) {
            run.largestStep = std::max(run.largestStep, shown - run.lastShown);
            run.smallestStep = std::min(run.smallestStep, shown - run.lastShown);
        }
        run.lastShown = shown;
    }
    return run;
}

TEST(LiveFollowClock, MovesEveryFrameAtTheStreamsPaceBetweenBursts)
{
    const uint64_t perFrame = uint64_t(kRate * kFrame);
    struct Case {
        uint64_t burst; // samples per USB transfer
        double lateBy;  // every third report comes this much later
    };
    // The recorder's transfers at 500 kS/s (65536 bytes: 43690 samples of one channel, 5461
    // steps of eight), and reports that come up to 20 ms late.
    for (const Case& c : {Case{43690, 0}, Case{5461, 0}, Case{43690, 0.02}, Case{5461, 0.02}}) {
        SCOPED_TRACE(std::to_string(c.burst) + " late " + std::to_string(c.lateBy));
        const FollowRun run = follow(c.burst, c.lateBy, 3);
        EXPECT_TRUE(run.neverAhead);
        EXPECT_TRUE(run.neverBack);
        // Every frame moves, by about one frame of samples: no stalls, no jumps.
        EXPECT_GT(run.smallestStep, 0u);
        EXPECT_LE(run.largestStep, perFrame * 3 / 2);
        EXPECT_GE(run.largestStep, perFrame);
        // And the view keeps up: at most one burst and the slack behind.
        const double lagLimit = double(c.burst) + kRate * (LiveFollowClock::kSlackSeconds + kFrame);
        EXPECT_GE(double(run.lastShown) + lagLimit, 3 * kRate - c.burst);
    }
}

TEST(LiveFollowClock, StopsAtWhatArrivedAndNeverGoesBack)
{
    LiveFollowClock clock;
    clock.reset(1000);
    EXPECT_EQ(clock.shownAt(0), 0u);
    // What is there at the start shows at once.
    clock.arrived(500, 0);
    EXPECT_EQ(clock.shownAt(0), 500u);
    // The next burst is followed one burst late, at the stream's pace...
    clock.arrived(600, 0.1);
    EXPECT_EQ(clock.shownAt(0.1), 500u);
    EXPECT_EQ(clock.shownAt(0.18), 550u);
    // ...and never past what arrived when the stream stalls.
    EXPECT_EQ(clock.shownAt(5), 600u);
    // A burst far larger than the slack allows is not waited for.
    clock.arrived(100000, 6);
    EXPECT_GE(clock.shownAt(6), 100000u - uint64_t(1000 * LiveFollowClock::kMaxLagSeconds));
    // An older count (a report overtaken by a newer one) changes nothing.
    clock.arrived(700, 6.5);
    EXPECT_EQ(clock.arrivedSamples(), 100000u);
    EXPECT_EQ(clock.shownAt(100), 100000u);
}

TEST(LiveFollowClock, WithoutARateShowsWhatArrived)
{
    LiveFollowClock clock;
    clock.reset(0);
    clock.arrived(10, 0);
    clock.arrived(20, 1);
    EXPECT_EQ(clock.shownAt(1), 20u);
}

} // namespace
} // namespace rizud
