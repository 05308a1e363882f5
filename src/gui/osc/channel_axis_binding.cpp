/*
 * Copies a channel's axis tool, with its caption, signal and marker boxes, into a
 * ChannelAxisState, and sets the tool back from one. Box positions are stored as fractions of the
 * chart's size on capture and are multiplied back out on apply, so a state saved at one chart size
 * lands in proportion at another. captureAxisState and applyAxisState walk the same fields and
 * boxes in matching order, and a box is handled only when the tool returns one.
 */
#include "osc/channel_axis_binding.h"

#include "charttools/axis_control_tool.h"
#include "charttools/caption_box.h"
#include "charttools/marker_box.h"
#include "charttools/signal_box.h"

#include <cmath>

namespace rizud {

// The behaviour flags and size are always recorded. Left and top are set only for a shown box on a
// chart with positive width and height; otherwise they keep BoxPlaceState's defaults.
BoxPlaceState captureBoxPlace(const TCustomBoxToolEx& box, bool shown, QSize chart)
{
    BoxPlaceState p;
    p.enabledMove = box.EnabledMove();
    p.enabledSize = box.EnabledSize();
    p.autoAnchors = box.AutoAnchors();
    p.anchors = box.Anchors();
    p.snapToChartRect = box.SnapToChartRect();
    p.snapToBounds = box.SnapToBounds();
    p.snapToPoint = box.SnapToPoint();
    p.snapToRect = box.SnapToRect();
    p.width = box.Width();
    p.height = box.Height();
    // A box at pixel 300 on an 800-pixel-wide chart stores left as 0.375.
    if (shown && chart.width() > 0 && chart.height() > 0) {
        p.left = double(box.LeftEx()) / chart.width();
        p.top = double(box.TopEx()) / chart.height();
    }
    return p;
}

// The flags are always applied; size and position are applied only when the state reports
// placed().
void applyBoxPlace(TCustomBoxToolEx& box, const BoxPlaceState& p, QSize chart)
{
    box.SetEnabledMove(p.enabledMove);
    box.SetEnabledSize(p.enabledSize);
    box.SetAutoAnchors(p.autoAnchors);
    box.SetAnchors(TAnchors(p.anchors));
    box.SetSnapToChartRect(p.snapToChartRect);
    box.SetSnapToBounds(p.snapToBounds);
    box.SetSnapToPoint(p.snapToPoint);
    box.SetSnapToRect(p.snapToRect);
    if (!p.placed())
        return;
    // A stored width or height of zero or less leaves the box's current size while still moving
    // it.
    if (p.width > 0 && p.height > 0)
        box.SetSize(p.width, p.height);
    // The fraction is turned back into pixels with nearbyint under the current rounding mode:
    // 0.375 on a 1000-pixel-wide chart gives 375.
    box.SetLeftEx(int(std::nearbyint(p.left * chart.width())));
    box.SetTopEx(int(std::nearbyint(p.top * chart.height())));
}

ChannelAxisState captureAxisState(const TAxisControlToolEx& tool, QSize chart)
{
    ChannelAxisState a;
    a.startPosition = tool.StartPosition();
    a.endPosition = tool.EndPosition();
    a.maximum = tool.Maximum();
    a.minimum = tool.Minimum();
    a.shift = tool.Shift();
    a.drift = tool.Drift();
    a.scale = tool.Scale();
    // Any layout other than alRight is stored as Left.
    a.side = tool.AxisLayout() == alRight ? AxisSide::Right : AxisSide::Left;
    // The values are listed in the order of the visible struct's members that applyAxisState reads
    // back one by one.
    a.visible = {tool.VisibleCaptionBox(), tool.VisibleSignalBox(),     tool.VisibleMarkerBox(),
                 tool.VisibleGrid(),       tool.VisibleLabel(),         tool.VisibleFrame(),
                 tool.VisibleMarker(),     tool.VisibleZoomViewfinder()};
    a.seriesWidth = tool.SeriesWidth();
    a.color = tool.Color();
    if (const TAxisCaptionBox* box = tool.CaptionBox()) {
        a.captionShowsNumber = box->VisibleNumber();
        a.captionShowsText = box->VisibleCaption();
        a.captionAlignment = box->Alignment() == caVertical ? CaptionAlignment::Vertical
                                                            : CaptionAlignment::Horizontal;
        // The tool's own visibility flag for the box decides whether the box's place is kept.
        a.captionBox = captureBoxPlace(*box, tool.VisibleCaptionBox(), chart);
    }
    if (const TAxisSignalBox* box = tool.SignalBox()) {
        a.signalBoxOptions = box->Options();
        a.signalBox = captureBoxPlace(*box, tool.VisibleSignalBox(), chart);
    }
    if (const TAxisMarkerBox* box = tool.MarkerBox()) {
        a.markerBoxOptions = box->Options();
        a.markerBox = captureBoxPlace(*box, tool.VisibleMarkerBox(), chart);
    }
    return a;
}

// Positions, range and zero are set first, then layout, visibility, width and colour, and the
// boxes last, with their pixel places taken from the chart size passed in.
void applyAxisState(TAxisControlToolEx& tool, const ChannelAxisState& a, QSize chart)
{
    tool.SetPositionRange(a.startPosition, a.endPosition);
    // SetRange takes the maximum before the minimum.
    tool.SetRange(a.maximum, a.minimum);
    tool.SetZero(a.shift, a.drift, a.scale);
    tool.SetAxisLayout(a.side == AxisSide::Right ? alRight : alLeft);
    tool.SetVisibleCaptionBox(a.visible.captionBox);
    tool.SetVisibleSignalBox(a.visible.signalBox);
    tool.SetVisibleMarkerBox(a.visible.markerBox);
    tool.SetVisibleGrid(a.visible.grid);
    tool.SetVisibleLabel(a.visible.label);
    tool.SetVisibleFrame(a.visible.frame);
    tool.SetVisibleMarker(a.visible.marker);
    tool.SetVisibleZoomViewfinder(a.visible.zoomViewfinder);
    tool.SetSeriesWidth(a.seriesWidth);
    tool.SetColor(a.color);
    if (TAxisCaptionBox* box = tool.CaptionBox()) {
        box->SetVisibleNumber(a.captionShowsNumber);
        box->SetVisibleCaption(a.captionShowsText);
        // Any stored alignment other than Vertical becomes caHorizontal.
        box->SetAlignment(a.captionAlignment == CaptionAlignment::Vertical ? caVertical
                                                                           : caHorizontal);
        applyBoxPlace(*box, a.captionBox, chart);
    }
    if (TAxisSignalBox* box = tool.SignalBox()) {
        box->SetOptions(a.signalBoxOptions);
        applyBoxPlace(*box, a.signalBox, chart);
    }
    if (TAxisMarkerBox* box = tool.MarkerBox()) {
        box->SetOptions(a.markerBoxOptions);
        applyBoxPlace(*box, a.markerBox, chart);
    }
}

} // namespace rizud
