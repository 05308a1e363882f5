/*
 * Converts data-file records to the view value types and back, field by field, and decides what an
 * opened file leaves on a channel axis. The from/store pairs are plain copies: byte flags become
 * bools, and 0/1 codes become enums. openedAxisState then merges the stored value with the shown
 * one according to the read-mode bits. It uses openedBox for each of the three boxes, so that a
 * box's place, size and behaviour flags are each chosen on their own rule.
 */
#include "view/file_view_mapping.h"

#include <algorithm>

namespace rizud {

namespace {

bool has(TReadDataFileSet set, TReadDataFileMode member)
{
    // True when the bit that readDataFileBit gives for member is set in the mode set.
    return (set & readDataFileBit(member)) != 0;
}

AxisVisibility visibilityFromFile(const uint8_t (&v)[8])
{
    // The file's eight bytes in order are caption box, signal box, marker box, grid, label, frame,
    // marker and zoom viewfinder; any nonzero byte counts as shown. storeVisibility writes the
    // same order.
    return {v[0] != 0, v[1] != 0, v[2] != 0, v[3] != 0, v[4] != 0, v[5] != 0, v[6] != 0, v[7] != 0};
}

void storeVisibility(const AxisVisibility& a, uint8_t (&v)[8])
{
    const bool flags[8] = {a.captionBox, a.signalBox, a.markerBox, a.grid,
                           a.label,      a.frame,     a.marker,    a.zoomViewfinder};
    // Each bool lands in the byte array as 0 or 1.
    std::copy(std::begin(flags), std::end(flags), v);
}

// The behaviour flags of a box from one state, its place and size from another.
BoxPlaceState withFlagsOf(BoxPlaceState place, const BoxPlaceState& flags)
{
    place.enabledMove = flags.enabledMove;
    place.enabledSize = flags.enabledSize;
    place.autoAnchors = flags.autoAnchors;
    place.anchors = flags.anchors;
    place.snapToChartRect = flags.snapToChartRect;
    place.snapToBounds = flags.snapToBounds;
    place.snapToPoint = flags.snapToPoint;
    place.snapToRect = flags.snapToRect;
    return place;
}

BoxPlaceState openedBox(const BoxPlaceState& shown, const BoxPlaceState& stored, bool flags)
{
    BoxPlaceState box = withFlagsOf(shown, flags ? stored : shown);
    box.left = box.top = -1; // an unplaced box is not moved
    if (stored.placed()) {
        box.left = stored.left;
        box.top = stored.top;
        // Files without a size keep the box's own.
        if (stored.width > 0 && stored.height > 0) {
            box.width = stored.width;
            box.height = stored.height;
        }
    }
    return box;
}

} // namespace

BoxPlaceState boxPlaceFromFile(const TFileBoxPlace& p)
{
    BoxPlaceState b;
    b.left = p.Left;
    b.top = p.Top;
    b.width = p.Width;
    b.height = p.Height;
    b.enabledMove = p.EnabledMove != 0;
    b.enabledSize = p.EnabledSize != 0;
    b.autoAnchors = p.AutoAnchors != 0;
    b.anchors = p.Anchors;
    b.snapToChartRect = p.SnapToChartRect != 0;
    b.snapToBounds = p.SnapToBounds != 0;
    b.snapToPoint = p.SnapToPoint != 0;
    b.snapToRect = p.SnapToRect != 0;
    return b;
}

TFileBoxPlace fileBoxPlace(const BoxPlaceState& b)
{
    TFileBoxPlace p{};
    p.Left = b.left;
    p.Top = b.top;
    p.Width = b.width;
    p.Height = b.height;
    p.EnabledMove = b.enabledMove;
    p.EnabledSize = b.enabledSize;
    p.AutoAnchors = b.autoAnchors;
    p.Anchors = b.anchors;
    p.SnapToChartRect = b.snapToChartRect;
    p.SnapToBounds = b.snapToBounds;
    p.SnapToPoint = b.snapToPoint;
    p.SnapToRect = b.snapToRect;
    return p;
}

ChannelAxisState axisStateFromFile(const TFileChannelRecord& c)
{
    ChannelAxisState a;
    a.startPosition = c.StartPosition;
    a.endPosition = c.EndPosition;
    a.maximum = c.Maximum;
    a.minimum = c.Minimum;
    a.shift = c.Shift;
    a.drift = c.Drift;
    a.scale = c.Scale;
    // Only code 1 means the right side; every other value reads as left.
    a.side = c.AxisLayout == 1 ? AxisSide::Right : AxisSide::Left;
    a.visible = visibilityFromFile(c.Visible);
    a.seriesWidth = c.SeriesWidth;
    a.color = c.Color;
    a.signalBoxOptions = c.SignalBoxOptions;
    a.signalBox = boxPlaceFromFile(c.SignalBoxPlace);
    a.markerBoxOptions = c.MarkerBoxOptions;
    a.markerBox = boxPlaceFromFile(c.MarkerBoxPlace);
    a.captionShowsNumber = c.VisibleNumber != 0;
    a.captionShowsText = c.VisibleCaption != 0;
    // Only code 1 reads as vertical; any other value gives horizontal.
    a.captionAlignment =
        c.Alignment == 1 ? CaptionAlignment::Vertical : CaptionAlignment::Horizontal;
    a.captionBox = boxPlaceFromFile(c.CaptionBoxPlace);
    return a;
}

void storeAxisState(const ChannelAxisState& a, TFileChannelRecord& c)
{
    c.StartPosition = a.startPosition;
    c.EndPosition = a.endPosition;
    c.Maximum = a.maximum;
    c.Minimum = a.minimum;
    c.Shift = a.shift;
    c.Drift = a.drift;
    c.Scale = a.scale;
    c.AxisLayout = a.side == AxisSide::Right ? 1 : 0;
    storeVisibility(a.visible, c.Visible);
    // The file keeps the width in one byte, so 0 or a negative width stores as 1 and 300 stores as
    // 255.
    c.SeriesWidth = uint8_t(std::clamp(a.seriesWidth, 1, 255));
    c.Color = a.color;
    c.SignalBoxOptions = a.signalBoxOptions;
    c.SignalBoxPlace = fileBoxPlace(a.signalBox);
    c.MarkerBoxOptions = a.markerBoxOptions;
    c.MarkerBoxPlace = fileBoxPlace(a.markerBox);
    c.VisibleNumber = a.captionShowsNumber;
    c.VisibleCaption = a.captionShowsText;
    c.Alignment = a.captionAlignment == CaptionAlignment::Vertical ? 1 : 0;
    c.CaptionBoxPlace = fileBoxPlace(a.captionBox);
}

TimeViewState timeViewFromFile(const TFileViewHeader& v)
{
    TimeViewState t;
    t.rangeMin = v.RangeMin;
    t.rangeMax = v.RangeMax;
    t.rangeSpan = v.RangeSpan;
    t.viewPos = v.ViewPos;
    t.viewWidth = v.ViewWidth;
    t.zoomStep = v.ZoomStep;
    return t;
}

void storeTimeView(const TimeViewState& t, TFileViewHeader& v)
{
    v.RangeMin = t.rangeMin;
    v.RangeMax = t.rangeMax;
    v.RangeSpan = t.rangeSpan;
    v.ViewPos = t.viewPos;
    v.ViewWidth = t.viewWidth;
    // One byte in the file: a negative step stores as 0 and anything above 255 as 255.
    v.ZoomStep = uint8_t(std::clamp(t.zoomStep, 0, 255));
}

ChannelAxisState openedAxisState(const ChannelAxisState& shown, const ChannelAxisState& stored,
                                 TReadDataFileSet mode)
{
    // The one mode bit rmAxisAddPrm governs both the visibility flags and the boxes' behaviour
    // flags.
    const bool flags = has(mode, rmAxisAddPrm);
    // Starting from the stored value is what makes range, position, zero, scale, side, box options
    // and caption settings always come from the file.
    ChannelAxisState a = stored;
    if (!flags)
        a.visible = shown.visible;
    if (!has(mode, rmAxisSecPrm)) {
        a.seriesWidth = shown.seriesWidth;
        a.color = shown.color;
    }
    a.captionBox = openedBox(shown.captionBox, stored.captionBox, flags);
    a.signalBox = openedBox(shown.signalBox, stored.signalBox, flags);
    a.markerBox = openedBox(shown.markerBox, stored.markerBox, flags);
    // Applied after visibility is chosen, so it holds even when the flags came from the shown
    // axis: a shown caption box whose stored place is -1 ends hidden.
    a.visible.captionBox = a.visible.captionBox && stored.captionBox.placed();
    a.visible.signalBox = a.visible.signalBox && stored.signalBox.placed();
    a.visible.markerBox = a.visible.markerBox && stored.markerBox.placed();
    return a;
}

} // namespace rizud
