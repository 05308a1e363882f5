// Hit zones, mouse handling, moving, sizing and snapping of the box tool.
#include "box_tool.h"

#include "chart/chart_panel.h"

#include <algorithm>
#include <cstdlib>

namespace rizud {

// Both ends are inclusive, so a point on Right or Bottom, the pixel one past the box, still counts
// as inside.
bool TCustomBoxToolEx::inside(int x, int y) const
{
    return x >= m_boxRect.Left && x <= m_boxRect.Right && y >= m_boxRect.Top &&
           y <= m_boxRect.Bottom;
}

TBoxRect TCustomBoxToolEx::HitZone(int x, int y)
{
    // The grip band is 4 pixels wide inside each edge. For a box spanning 10..60 by 10..40, (12,
    // 25) lies in the band only through x and gives brLeft, and (30, 12) gives brTop. Corners need
    // both coordinates within 4 of the same corner.
    const int l = m_boxRect.Left, t = m_boxRect.Top, r = m_boxRect.Right, b = m_boxRect.Bottom;
    TBoxRect zone = TBoxRect::brNone;
    if (m_enabled && (m_props.enabledMove || m_props.enabledSize) && inside(x, y)) {
        const bool border = x < l + 4 || y < t + 4 || x > r - 4 || y > b - 4;
        if (m_props.enabledSize && border) {
            if (y <= t + 4)
                zone = x <= l + 4 ? TBoxRect::brTopLeft
                                  : (x >= r - 4 ? TBoxRect::brTopRight : TBoxRect::brTop);
            else if (y < b - 4)
                zone = x <= l + 4 ? TBoxRect::brLeft : TBoxRect::brRight;
            else
                zone = x <= l + 4 ? TBoxRect::brBottomLeft
                                  : (x >= r - 4 ? TBoxRect::brBottomRight : TBoxRect::brBottom);
        } else {
            // Off the band, or with sizing off, the zone is brMain whenever moving is allowed, and
            // brNone when only sizing is.
            zone =
                m_props.enabledMove || !m_props.enabledSize ? TBoxRect::brMain : TBoxRect::brNone;
        }
    }
    // The dispatcher runs even for a disabled tool or a point outside, so a subclass or handler
    // may replace brNone with a zone.
    DoDetectBoxRect(zone);
    return zone;
}

namespace {

int cursorOfZone(TBoxRect zone)
{
    // brNone and any other value give cursor 0.
    switch (zone) {
    case TBoxRect::brMain:
        return crBoxMove;
    case TBoxRect::brTop:
    case TBoxRect::brBottom:
        return crBoxSizeNS;
    case TBoxRect::brLeft:
    case TBoxRect::brRight:
        return crBoxSizeWE;
    case TBoxRect::brTopLeft:
    case TBoxRect::brBottomRight:
        return crBoxSizeNWSE;
    case TBoxRect::brTopRight:
    case TBoxRect::brBottomLeft:
        return crBoxSizeNESW;
    default:
        return 0;
    }
}

} // namespace

void TCustomBoxToolEx::MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int,
                                  int x, int y, TShiftState shift)
{
    if (!m_enabled)
        return;
    ChartPanel* chart = ParentChart();
    // An ongoing drag claims every mouse event, so handled starts out true then, whatever the
    // kind.
    const bool dragging = m_dragState != TBoxDragState::Idle;
    handled = dragging;
    switch (kind) {
    case TToolMouseEvent::meDown: {
        if (dragging || !inside(x, y))
            break;
        // A right press only marks a pending right click. The click itself is reported on meUp,
        // and only if the release is also inside.
        if (button == TMouseButton::mbRight) {
            BringToFront();
            handled = true;
            m_rightClickPending = true;
            break;
        }
        if (button != TMouseButton::mbLeft)
            break;
        const TBoxRect zone = HitZone(x, y);
        const int l = m_boxRect.Left, t = m_boxRect.Top, r = m_boxRect.Right, b = m_boxRect.Bottom;
        // The reference point is the box corner the drag is measured from. The top-left corner is
        // used for moving and the left and top grips, and the right or bottom edge where that edge
        // is dragged.
        int refX = l, refY = t;
        uint8_t edges = 0;
        switch (zone) {
        case TBoxRect::brMain:
            break;
        case TBoxRect::brLeft:
            edges = snapLeft;
            break;
        case TBoxRect::brTopLeft:
            edges = snapLeft | snapTop;
            break;
        case TBoxRect::brTop:
            edges = snapTop;
            break;
        case TBoxRect::brTopRight:
            refX = r;
            edges = snapTop | snapRight;
            break;
        case TBoxRect::brRight:
            refX = r;
            refY = b;
            edges = snapRight;
            break;
        case TBoxRect::brBottomRight:
            refX = r;
            refY = b;
            edges = snapRight | snapBottom;
            break;
        case TBoxRect::brBottom:
            refX = r;
            refY = b;
            edges = snapBottom;
            break;
        case TBoxRect::brBottomLeft:
            refY = b;
            edges = snapLeft | snapBottom;
            break;
        default:
            // A brNone zone starts no drag and leaves handled false.
            return;
        }
        m_dragState = zone == TBoxRect::brMain ? TBoxDragState::Moving : TBoxDragState::Sizing;
        m_dragEdges = edges;
        // The offset keeps the reference point at the same distance from the pointer. Box left 100
        // pressed at x 130 gives offset -30, so a pointer at 150 puts the left edge at 120.
        m_dragOffsetX = refX - x;
        m_dragOffsetY = refY - y;
        if (chart)
            chart->setChartCursor(cursorOfZone(zone));
        if (m_dragState == TBoxDragState::Moving)
            DoMoveStart();
        else
            DoSizeStart();
        BringToFront();
        handled = true;
        // The capture keeps move and up events coming while the pointer leaves the box or the
        // chart.
        if (chart)
            chart->captureMouse();
        break;
    }
    case TToolMouseEvent::meMove:
        if (dragging) {
            handled = true;
            dragTo(x, y);
            Repaint();
        } else if (chart && !chart->mouseCaptured()) {
            const TBoxRect zone = HitZone(x, y);
            if (zone != TBoxRect::brNone) {
                chart->setChartCursor(cursorOfZone(zone));
                handled = true;
            }
        }
        break;
    case TToolMouseEvent::meUp:
        if (dragging) {
            handled = true;
            // Only the left button ends a drag. A right release during a drag keeps handled true,
            // so no right click is reported.
            if (button == TMouseButton::mbLeft) {
                if (chart)
                    chart->releaseMouseCapture();
                const bool moving = m_dragState == TBoxDragState::Moving;
                m_dragState = TBoxDragState::Idle;
                m_dragEdges = 0;
                if (moving)
                    DoMoveEnd();
                else
                    DoSizeEnd();
            }
        }
        if (button == TMouseButton::mbRight) {
            if (!handled && m_rightClickPending && inside(x, y))
                DoRightClick(shift, x, y, handled);
            m_rightClickPending = false;
        }
        break;
    case TToolMouseEvent::meClick:
        if (!dragging && inside(x, y)) {
            handled = true;
            BringToFront();
        }
        break;
    case TToolMouseEvent::meDblClick:
        // A double click is passed on even during a drag.
        if (inside(x, y))
            DoDblClick(handled);
        break;
    default:
        break;
    }
}

