/*
 * Pure functions map a zoom step to a window width and position as fractions of the data range.
 * computeWindow takes the width from stepWidth and places it by mode, clamping it inside 0..1
 * unless a recorder axis may show past the data. zoomInStep and nearestZoomStep choose steps,
 * scrolledWindow moves a window, and zoomCaption and zoomHint give the scale menu texts.
 */
#include "navbar/nav_window.h"

#include "navbar/nav_texts.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Ascending in 1-2-5 steps per decade; index kZoomOneToOne holds 1, and each value multiplies the
// window width.
constexpr double kZoomTable[kZoomStepCount] = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                               0.1,    0.2,   0.5,   1,     2,    5,    10,
                                               20,     50,    100,   200,   500,  1000, 2000};

QString number(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

double zoomTableValue(int step)
{
    // Out-of-range steps are clamped: -3 gives 0.0005, 40 gives 2000.
    return kZoomTable[std::clamp(step, 0, kZoomStepCount - 1)];
}

int usableZoomSteps(TAxisType type)
{
    // An oscillograph axis stops at 1:1, so 11 steps are offered.
    return type == atRec ? kZoomStepCount : kZoomOneToOne + 1;
}

double NavScale::spanFraction() const
{
    const double range = rangeMax - rangeMin;
    // An empty or reversed range, a non-positive span or an infinite ratio gives 1, the whole
    // range.
    if (!(range > 0) || !(rangeSpan > 0) || !std::isfinite(rangeSpan / range))
        return 1;
    return rangeSpan / range;
}

bool NavScale::allowsWider(double width) const
{
    if (type != atRec || width <= 1)
        return false;
    // Example: a span twice the range gives 2, so a window wider than 1 is allowed even with
    // recorder zoom-out off.
    return enableRecZoomOut || spanFraction() > 1;
}

double stepWidth(const NavScale& scale, int step)
{
    const double t = zoomTableValue(step);
    // On an oscillograph axis steps above 1:1 all give the whole range.
    if (scale.type == atOsc)
        return step > kZoomOneToOne ? 1 : t;
    // Example: range 0..100, span 20 gives a = 0.2; step 9 (0.5) gives 0.1, step 12 (5) gives
    // min(1, 1) = 1. With span 200, a = 2: step 9 gives 1 and step 12 gives 2.
    const double a = scale.spanFraction();
    if (scale.enableRecZoomOut)
        return a * t;
    if (a > 1)
        return step < kZoomOneToOne ? a * t : a;
    return std::min(a * t, 1.0);
}

ViewWindow computeWindow(const NavScale& scale, int step, WindowMode mode, double anchor,
                         ViewWindow present, double rescale)
{
    ViewWindow w;
    w.width = stepWidth(scale, step);
    // A wider window starts at 0 and keeps its width unclamped.
    if (scale.allowsWider(w.width)) {
        w.pos = 0;
        return w;
    }
    double start = 0;
    double end = 0;
    // The anchor's place as a fraction of the range: present pos 0.2, width 0.4, anchor 0.5 give
    // 0.4.
    const double keep = present.pos + anchor * present.width;
    switch (mode) {
    case WindowMode::Start:
        start = 0;
        break;
    case WindowMode::Centre:
        start = 0.5 - w.width / 2;
        break;
    case WindowMode::End:
        start = 1 - w.width;
        break;
    case WindowMode::OnPoint:
        start = keep - w.width / 2;
        break;
    case WindowMode::Rescale:
        if (rescale > 0) {
            // Both present ends are multiplied, so the width comes from the present window, not
            // from the step.
            start = present.pos * rescale;
            end = (present.pos + present.width) * rescale;
            w.width = end - start;
            break;
        }
        [[fallthrough]];
    case WindowMode::KeepPoint:
        // Start chosen so the anchor stays put: keep 0.4, anchor 0.5, new width 0.2 give start
        // 0.3.
        start = keep - anchor * w.width;
        break;
    }
    // A negative width is flipped and start moved to the lower end.
    if (w.width < 0) {
        start += w.width;
        w.width = -w.width;
    }
    w.width = std::min(w.width, 1.0);
    // The window is kept inside the range: width 0.3 with start 0.9 becomes pos 0.7.
    w.pos = std::clamp(start, 0.0, 1 - w.width);
    return w;
}

int zoomInStep(const NavScale& scale, int step, double presentWidth)
{
    if (step <= 0)
        return 0;
    if (scale.type != atRec)
        return step - 1;
    // Example: present width 0.2 at step 12 (5) gives a target of 0.2 × 2 / 5 = 0.08.
    const double target = presentWidth * zoomTableValue(step - 1) / zoomTableValue(step);
    int k = step - 1;
    // Walks down while widths stay at or above the target; steps capped at width 1 share it and
    // are passed over.
    while (k > 0 && stepWidth(scale, k) >= target)
        --k;
    // When the first step down is already below the target it is taken at once.
    if (k == step - 1)
        return k;
    // Of the last two steps visited, the one nearer the target (the lower one on a tie).
    const double below = std::fabs(stepWidth(scale, k) - target);
    const double above = std::fabs(stepWidth(scale, k + 1) - target);
    return below <= above ? k : k + 1;
}

int nearestZoomStep(TAxisType type, double value)
{
    const int last = usableZoomSteps(type) - 1;
    // The negated test also sends NaN to step 0.
    if (!(value > kZoomTable[0]))
        return 0;
    if (value >= kZoomTable[last])
        return last;
    int best = 0;
    // The <= lets the later, higher step win a tie.
    for (int i = 1; i <= last; ++i)
        if (std::fabs(kZoomTable[i] - value) <= std::fabs(kZoomTable[best] - value))
            best = i;
    return best;
}

ViewWindow scrolledWindow(ViewWindow window, double delta)
{
    // A window covering the whole range and a non-finite delta leave the window unchanged.
    if (window.width >= 1 || !std::isfinite(delta))
        return window;
    window.pos = std::clamp(window.pos + delta, 0.0, 1 - window.width);
    return window;
}

QString zoomCaption(int step)
{
    const double t = zoomTableValue(step);
    // Step 11 (2) gives "1:2"; step 8 (0.2) gives "5:1".
    return t >= 1 ? "1:" + number(t) : number(1 / t) + ":1";
}

QString zoomHint(int step)
{
    const double t = zoomTableValue(step);
    if (step == kZoomOneToOne)
        return QString::fromUtf8(navtext::kZoomOneToOne);
    return t > 1 ? QString::fromUtf8(navtext::kZoomOutBy).arg(number(t))
                 : QString::fromUtf8(navtext::kZoomInBy).arg(number(1 / t));
}

} // namespace rizud
