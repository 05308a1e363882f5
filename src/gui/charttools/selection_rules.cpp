/*
 * Implements the selection tool's rules as stateless functions over pixel columns and axis values.
 * The caller passes in every input and keeps every result, so no state is shared between calls.
 * The functions cover the handle hit test, the drag step that keeps the two ends ordered, turning
 * a shortcut into new start and end values, the columns the band paints, and the width of a
 * picture copy.
 */
#include "charttools/selection_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rizud::selection {

namespace {

bool inside(int x, int y, int x1, int y1, int x2, int y2)
{
    // Inclusive on all four sides, so a point on the box's edge counts as inside.
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

} // namespace

Handle hitTest(int leftPx, int rightPx, const PlotEdges& plot, int x, int y)
{
    // The right handle's box runs from 7 pixels left of the end to 1 to its right, and 9 pixels
    // down from the plot's bottom. It is tested first so it wins where the boxes overlap. For
    // example, with leftPx 100 and rightPx 103, x 101 lies in both boxes (99..107 and 96..104) and
    // gives Right.
    if (rightPx <= plot.right &&
        inside(x, y, rightPx - 7, plot.bottom, rightPx + 1, plot.bottom + 9))
        return Handle::Right;
    if (leftPx >= plot.left && inside(x, y, leftPx - 1, plot.bottom, leftPx + 7, plot.bottom + 9))
        return Handle::Left;
    return Handle::None;
}

Ends dragTo(Ends ends, int x, int minPx, int maxPx)
{
    // The bounds may come in either order; swapping them gives std::clamp the lo <= hi it
    // requires.
    if (minPx > maxPx)
        std::swap(minPx, maxPx);
    x = std::clamp(x, minPx, maxPx);
    // Worked example: left 100, right 150, moving Right to x 80. Right first takes 100 and the
    // drag switches to Left, then left becomes 80, giving 80..100. With Moving::None neither end
    // changes.
    if (ends.moving == Moving::Right && x < ends.left) {
        ends.right = ends.left;
        ends.moving = Moving::Left;
    } else if (ends.moving == Moving::Left && x > ends.right) {
        ends.left = ends.right;
        ends.moving = Moving::Right;
    }
    if (ends.moving == Moving::Right)
        ends.right = x;
    else if (ends.moving == Moving::Left)
        ends.left = x;
    return ends;
}

bool isSelectionKey(TShortCut key)
{
    switch (key) {
    case kShiftLeft:
    case kShiftRight:
    case kCtrlRight:
    case kCtrlLeft:
    case kSelectAll:
    case kSelectScreen:
    case kDeselect:
        return true;
    default:
        return false;
    }
}

bool keyRange(TShortCut key, const KeyInput& in, Range& out)
{
    // Deselect counts as a selection key, but the caller answers it.
    if (!isSelectionKey(key) || key == kDeselect)
        return false;
    // Without a selection, only select all and select screen may create one.
    if (!in.hasSelection && !keyForces(key))
        return false;
    const double span = in.axis.end - in.axis.start;
    // A zero, NaN or infinite visible span gives no usable step.
    if (!(span != 0) || !std::isfinite(span))
        return false;
    // For example, an axis showing 0..50 gives a step of 0.5.
    const double step = 0.01 * span;
    Range r = in.selection;
    switch (key) {
    case kShiftLeft:
        r.start -= step;
        break;
    case kShiftRight:
        r.start += step;
        break;
    case kCtrlRight:
        r.end += step;
        break;
    case kCtrlLeft:
        r.end -= step;
        break;
    case kSelectAll:
        r = in.limits;
        break;
    case kSelectScreen:
        r = in.axis;
        break;
    default:
        return false;
    }
    // The limits may be given in either order.
    const double lo = std::min(in.limits.start, in.limits.end);
    const double hi = std::max(in.limits.start, in.limits.end);
    r.start = std::clamp(r.start, lo, hi);
    r.end = std::clamp(r.end, lo, hi);
    // An end pushed onto or past the other is refused. For example, 10..10.3 with Ctrl+Left and a
    // step of 0.5 gives an end of 9.8, so the result is false and nothing changes.
    if (!(r.start < r.end))
        return false;
    out = r;
    return true;
}

bool stripColumns(int leftPx, int rightPx, const PlotEdges& plot, int& a, int& b)
{
    // The band may be passed right to left; the columns are taken in order.
    if (leftPx > rightPx)
        std::swap(leftPx, rightPx);
    if (rightPx < plot.left || leftPx > plot.right)
        return false;
    a = std::clamp(leftPx, plot.left, plot.right);
    b = std::clamp(rightPx, plot.left, plot.right);
    // A band whose ends clamp to the same column is still painted one column wide.
    if (a == b)
        b = a + 1;
    return true;
}

int exportWidth(int leftPx, int rightPx, int plotWidth, int chartWidth, bool stretch, bool compress)
{
    // Worked example: a plot 600 wide, a chart 800 wide and a 300-pixel selection without
    // stretching give 800 + 300 - 600 = 500. A selection within 2 pixels of the plot width keeps
    // the chart width, and the result never drops below 1.
    const int s = rightPx - leftPx;
    const int p = plotWidth;
    if (std::abs(s - p) <= 2 || (s < p && stretch) || (s > p && compress))
        return chartWidth;
    return std::max(1, chartWidth + s - p);
}

} // namespace rizud::selection