void TCustomBoxToolEx::dragTo(int x, int y)
{
    // The drag is limited to the chart bounds, which DoBounding may narrow or widen.
    TRect bound = chartBounds();
    DoBounding(bound);
    if (m_dragState == TBoxDragState::Moving) {
        // The left and top edges are clamped first. The right and bottom checks then win, so a box
        // larger than the bound ends up starting left of or above it.
        m_props.left = std::max(bound.Left, x + m_dragOffsetX);
        m_props.top = std::max(bound.Top, y + m_dragOffsetY);
        // Pushed back inside: the right and bottom edges win over left and top.
        if (m_props.left + m_props.width > bound.Right)
            m_props.left = bound.Right - m_props.width;
        if (m_props.top + m_props.height > bound.Bottom)
            m_props.top = bound.Bottom - m_props.height;
        // Snap bits are recomputed on each step. The neighbour, plot and bounds snaps run in that
        // order, so each later snap can move the box again.
        m_chartRectSnap = m_boundsSnap = m_rectSnap = 0;
        if (m_props.snapToRect && !m_props.snapRect.isEmpty())
            m_rectSnap = snapOutside(m_props.snapRect);
        if (m_props.snapToChartRect)
            m_chartRectSnap = snapInside(chartPlotRect());
        if (m_props.snapToBounds)
            m_boundsSnap = snapInside(chartBounds());
        DoMove();
        return;
    }
    // std::max keeps the upper limit of std::clamp from falling below the lower one when the bound
    // is empty or inverted.
    int px = std::clamp(x + m_dragOffsetX, bound.Left, std::max(bound.Left, bound.Right));
    int py = std::clamp(y + m_dragOffsetY, bound.Top, std::max(bound.Top, bound.Bottom));
    if (m_props.snapToRect && !m_props.snapRect.isEmpty()) {
        // The dragged corner jumps to a SnapRect edge within tolerance. The left edge is tried
        // before the right one, and the top before the bottom.
        if (std::abs(px - m_props.snapRect.Left) <= m_props.snapTolerance)
            px = m_props.snapRect.Left;
        else if (std::abs(px - m_props.snapRect.Right) <= m_props.snapTolerance)
            px = m_props.snapRect.Right;
        if (std::abs(py - m_props.snapRect.Top) <= m_props.snapTolerance)
            py = m_props.snapRect.Top;
        else if (std::abs(py - m_props.snapRect.Bottom) <= m_props.snapTolerance)
            py = m_props.snapRect.Bottom;
    }
    m_prevWidth = m_props.width;
    m_prevHeight = m_props.height;
    // The width is derived from the fixed right edge. Left 100 and width 50 put the right edge at
    // 150, so px 90 gives width 60 and left 90. A MaxWidth of 55 would make it width 55 and left
    // 95.
    if (m_dragEdges & snapLeft) {
        const int right = m_props.left + m_props.width;
        int w = right - px, h = m_props.height;
        ConstrainSize(w, h);
        m_props.width = w;
        m_props.left = right - w; // the right edge stays where it was
    }
    if (m_dragEdges & snapTop) {
        const int bottom = m_props.top + m_props.height;
        int w = m_props.width, h = bottom - py;
        ConstrainSize(w, h);
        m_props.height = h;
        m_props.top = bottom - h;
    }
    // The right and bottom grips measure from the box rectangle of the last paint, not from
    // m_props.
    if (m_dragEdges & snapRight)
        m_props.width = px - m_boxRect.Left;
    if (m_dragEdges & snapBottom)
        m_props.height = py - m_boxRect.Top;
    // This final pass limits the sizes set by the right and bottom grips.
    ConstrainSize(m_props.width, m_props.height);
    DoSize();
}

