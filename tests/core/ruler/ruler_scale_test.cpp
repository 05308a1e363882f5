#include "ruler/ruler_geometry.h"
#include "ruler/ruler_lines.h"
#include "ruler/ruler_scale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace rizud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One second of signal over pixels 0..1000 of the time axis.
RulerAxis secondOver1000()
{
    return {0, 1, 0, 1000};
}

// A degree ruler from pixel 100 to pixel 100 + width.
RulerPlace degreeRuler(double width)
{
    RulerPlace p;
    p.minimum = 0;
    p.maximum = 720;
    p.sigMin = 0;
    p.sigMax = 1;
    p.startPosition = 0.1;
    p.endPosition = 0.1 + width / 1000;
    return p;
}

// Labels measured as so many pixels per character (the degree sign counts as one).
std::function<double(const std::string&)> perChar(double pixels)
{
    return [pixels](const std::string& s) {
        double chars = 0;
        for (unsigned char c : s)
            chars += (c & 0xC0) != 0x80;
        return chars * pixels;
    };
}

RulerTicks ticksOf(const RulerPlace& p, double charPixels)
{
    const RulerAxis axis = secondOver1000();
    return LayoutRulerTicks(axis, p, TRulerFormat::rfDegree,
                            FractionPixel(axis, p, p.startPosition),
                            FractionPixel(axis, p, p.endPosition), perChar(charPixels));
}

TEST(RulerScale, DegreeRulerOf720Over700PixelsStepsBy60)
{
    const RulerTicks t = ticksOf(degreeRuler(700), 6);
    EXPECT_DOUBLE_EQ(t.step, 60);
    std::vector<double> values;
    std::vector<std::string> labels;
    for (const RulerTick& tick : t.major) {
        values.push_back(tick.value);
        EXPECT_TRUE(tick.labelled) << tick.value;
        labels.push_back(tick.label);
        EXPECT_NEAR(tick.pixel, 100 + tick.value * 700 / 720, 1e-9);
    }
    // 720 stands on the ruler's right end: no room for its label, nor for a bare line.
    EXPECT_EQ(values,
              (std::vector<double>{0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 660}));
    EXPECT_EQ(labels.front(), "0°");
    EXPECT_EQ(labels.back(), "660°");
    // 58 pixels a step: ten parts, the middle one longer.
    EXPECT_EQ(t.minor.size(), 12u * 9u);
}

TEST(RulerScale, LabelsThatDoNotFitDoubleTheStep)
{
    EXPECT_DOUBLE_EQ(ticksOf(degreeRuler(700), 12).step, 120);
    EXPECT_DOUBLE_EQ(ticksOf(degreeRuler(700), 30).step, 240);
}

TEST(RulerScale, MinorTicksFollowTheStepLength)
{
    struct Case {
        double width;       // pixels for 0..720 (the step stays 60)
        size_t perInterval; // minor ticks between two majors
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {700, 9, {3, 3, 3, 3, 5, 3, 3, 3, 3}}, // 58 px
        {240, 9, {3, 3, 3, 3, 5, 3, 3, 3, 3}}, // 20 px: still ten parts
        {180, 4, {3, 3, 3, 3}},                // 15 px
        {144, 3, {3, 5, 3}},                   // 12 px
        {72, 1, {5}},                          // 6 px
    };
    for (const Case& c : cases) {
        const RulerTicks t = ticksOf(degreeRuler(c.width), 0.1);
        ASSERT_DOUBLE_EQ(t.step, 60) << c.width;
        // The interval from the second major to the third lies well inside the ruler.
        const double from = t.major.at(1).pixel, to = t.major.at(2).pixel;
        std::vector<int> lengths;
        for (const RulerMinorTick& m : t.minor)
            if (m.pixel > from && m.pixel < to)
                lengths.push_back(m.length);
        EXPECT_EQ(lengths.size(), c.perInterval) << c.width;
        EXPECT_EQ(lengths, c.lengths) << c.width;
    }
}

