// The navigation bar's zoom table, window placement and zoom rules.

#include "navbar/nav_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace rizud {
namespace {

// Each case checks one zoom step against its table value, caption and hint. Step 10 is 1:1, lower
// steps magnify and higher steps shrink, so step 9 reads 2:1 at 0.5 and step 11 reads 1:2 at 2.
TEST(NavWindow, ZoomTableCaptionsAndHints)
{
    struct Case {
        int step;
        double value;
        const char* caption;
        const char* hint;
    };
    for (const Case c :
         {Case{0, 0.0005, "2000:1", "Увеличить в 2000"}, Case{9, 0.5, "2:1", "Увеличить в 2"},
          Case{10, 1, "1:1", "Установить масштаб 1:1"}, Case{11, 2, "1:2", "Уменьшить в 2"},
          Case{20, 2000, "1:2000", "Уменьшить в 2000"}}) {
        EXPECT_EQ(zoomTableValue(c.step), c.value);
        EXPECT_EQ(zoomCaption(c.step).toStdString(), c.caption);
        EXPECT_EQ(zoomHint(c.step).toStdString(), c.hint);
    }
    // An oscilloscope axis may use only steps 0 to 10, up to 1:1; a recorder axis uses all 21.
    EXPECT_EQ(usableZoomSteps(atOsc), 11);
    EXPECT_EQ(usableZoomSteps(atRec), 21);
    // The nearest table value; ties go up; the ends of the usable table hold.
    EXPECT_EQ(nearestZoomStep(atRec, 0.3), 8);
    // 0.75 lies halfway between 0.5 at step 9 and 1 at step 10, so the tie goes to the higher
    // step.
    EXPECT_EQ(nearestZoomStep(atRec, 0.75), 10);
    EXPECT_EQ(nearestZoomStep(atRec, 1e-9), 0);
    EXPECT_EQ(nearestZoomStep(atRec, 1e9), 20);
    // 30 lies beyond the oscilloscope's usable table, so the answer stops at its last step, 10.
    EXPECT_EQ(nearestZoomStep(atOsc, 30), 10);
}

TEST(NavWindow, PlacesTheWindowByMode)
{
    NavScale osc{atOsc, 0, 1, 0, false};
    NavScale shortRec{atRec, 0, 10, 40, false}; // four times the data fit one 1:1 screen
    NavScale longRec{atRec, 0, 10, 1, false};   // a tenth of the data at 1:1
    NavScale zoomOutRec{atRec, 0, 10, 1, true};
    struct Case {
        const char* name;
        NavScale scale;
        int step;
        WindowMode mode;
        double anchor;
        ViewWindow present;
        double rescale;
        double pos, width;
    };
    const ViewWindow mid{0.25, 0.5};
    // At step 8 the oscilloscope window is 0.2 wide. Centre gives 0.5 - 0.1 = 0.4 and End gives 1
    // - 0.2 = 0.8. Keeping mid's right edge at 0.75 gives 0.55, and Rescale by 0.5 halves mid's
    // pos and width to 0.125 and 0.25.
    const std::vector<Case> cases = {
        {"start", osc, 8, WindowMode::Start, 0.5, mid, 0, 0, 0.2},
        {"centre", osc, 8, WindowMode::Centre, 0.5, mid, 0, 0.4, 0.2},
        {"end", osc, 8, WindowMode::End, 0.5, mid, 0, 0.8, 0.2},
        {"on a point", osc, 8, WindowMode::OnPoint, 0.5, mid, 0, 0.4, 0.2},
        {"keep the left edge", osc, 8, WindowMode::KeepPoint, 0, mid, 0, 0.25, 0.2},
        {"keep the right edge", osc, 8, WindowMode::KeepPoint, 1, mid, 0, 0.55, 0.2},
        {"rescaled", osc, 8, WindowMode::Rescale, 0.5, mid, 0.5, 0.125, 0.25},
        {"rescale without a factor", osc, 8, WindowMode::Rescale, 0, mid, 0, 0.25, 0.2},
        {"kept inside at the end", osc, 8, WindowMode::OnPoint, 1, {0.9, 0.1}, 0, 0.8, 0.2},
        {"kept inside at the start", osc, 8, WindowMode::KeepPoint, 0, {0, 0.1}, 0, 0, 0.2},
        {"scales above 1:1 show the frame", osc, 12, WindowMode::End, 0.5, mid, 0, 0, 1},
        {"short data at 1:1 show wider", shortRec, 10, WindowMode::End, 0.5, mid, 0, 0, 4},
        {"short data above 1:1 too", shortRec, 12, WindowMode::Centre, 0.5, mid, 0, 0, 4},
        {"short data zoomed in", shortRec, 8, WindowMode::Start, 0.5, mid, 0, 0, 0.8},
        {"long data at 1:1", longRec, 10, WindowMode::End, 0.5, mid, 0, 0.9, 0.1},
        {"long data capped at all", longRec, 15, WindowMode::End, 0.5, mid, 0, 0, 1},
        {"zoom-out allowed", zoomOutRec, 15, WindowMode::End, 0.5, mid, 0, 0, 5},
    };
    // Centred on an anchor of 1, a 0.2 window would start at 0.9, so it is pulled back to 0.8. At
    // step 8 shortRec is four times the oscilloscope's 0.2, which gives 0.8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewWindow w = computeWindow(c.scale, c.step, c.mode, c.anchor, c.present, c.rescale);
        EXPECT_NEAR(w.pos, c.pos, 1e-12);
        EXPECT_NEAR(w.width, c.width, 1e-12);
    }
}

TEST(NavWindow, ZoomInSteps)
{
    struct Case {
        const char* name;
        NavScale scale;
        int step;
        double width;
        int expected;
    };
    const std::vector<Case> cases = {
        {"oscilloscope", {atOsc, 0, 1, 0, false}, 10, 1, 9},
        {"at the bottom of the table", {atOsc, 0, 1, 0, false}, 0, 0.0005, 0},
        {"recorder", {atRec, 0, 10, 1, false}, 10, 0.1, 9},
        // Steps 19 and 20 both show everything: one click goes to 18, half the range.
        {"capped steps skipped", {atRec, 0, 1000, 1, false}, 20, 1, 18},
        // Data shorter than a screen: 1:1 shows 4 ranges, the next click 2.
        {"short data narrow at once", {atRec, 0, 10, 40, false}, 10, 4, 9},
    };
    // Each case gives the step that one zoom-in click reaches from the current step and window
    // width. At step 0 there is no lower step, so it stays 0.
    for (const auto& c : cases)
        EXPECT_EQ(zoomInStep(c.scale, c.step, c.width), c.expected) << c.name;
}

TEST(NavWindow, ScrollingStaysInsideTheRange)
{
    struct Case {
        ViewWindow window;
        double delta;
        double pos;
    };
    // The moved window is clamped to the range: 0.25 + 1 would pass the end, so it stops at 1 -
    // 0.5 = 0.5. A window as wide as the range or wider stays at 0.
    for (const Case c : {Case{{0.25, 0.5}, 0.05, 0.3}, Case{{0.25, 0.5}, -1, 0},
                         Case{{0.25, 0.5}, 1, 0.5}, Case{{0, 1}, 0.1, 0}, Case{{0, 4}, 0.1, 0}})
        EXPECT_NEAR(scrolledWindow(c.window, c.delta).pos, c.pos, 1e-12);
}

} // namespace
} // namespace rizud