// On each axis at most one edge snaps, and the left or top edge is tried first. With tolerance 8
// and rect.Left 10, a box at left 15 moves to 10 and sets snapLeft. With rect.Right 110, a box of
// width 30 at left 75 ends 5 short, so it moves to 80 and sets snapRight.
uint8_t TCustomBoxToolEx::snapInside(const TRect& rect)
{
    const int tol = m_props.snapTolerance;
    uint8_t bits = 0;
    if (std::abs(m_props.left - rect.Left) <= tol) {
        m_props.left = rect.Left;
        bits |= snapLeft;
    } else if (std::abs(m_props.left + m_props.width - rect.Right) <= tol) {
        m_props.left = rect.Right - m_props.width;
        bits |= snapRight;
    }
    if (std::abs(m_props.top - rect.Top) <= tol) {
        m_props.top = rect.Top;
        bits |= snapTop;
    } else if (std::abs(m_props.top + m_props.height - rect.Bottom) <= tol) {
        m_props.top = rect.Bottom - m_props.height;
        bits |= snapBottom;
    }
    return bits;
}

// Each bit names the neighbour side the box touches from outside or lines up with. Every check
// reads m_props after the earlier checks have moved it. For example, with the neighbour at
// 100..200 by 50..80 and a box of height 20 at top 60 and left 205, the box overlaps vertically,
// so left becomes 200 and snapRight is set.
uint8_t TCustomBoxToolEx::snapOutside(const TRect& rect)
{
    const int tol = m_props.snapTolerance;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    const int w = m_props.width, h = m_props.height;
    uint8_t bits = 0;
    // Beside the neighbour: edge to edge horizontally.
    if (m_props.top < b && t < m_props.top + h) {
        if (std::abs(m_props.left + w - l) <= tol) {
            m_props.left = l - w;
            bits |= snapLeft;
        } else if (std::abs(m_props.left - r) <= tol) {
            m_props.left = r;
            bits |= snapRight;
        }
    }
    // Just below or above it: line the sides up.
    if ((m_props.top >= b - tol + 1 && m_props.top <= b + tol) ||
        (m_props.top + h >= t - tol && m_props.top + h <= t + tol - 1)) {
        if (std::abs(m_props.left - l) <= tol) {
            m_props.left = l;
            bits |= snapLeft;
        } else if (std::abs(m_props.left + w - r) <= tol) {
            m_props.left = r - w;
            bits |= snapRight;
        }
    }
    // Above or below it: edge to edge vertically.
    if (m_props.left < r && l < m_props.left + w) {
        if (std::abs(m_props.top + h - t) <= tol) {
            m_props.top = t - h;
            bits |= snapTop;
        } else if (std::abs(m_props.top - b) <= tol) {
            m_props.top = b;
            bits |= snapBottom;
        }
    }
    // Just right or left of it: line the tops or bottoms up.
    if ((m_props.left >= r - tol + 1 && m_props.left <= r + tol) ||
        (m_props.left + w >= l - tol && m_props.left + w <= l + tol - 1)) {
        if (std::abs(m_props.top - t) <= tol) {
            m_props.top = t;
            bits |= snapTop;
        } else if (std::abs(m_props.top + h - b) <= tol) {
            m_props.top = b - h;
            bits |= snapBottom;
        }
    }
    return bits;
}

void TCustomBoxToolEx::reapplyInsideSnap(const TRect& rect, uint8_t bits)
{
    // The box is put back against the recorded edges with no tolerance test. Left wins over right
    // and top over bottom when both bits are set.
    if (bits & snapLeft)
        m_props.left = rect.Left;
    else if (bits & snapRight)
        m_props.left = rect.Right - m_props.width;
    if (bits & snapTop)
        m_props.top = rect.Top;
    else if (bits & snapBottom)
        m_props.top = rect.Bottom - m_props.height;
}

void TCustomBoxToolEx::clampIntoChart()
{
    const TRect bounds = chartBounds();
    // The limit against the right and bottom edges comes first, and the floor of 0 wins after it.
    // Right 300, width 50 and left 280 give 250, and a box wider than the bounds gets left 0.
    m_props.left = std::max(0, std::min(m_props.left, bounds.Right - m_props.width));
    m_props.top = std::max(0, std::min(m_props.top, bounds.Bottom - m_props.height));
}

} // namespace rizud
