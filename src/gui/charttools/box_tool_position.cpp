// Keeping the box in place when the chart changes size, and following a snap point.
#include "box_tool.h"

#include "chart/chart_panel.h"

#include <cmath>

namespace rizud {
namespace {

// Nearest integer, halves to even.
int roundEven(double v)
{
    // The halves-to-even result relies on the default floating-point rounding mode, under which
    // std::nearbyint turns 2.5 into 2 and 3.5 into 4.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

// First asks OnGetSnapPoint for the current snap point and stores it in every case. It moves the
// box by the point's displacement only when snapping to a point is on, no drag is underway and the
// previous point was active. It returns true only when left or top differs after clamping.
bool TCustomBoxToolEx::FollowSnapPoint()
{
    if (!OnGetSnapPoint)
        return false;
    // The previous point is kept to measure the displacement; because m_snapPoint is updated
    // before the early return, a later call measures from this point even when the box did not
    // move.
    const TSnapPoint old = m_snapPoint;
    TSnapPoint now = old;
    OnGetSnapPoint(this, now);
    m_snapPoint = now;
    if (!m_props.snapToPoint || m_dragState != TBoxDragState::Idle || !old.Active)
        return false;
    const int oldLeft = m_props.left, oldTop = m_props.top;
    m_chartRectSnap = m_boundsSnap = 0;
    const bool sameSide = now.Side == old.Side;
    // Sides 0 and 2 move top with the point and flip horizontally on a side change; the other
    // sides move left and flip vertically. Example of a flip: left 100, width 50, old.X 160, now.X
    // 200 gives left = 200 - (150 - 160) = 210, so the box that ended 10 px before the point now
    // starts 10 px after it.
    if (now.Side == 0 || now.Side == 2) {
        m_props.top += now.Y - old.Y;
        // A point that changed sides puts the box on the other side of it, mirrored.
        m_props.left = sameSide ? m_props.left + now.X - old.X
                                : now.X - (m_props.left + m_props.width - old.X);
    } else {
        m_props.left += now.X - old.X;
        m_props.top =
            sameSide ? m_props.top + now.Y - old.Y : now.Y - (m_props.top + m_props.height - old.Y);
    }
    // Clamping happens before the comparison, so a move that the chart edge undoes reports no
    // change.
    clampIntoChart();
    return m_props.left != oldLeft || m_props.top != oldTop;
}

void TCustomBoxToolEx::UpdatePosition(QPainter& canvas)
{
    m_prevBoxRect = m_boxRect;
    const TRect plot = chartPlotRect();
    const TRect bounds = chartBounds();
    bool proportionalX = false;
    bool proportionalY = false;
    // Re-placement runs only when the box is idle, was not just restored, both saved rectangles
    // are non-empty and following the snap point did not already move the box.
    if (!(plot == m_savedChartRect && bounds == m_savedBounds)) {
        if (!m_positionRestored && m_dragState == TBoxDragState::Idle &&
            !m_savedChartRect.isEmpty() && !m_savedBounds.isEmpty() && !FollowSnapPoint()) {
            const TRect& saved = m_savedChartRect;
            TAnchors anchors = m_props.anchors;
            // With autoAnchors, the anchors come from the quarter of the old plot rect that holds
            // the box centre. Example: saved 0..400 horizontally, left 300, width 40 gives centre
            // 320, which is not below 200, so the box is anchored right.
            if (m_props.autoAnchors) {
                const bool left = m_props.left + m_props.width / 2 < (saved.Left + saved.Right) / 2;
                const bool above =
                    m_props.top + m_props.height / 2 < (saved.Top + saved.Bottom) / 2;
                anchors = (left ? akLeft : akRight) | (above ? akTop : akBottom);
            }
            const bool l = anchors & akLeft, r = anchors & akRight;
            // Exactly one horizontal anchor shifts the box with that edge. Both anchors or neither
            // keeps the box at the same fraction of the free width.
            if (l != r) {
                m_props.left += l ? plot.Left - saved.Left : plot.Right - saved.Right;
            } else {
                // The fraction is taken from the old rectangle only when no valid one is
                // remembered. Example: saved width 400, box width 100, offset 150 gives 0.5; a new
                // plot 600 wide at Left 10 then puts left at 0.5 * 500 + 10 = 260.
                if (!m_relativeXValid) {
                    const int free = saved.width() - m_props.width;
                    m_relativeX =
                        free > 0 ? static_cast<double>(m_props.left - saved.Left) / free : 0;
                    m_relativeXValid = true;
                }
                if (plot.width() - m_props.width > 0) {
                    m_props.left =
                        roundEven(m_relativeX * (plot.width() - m_props.width) + plot.Left);
                    proportionalX = true;
                }
            }
            const bool t = anchors & akTop, b = anchors & akBottom;
            if (t != b) {
                m_props.top += t ? plot.Top - saved.Top : plot.Bottom - saved.Bottom;
            } else {
                if (!m_relativeYValid) {
                    const int free = saved.height() - m_props.height;
                    m_relativeY =
                        free > 0 ? static_cast<double>(m_props.top - saved.Top) / free : 0;
                    m_relativeYValid = true;
                }
                if (plot.height() - m_props.height > 0) {
                    m_props.top =
                        roundEven(m_relativeY * (plot.height() - m_props.height) + plot.Top);
                    proportionalY = true;
                }
            }
            clampIntoChart();
            if (m_props.snapToBounds)
                reapplyInsideSnap(bounds, m_boundsSnap);
            if (m_props.snapToChartRect)
                reapplyInsideSnap(plot, m_chartRectSnap);
        }
        // The saved rectangles are refreshed even when re-placement was skipped, so the next size
        // change is measured from this one.
        m_savedChartRect = plot;
        m_savedBounds = bounds;
    }
    if (!m_positionRestored) {
        FollowSnapPoint();
    } else {
        clampIntoChart();
        m_positionRestored = false;
        if (OnGetSnapPoint)
            OnGetSnapPoint(this, m_snapPoint);
    }
    // Unless set proportionally in this pass, the fractions are recomputed from the final
    // position, so a later resize keeps the box where it now is; a box at least as wide as the
    // plot keeps its old fraction.
    if (!proportionalX && plot.width() - m_props.width > 0) {
        m_relativeX =
            static_cast<double>(m_props.left - plot.Left) / (plot.width() - m_props.width);
        m_relativeXValid = true;
    }
    if (!proportionalY && plot.height() - m_props.height > 0) {
        m_relativeY =
            static_cast<double>(m_props.top - plot.Top) / (plot.height() - m_props.height);
        m_relativeYValid = true;
    }
    m_boxRect = TRect{m_props.left, m_props.top, m_props.left + m_props.width,
                      m_props.top + m_props.height};
    // m_prevBoxRect still holds the rectangle from the previous call, and the new one spans
    // left..left+width and top..top+height.
    DoBeforeDraw(canvas, m_boxRect);
}

} // namespace rizud