TEST(RulerScale, StepsAndLabelFlags)
{
    EXPECT_DOUBLE_EQ(DegreeStep(720, 720).step, 60);
    EXPECT_EQ(DegreeStep(720, 720).flags, "d");
    EXPECT_EQ(DegreeStep(10, 20).flags, "dm");     // minutes below 15 degrees
    EXPECT_EQ(DegreeStep(0.2, 0.5).flags, "ms");   // seconds below a quarter
    EXPECT_EQ(DegreeStep(7200, 7200).flags, "D");  // thousands as a prefix
    EXPECT_DOUBLE_EQ(DegreeStep(2, 2).step, 0.05); // 3', worked in arc seconds below 3
    EXPECT_DOUBLE_EQ(NormStep(100).step, 5);
    EXPECT_EQ(RulerLabel(TRulerFormat::rfDegree, "dm", 1.5), "1°30'");
    EXPECT_NE(RulerLabel(TRulerFormat::rfNorm, "", 2500).find("5 К"), std::string::npos);
}

TEST(RulerScale, DegenerateRulersPaintNothingAndReturn)
{
    const RulerAxis axis = secondOver1000();
    const auto ticks = [&](RulerPlace p, RulerAxis a = secondOver1000(), double x0 = 100,
                           double x1 = 800) {
        return LayoutRulerTicks(a, p, TRulerFormat::rfDegree, x0, x1, perChar(6));
    };
    RulerPlace p = degreeRuler(700);
    RulerPlace equalScale = p;
    equalScale.maximum = equalScale.minimum;
    RulerPlace nanScale = p;
    nanScale.maximum = kNaN;
    RulerPlace equalEnds = p;
    equalEnds.endPosition = equalEnds.startPosition;
    RulerPlace equalSignal = p;
    equalSignal.sigMax = equalSignal.sigMin;
    RulerPlace infSignal = p;
    infSignal.sigMax = kInf;
    for (const RulerPlace& bad : {equalScale, nanScale, equalEnds, equalSignal, infSignal}) {
        const RulerTicks t = ticks(bad);
        EXPECT_TRUE(t.major.empty());
        EXPECT_TRUE(t.minor.empty());
    }
    EXPECT_TRUE(ticks(p, RulerAxis{1, 1, 0, 1000}).major.empty()) << "axis of no width";
    EXPECT_TRUE(ticks(p, axis, 100, 102).major.empty()) << "two pixels";
    EXPECT_TRUE(ticks(p, axis, kNaN, 800).major.empty());

    // Extreme but valid scales end quickly with a bounded number of ticks.
    const auto started = std::chrono::steady_clock::now();
    for (double span : {1e-300, 1e-12, 1e12, 1e300}) {
        RulerPlace q = p;
        q.maximum = span;
        for (auto format : {TRulerFormat::rfDegree, TRulerFormat::rfNorm}) {
            const RulerTicks t = LayoutRulerTicks(axis, q, format, 100, 800, perChar(6));
            EXPECT_LE(t.major.size(), 700u) << span;
            EXPECT_LE(t.minor.size(), 700u) << span;
        }
    }
    // Labels that measure nothing or everything still end the doubling.
    EXPECT_NO_FATAL_FAILURE(LayoutRulerTicks(axis, p, TRulerFormat::rfDegree, 100, 800,
                                             [](const std::string&) { return kInf; }));
    EXPECT_NO_FATAL_FAILURE(LayoutRulerTicks(axis, p, TRulerFormat::rfDegree, 100, 800,
                                             [](const std::string&) { return 0.0; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(RulerLines, DeadPointsAndValveTiming)
{
    EXPECT_EQ(RulerLineAngles(0, 720, 180, 0), (std::vector<double>{0, 180, 360, 540, 720}));
    std::vector<double> valves;
    const ValveTimeAngles angles; // 40, 20, 20, 40
    for (ValveEvent e : kValveEvents)
        for (double a : RulerLineAngles(0, 720, 720, ValvePhase(e, angles)))
            valves.push_back(a);
    EXPECT_EQ(valves, (std::vector<double>{140, 340, 380, 580}));
    EXPECT_EQ(ValveArrowDirection(ValveEvent::ExhaustOpens), 1);
    EXPECT_EQ(ValveArrowDirection(ValveEvent::IntakeCloses), -1);
    // The next cycle repeats them; a scale starting below zero reaches back a cycle.
    EXPECT_EQ(RulerLineAngles(-720, 1440, 720, 140), (std::vector<double>{-580, 140, 860}));

    for (double period : {0.0, -180.0, kNaN, kInf})
        EXPECT_TRUE(RulerLineAngles(0, 720, period, 0).empty()) << period;
    EXPECT_TRUE(RulerLineAngles(0, 1e12, 180, 0).empty()) << "too many lines to draw";
    EXPECT_TRUE(RulerLineAngles(kNaN, 720, 180, 0).empty());
}

TEST(RulerGeometry, ScaleValuesAndPixelsAreInverse)
{
    const RulerAxis axis = secondOver1000();
    const RulerPlace p = degreeRuler(700);
    EXPECT_DOUBLE_EQ(ScaleValueAt(axis, p, 100), 0);
    EXPECT_DOUBLE_EQ(ScaleValueAt(axis, p, 800), 720);
    EXPECT_NEAR(ScalePixel(axis, p, 360), 450, 1e-9);
    EXPECT_NEAR(SignalFraction(axis, p, 450), 0.45, 1e-12);
    RulerPlace bad = p;
    bad.endPosition = bad.startPosition;
    EXPECT_TRUE(std::isnan(ScaleValueAt(axis, bad, 300)));
    EXPECT_TRUE(std::isnan(ScalePixel(axis, bad, 300)));
}

TEST(RulerGeometry, SignalRangeKeepsTheRulerInTheView)
{
    // The ruler covers the middle of a view that shows the first half of 0..10 s.
    RulerPlace p;
    p.sigMin = 0;
    p.sigMax = 10;
    p.startPosition = 0.2;
    p.endPosition = 0.3;
    RulerSignalMapping m{0.5, 0, false};
    // Same bounds, view scrolled: the ruler stays on its signal moments.
    EXPECT_FALSE(SetSignalRange(p, m, 0.5, 0.5, 10, 0));
    EXPECT_DOUBLE_EQ(p.startPosition, 0.2);
    // The recording grew to 20 s while the view kept its moments (it is now 0.25 wide at 0):
    // the positions follow the view, so the ruler stays on screen where it was.
    m = {0.5, 0, false};
    EXPECT_TRUE(SetSignalRange(p, m, 0.25, 0, 20, 0));
    EXPECT_DOUBLE_EQ(p.startPosition, 0.1);
    EXPECT_DOUBLE_EQ(p.endPosition, 0.15);
    EXPECT_DOUBLE_EQ(p.sigMax, 20);
    // A forced call applies even with the same bounds (the ruler was just shown).
    m = {1, 0, true};
    p.startPosition = 0.45;
    p.endPosition = 0.55;
    EXPECT_TRUE(SetSignalRange(p, m, 0.5, 0.5, 20, 0));
    EXPECT_DOUBLE_EQ(p.startPosition, 0.725);
    EXPECT_FALSE(m.forced);
    // Equal or broken bounds are refused.
    EXPECT_FALSE(SetSignalRange(p, m, 1, 0, 5, 5));
    EXPECT_FALSE(SetSignalRange(p, m, 1, 0, kNaN, 0));
    EXPECT_DOUBLE_EQ(p.sigMax, 20);
}

TEST(RulerGeometry, CtrlDragContinuesTheScaleUnderEveryLabel)
{
    const RulerAxis axis = secondOver1000();
    RulerPlace p = degreeRuler(700);
    std::vector<double> before;
    for (double v = 0; v <= 720; v += 60)
        before.push_back(ScalePixel(axis, p, v));
    // The right end moves 140 pixels further right, then the left end 70 to the left.
    ASSERT_TRUE(ContinueScale(p, false, 140, 700));
    p.endPosition = SignalFraction(axis, p, 940);
    EXPECT_DOUBLE_EQ(p.maximum, 864);
    ASSERT_TRUE(ContinueScale(p, true, -70, 840));
    p.startPosition = SignalFraction(axis, p, 30);
    EXPECT_NEAR(p.minimum, -72, 1e-9);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(ScalePixel(axis, p, 60.0 * double(i)), before[i], 1e-9) << i;
    // No width, or an end dragged onto the other, leaves the scale alone.
    EXPECT_FALSE(ContinueScale(p, false, 10, 0));
    EXPECT_FALSE(ContinueScale(p, true, 910, 910));
    EXPECT_NEAR(p.minimum, -72, 1e-9);
}

} // namespace
} // namespace rizud
