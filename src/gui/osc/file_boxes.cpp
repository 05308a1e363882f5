/*
 * Moves the caption, signal and marker boxes of an axis tool between a channel record and the
 * tool. applyFileBoxes sets each present box's options, flags and place from the record, and
 * storeFileBoxes reads them back. On opening, boxPlacePixels turns a place into pixels of the
 * chart's width and height; on saving, the position is divided back into fractions of them. A box
 * the tool does not have is skipped both ways.
 */
#include "osc/file_boxes.h"

#include "charttools/axis_control_tool.h"
#include "charttools/caption_box.h"
#include "charttools/marker_box.h"
#include "charttools/signal_box.h"
#include "files/data_file_checks.h"

namespace rizud {

namespace {

// Without flags only the size and position change. A place that boxPlacePixels reports as not
// placed leaves the box where it is.
void applyPlace(TCustomBoxToolEx& box, const TFileBoxPlace& p, bool flags, int w, int h)
{
    if (flags) {
        box.SetEnabledMove(p.EnabledMove != 0);
        box.SetEnabledSize(p.EnabledSize != 0);
        box.SetAutoAnchors(p.AutoAnchors != 0);
        box.SetAnchors(TAnchors(p.Anchors));
        box.SetSnapToChartRect(p.SnapToChartRect != 0);
        box.SetSnapToBounds(p.SnapToBounds != 0);
        box.SetSnapToPoint(p.SnapToPoint != 0);
        box.SetSnapToRect(p.SnapToRect != 0);
    }
    const BoxPixels px = boxPlacePixels(p, w, h);
    if (!px.placed)
        return;
    // A stored size of zero or less keeps the box's current size, but the box is still moved.
    if (p.Width > 0 && p.Height > 0)
        box.SetSize(p.Width, p.Height);
    box.SetLeftEx(px.left);
    box.SetTopEx(px.top);
}

TFileBoxPlace placeOf(const TCustomBoxToolEx& box, bool shown, int w, int h)
{
    // Starting from an unplaced record means a hidden box, or a chart with no size, is saved
    // without Left and Top. For example, a box at x 200 on an 800-pixel-wide chart stores Left
    // 0.25.
    TFileBoxPlace p = unplacedBox();
    p.EnabledMove = box.EnabledMove();
    p.EnabledSize = box.EnabledSize();
    p.AutoAnchors = box.AutoAnchors();
    p.Anchors = box.Anchors();
    p.SnapToChartRect = box.SnapToChartRect();
    p.SnapToBounds = box.SnapToBounds();
    p.SnapToPoint = box.SnapToPoint();
    p.SnapToRect = box.SnapToRect();
    p.Width = box.Width();
    p.Height = box.Height();
    if (shown && w > 0 && h > 0) {
        p.Left = double(box.LeftEx()) / w;
        p.Top = double(box.TopEx()) / h;
    }
    return p;
}

} // namespace

void applyFileBoxes(TAxisControlToolEx& tool, const TFileChannelRecord& c, bool flags, int w, int h)
{
    if (TAxisCaptionBox* box = tool.CaptionBox()) {
        box->SetVisibleNumber(c.VisibleNumber != 0);
        box->SetVisibleCaption(c.VisibleCaption != 0);
        // Alignment 1 means vertical; any other stored value gives horizontal, and storeFileBoxes
        // writes only 1 or 0.
        box->SetAlignment(c.Alignment == 1 ? caVertical : caHorizontal);
        applyPlace(*box, c.CaptionBoxPlace, flags, w, h);
    }
    if (TAxisSignalBox* box = tool.SignalBox()) {
        box->SetOptions(c.SignalBoxOptions);
        applyPlace(*box, c.SignalBoxPlace, flags, w, h);
    }
    if (TAxisMarkerBox* box = tool.MarkerBox()) {
        box->SetOptions(c.MarkerBoxOptions);
        applyPlace(*box, c.MarkerBoxPlace, flags, w, h);
    }
}

void storeFileBoxes(const TAxisControlToolEx& tool, TFileChannelRecord& c, int w, int h)
{
    if (const TAxisCaptionBox* box = tool.CaptionBox()) {
        c.VisibleNumber = box->VisibleNumber();
        c.VisibleCaption = box->VisibleCaption();
        c.Alignment = box->Alignment() == caVertical ? 1 : 0;
        // Whether a place is saved follows the tool's visibility flag for that box, not the box
        // itself.
        c.CaptionBoxPlace = placeOf(*box, tool.VisibleCaptionBox(), w, h);
    }
    if (const TAxisSignalBox* box = tool.SignalBox()) {
        c.SignalBoxOptions = box->Options();
        c.SignalBoxPlace = placeOf(*box, tool.VisibleSignalBox(), w, h);
    }
    if (const TAxisMarkerBox* box = tool.MarkerBox()) {
        c.MarkerBoxOptions = box->Options();
        c.MarkerBoxPlace = placeOf(*box, tool.VisibleMarkerBox(), w, h);
    }
}

} // namespace rizud
