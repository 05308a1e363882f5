// Keeping the box in place when the chart changes size, and following a snap point.
#include "box_tool.h"

#include "chart/chart_panel.h"

#include <cmath>

namespace rizud {
namespace {

// Nearest integer, halves to even.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

bool TCustomBoxToolEx::FollowSnapPoint()
{
    if (!OnGetSnapPoint)
        return false;
    const TSnapPoint old = m_snapPoint;
    TSnapPoint now = old;
    OnGetSnapPoint(this, now);
    m_snapPoint = now;
    if (!m_snapToPoint || m_dragState != TBoxDragState::Idle || !old.Active)
        return false;
    const int oldLeft = m_left, oldTop = m_top;
    m_chartRectSnap = m_boundsSnap = 0;
    const bool sameSide = now.Side == old.Side;
    if (now.Side == 0 || now.Side == 2) {
        m_top += now.Y - old.Y;
        // A point that changed sides puts the box on the other side of it, mirrored.
        m_left = sameSide ? m_left + now.X - old.X : now.X - (m_left + m_width - old.X);
    } else {
        m_left += now.X - old.X;
        m_top = sameSide ? m_top + now.Y - old.Y : now.Y - (m_top + m_height - old.Y);
    }
    clampIntoChart();
    return m_left != oldLeft || m_top != oldTop;
}

void TCustomBoxToolEx::UpdatePosition(QPainter& canvas)
{
    m_prevBoxRect = m_boxRect;
    const TRect plot = chartPlotRect();
    const TRect bounds = chartBounds();
    bool proportionalX = false;
    bool proportionalY = false;
    if (!(plot == m_savedChartRect && bounds == m_savedBounds)) {
        if (!m_positionRestored && m_dragState == TBoxDragState::Idle &&
            !m_savedChartRect.isEmpty() && !m_savedBounds.isEmpty() && !FollowSnapPoint()) {
            const TRect& saved = m_savedChartRect;
            TAnchors anchors = m_anchors;
            if (m_autoAnchors) {
                const bool left = m_left + m_width / 2 < (saved.Left + saved.Right) / 2;
                const bool above = m_top + m_height / 2 < (saved.Top + saved.Bottom) / 2;
                anchors = (left ? akLeft : akRight) | (above ? akTop : akBottom);
            }
            const bool l = anchors & akLeft, r = anchors & akRight;
            if (l != r) {
                m_left += l ? plot.Left - saved.Left : plot.Right - saved.Right;
            } else {
                if (!m_relativeXValid) {
                    const int free = saved.width() - m_width;
                    m_relativeX = free > 0 ? static_cast<double>(m_left - saved.Left) / free : 0;
                    m_relativeXValid = true;
                }
                if (plot.width() - m_width > 0) {
                    m_left = roundEven(m_relativeX * (plot.width() - m_width) + plot.Left);
                    proportionalX = true;
                }
            }
            const bool t = anchors & akTop, b = anchors & akBottom;
            if (t != b) {
                m_top += t ? plot.Top - saved.Top : plot.Bottom - saved.Bottom;
            } else {
                if (!m_relativeYValid) {
                    const int free = saved.height() - m_height;
                    m_relativeY = free > 0 ? static_cast<double>(m_top - saved.Top) / free : 0;
                    m_relativeYValid = true;
                }
                if (plot.height() - m_height > 0) {
                    m_top = roundEven(m_relativeY * (plot.height() - m_height) + plot.Top);
                    proportionalY = true;
                }
            }
            clampIntoChart();
            if (m_snapToBounds)
                reapplyInsideSnap(bounds, m_boundsSnap);
            if (m_snapToChartRect)
                reapplyInsideSnap(plot, m_chartRectSnap);
        }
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
    if (!proportionalX && plot.width() - m_width > 0) {
        m_relativeX = static_cast<double>(m_left - plot.Left) / (plot.width() - m_width);
        m_relativeXValid = true;
    }
    if (!proportionalY && plot.height() - m_height > 0) {
        m_relativeY = static_cast<double>(m_top - plot.Top) / (plot.height() - m_height);
        m_relativeYValid = true;
    }
    m_boxRect = TRect{m_left, m_top, m_left + m_width, m_top + m_height};
    DoBeforeDraw(canvas, m_boxRect);
}

} // namespace rizud
