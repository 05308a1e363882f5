/*
 * Holds what the caption, signal and marker boxes share. A box starts hidden and unplaced; on its
 * first visible before-paint pass it takes the chart's and the axis's colours and moves beside the
 * axis. While the before-paint pass and Paint run, m_painting sends every size and place change
 * through setBoundsQuiet instead of the normal setters. Box-menu codes split into element toggles,
 * switches and commands, and each can act on this box alone or on every box of the tools returned
 * by actedOnTools. Defaults and settings handle the shared flags, then call the kind's hooks.
 */
#include "charttools/axis_prm_box.h"

#include "base/ini_file.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "charttools/box_menu.h"
#include "charttools/caption_box.h"
#include "charttools/chart_tools.h"
#include "charttools/charttools_texts.h"
#include "charttools/marker_box.h"
#include "charttools/signal_box.h"

#include <QCursor>
#include <QPainter>

namespace rizud {
namespace {

std::array<TCustomAxisPrmBox*, 3> boxesOf(TAxisControlToolEx* tool)
{
    // Caption, signal and marker box of one tool, used to apply a menu command to every box.
    return {tool->CaptionBox(), tool->SignalBox(), tool->MarkerBox()};
}

} // namespace

TCustomAxisPrmBox::TCustomAxisPrmBox(TAxisControlToolEx* axisTool)
    : TCustomBoxToolEx(axisTool), m_axisTool(axisTool)
{
    // Every element starts shown.
    m_elementShown.fill(true);
    setLayoutOnJoin(false); // placed beside the axis at the first paint
    TCustomBoxToolEx::SetVisible(false);
    SetBgTransparency(10);
}

TAxisControlToolEx* TCustomAxisPrmBox::AxisTool() const
{
    return m_axisTool;
}

void TCustomAxisPrmBox::SetBgColorAsChart(bool value)
{
    if (value != m_bgColorAsChart) {
        m_bgColorAsChart = value;
        BgChanged(false);
    }
}

void TCustomAxisPrmBox::SetRectColorAsAxis(bool value)
{
    if (value != m_rectColorAsAxis) {
        m_rectColorAsAxis = value;
        RectChanged(false);
    }
}

bool TCustomAxisPrmBox::ElementShown(int index) const
{
    // Indices outside 0..10 read false instead of indexing the array.
    return index >= 0 && index < kBoxElementCount && m_elementShown[size_t(index)];
}

void TCustomAxisPrmBox::setElementShown(int index, bool value)
{
    if (index >= 0 && index < kBoxElementCount)
        m_elementShown[size_t(index)] = value;
}

// The base kind has no element switches; each kind overrides these two.
bool TCustomAxisPrmBox::GetElement(int) const
{
    return false;
}

void TCustomAxisPrmBox::SetElement(int, bool)
{
}

void TCustomAxisPrmBox::applySize(int width, int height)
{
    // m_painting is set only inside the before-paint pass of ChartEvent and inside Paint, so
    // resizes from FitSize or DoSize during those calls go here.
    if (m_painting)
        setBoundsQuiet(LeftEx(), TopEx(), width, height);
    else
        SetSize(width, height);
}

void TCustomAxisPrmBox::applyPlace(int left, int top)
{
    if (m_painting) {
        // Moves the box but keeps its current width and height.
        setBoundsQuiet(left, top, Width(), Height());
    } else {
        SetLeftEx(left);
        SetTopEx(top);
    }
}

// ---- box switches and the box menu ----

bool TCustomAxisPrmBox::BoxSwitch(int code) const
{
    switch (code) {
    case boxItemCode(12):
        // Items 12 and 13 read in the locking sense: true means moving or sizing is off, so
        // SetBoxSwitch inverts them back.
        return !EnabledMove();
    case boxItemCode(13):
        return !EnabledSize();
    case boxItemCode(16, 0):
        return AutoAnchors();
    case boxItemCode(16, 2):
        return Anchors() & akLeft;
    case boxItemCode(16, 3):
        return Anchors() & akTop;
    case boxItemCode(16, 4):
        return Anchors() & akRight;
    case boxItemCode(16, 5):
        return Anchors() & akBottom;
    case boxItemCode(17, 0):
        return SnapToBounds();
    case boxItemCode(17, 1):
        return SnapToChartRect();
    case boxItemCode(17, 2):
        return SnapToRect();
    case boxItemCode(17, 3):
        return SnapToPoint();
    default:
        return false;
    }
}

void TCustomAxisPrmBox::SetBoxSwitch(int code, bool value)
{
    // Sets or clears a single anchor bit and leaves the other sides as they are.
    const auto side = [&](TAnchors bit) {
        SetAnchors(value ? TAnchors(Anchors() | bit) : TAnchors(Anchors() & ~bit));
    };
    switch (code) {
    case boxItemCode(12):
        SetEnabledMove(!value);
        break;
    case boxItemCode(13):
        SetEnabledSize(!value);
        break;
    case boxItemCode(16, 0):
        SetAutoAnchors(value);
        break;
    case boxItemCode(16, 2):
        side(akLeft);
        break;
    case boxItemCode(16, 3):
        side(akTop);
        break;
    case boxItemCode(16, 4):
        side(akRight);
        break;
    case boxItemCode(16, 5):
        side(akBottom);
        break;
    case boxItemCode(17, 0):
        SetSnapToBounds(value);
        break;
    case boxItemCode(17, 1):
        SetSnapToChartRect(value);
        break;
    case boxItemCode(17, 2):
        SetSnapToRect(value);
        break;
    case boxItemCode(17, 3):
        SetSnapToPoint(value);
        break;
    default:
        break;
    }
}

void TCustomAxisPrmBox::ExecuteBoxItem(int code, bool all)
{
    // The item is the high part of the code: boxItemCode(16, 3) = 4099 gives item 16, while
    // switches below are matched on the full code.
    const int item = code / 256;
    TAxisControlToolEx* calling = m_axisTool;
    // The setup command needs no axis tool and does nothing when no handler is set.
    if (item == 18) {
        if (OnBoxSetup)
            OnBoxSetup(this);
        return;
    }
    if (!calling)
        return;
    if (item == 14) {
        // Hiding is the axis tool's own command for this kind, with the same Ctrl rule.
        const int basicItem = Kind() == TAxisBoxKind::Caption  ? 5
                              : Kind() == TAxisBoxKind::Signal ? 10
                                                               : 11;
        calling->ExecuteBasicItem(basicItem * 256, all);
        return;
    }
    // For the rest of the call, repaints of the tools are held off while boxes change.
    const AutoRepaintPause pause(calling->Tools());
    if (item >= 0 && item < kBoxElementCount) {
        if (!all) {
            SetElement(item, !GetElement(item));
            return;
        }
        // The new value comes from this box and is applied to all boxes, so boxes that differed
        // end up the same instead of each flipping.
        const bool value = !GetElement(item);
        for (TAxisControlToolEx* tool : calling->actedOnTools(true))
            for (TCustomAxisPrmBox* box : boxesOf(tool))
                box->SetElement(item, value);
        return;
    }
    // Codes that no switch matches read false, so they would be set to true, but SetBoxSwitch
    // ignores them.
    const bool value = !BoxSwitch(code);
    if (!all) {
        SetBoxSwitch(code, value);
        Repaint();
        return;
    }
    for (TAxisControlToolEx* tool : calling->actedOnTools(true))
        for (TCustomAxisPrmBox* box : boxesOf(tool)) {
            box->SetBoxSwitch(code, value);
            box->Repaint();
        }
}

void TCustomAxisPrmBox::PopupMenu(const QPoint& globalPos)
{
    TBoxPopupMenu::instance().popupFor(this, globalPos);
}

void TCustomAxisPrmBox::DoRightClick(TShiftState shift, int x, int y, bool& handled)
{
    TCustomBoxToolEx::DoRightClick(shift, x, y, handled);
    // The right click is always consumed and opens the box menu at the cursor, whatever the base
    // decided.
    handled = true;
    PopupMenu(QCursor::pos());
}

// ---- size, place and colours ----

void TCustomAxisPrmBox::DoSize()
{
    // The right and bottom edges are saved before the base resize and FitSize change the size.
    // With left 100 and width 50, the right edge is 150, so a fitted width of 60 moves left to 90.
    const int right = LeftEx() + Width();
    const int bottom = TopEx() + Height();
    TCustomBoxToolEx::DoSize();
    FitSize(false);
    // Dragging the left or top edge keeps the opposite edge where the user left it.
    if (DragEdges() & snapLeft)
        applyPlace(right - Width(), TopEx());
    if (DragEdges() & snapTop)
        applyPlace(LeftEx(), bottom - Height());
}

void TCustomAxisPrmBox::followColors()
{
    ChartPanel* chart = ParentChart();
    // Recomputed on each before-paint pass, so a change of the chart's or the axis's colour shows
    // at the next paint.
    const TColor bg = m_bgColorAsChart && chart ? chart->color() : BgColor();
    const TColor rect = m_rectColorAsAxis && m_axisTool ? m_axisTool->Color() : RectColor();
    setColorsQuiet(bg, rect);
}

void TCustomAxisPrmBox::placeByDefault()
{
    ChartPanel* chart = ParentChart();
    ChartAxis* axis = m_axisTool ? m_axisTool->Axis() : nullptr;
    if (!chart || !axis)
        return;
    // The top comes first from the kind's defaultTop. The caption is then fitted so that its final
    // width is known before the right-side position uses it.
    applyPlace(LeftEx(), defaultTop(axis->startPixel(), axis->endPixel()));
    if (Kind() == TAxisBoxKind::Caption)
        FitSize(true);
    const QRect plot = chart->plotRect();
    const bool otherSide = m_axisTool->AxisLayout() == alRight;
    // On a right-hand axis the box keeps a 7-pixel gap from the plot's right edge: plot left 0,
    // width 400 and box width 80 give left 313.
    const int left = otherSide ? plot.left() + plot.width() - Width() - kBoxPlaceGap
                               : plot.left() + kBoxPlaceGap;
    applyPlace(left, TopEx());
    // Marked as placed, so later paints do not move the box back.
    m_placed = true;
}

void TCustomAxisPrmBox::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image)
{
    // Other events, a hidden box or a box without a chart go straight to the base.
    if (kind != TToolChartEvent::ceBeforePaint || !canvas || !Visible() || !ParentChart()) {
        TCustomBoxToolEx::ChartEvent(kind, canvas, image);
        return;
    }
    m_painting = true;
    followColors();
    TCustomBoxToolEx::ChartEvent(kind, canvas, image);
    if (!m_placed)
        placeByDefault();
    m_painting = false;
}

void TCustomAxisPrmBox::Paint(QPainter& canvas)
{
    m_painting = true;
    TCustomBoxToolEx::Paint(canvas);
    TCustomAxisPrmBox* other = adjacentBox();
    // The snap rectangle follows the neighbour box while it is visible; otherwise it is empty.
    SetSnapRect(other && other->Visible() ? other->BoxRect() : TRect{});
    canvas.save();
    // Clipped so that content wider than the box cannot draw outside it.
    canvas.setClipRect(BoxRect().toQRect());
    paintContent(canvas);
    canvas.restore();
    m_painting = false;
}

void TCustomAxisPrmBox::GetHint(int x, int y, bool& handled, QString& hint)
{
    TCustomBoxToolEx::GetHint(x, y, handled, hint);
    // The hint is given only while no drag is in progress, the box is enabled and the point lies
    // inside BoxRect, edges included.
    if (DragState() == TBoxDragState::Idle && Enabled() && BoxRect().Left <= x &&
        x <= BoxRect().Right && BoxRect().Top <= y && y <= BoxRect().Bottom) {
        hint = QString::fromUtf8(tools_text::AxisBoxHint);
        handled = true;
    }
}

void TCustomAxisPrmBox::BringToFront()
{
    // A click on any box raises the whole family: the axis, its three boxes, its drawing.
    if (m_axisTool && !m_axisTool->BringingFamily() && !m_askingFamily) {
        m_askingFamily = true;
        m_axisTool->BringToFront();
        m_askingFamily = false;
        return;
    }
    TCustomBoxToolEx::BringToFront();
}

// ---- defaults and settings ----

void TCustomAxisPrmBox::SaveDefaults()
{
    TCustomBoxToolEx::SaveDefaults();
    m_savedBgColorAsChart = m_bgColorAsChart;
    m_savedRectColorAsAxis = m_rectColorAsAxis;
    saveKindDefaults();
}

void TCustomAxisPrmBox::RestoreDefaults()
{
    const AutoRepaintPause pause(Tools());
    TCustomBoxToolEx::RestoreDefaults();
    SetBgColorAsChart(m_savedBgColorAsChart);
    SetRectColorAsAxis(m_savedRectColorAsAxis);
    restoreKindDefaults();
    // A box that is visible after a restore counts as placed, so it keeps its restored place.
    if (Visible())
        m_placed = true;
}

void TCustomAxisPrmBox::WriteSettings(IniFile& ini, const std::string& section,
                                      const std::string& prefix) const
{
    TCustomBoxToolEx::WriteSettings(ini, section, prefix);
    ini.writeBool(section, prefix + ".BgColorAsChart", m_bgColorAsChart);
    // While the chart's colour is used, the stored background colour key is removed.
    if (m_bgColorAsChart)
        ini.deleteKey(section, prefix + ".BgColor");
    writeKindSettings(ini, section, prefix);
}

void TCustomAxisPrmBox::ReadSettings(const IniFile& ini, const std::string& section,
                                     const std::string& prefix)
{
    const AutoRepaintPause pause(Tools());
    TCustomBoxToolEx::ReadSettings(ini, section, prefix);
    // A missing key keeps the current value.
    SetBgColorAsChart(ini.readBool(section, prefix + ".BgColorAsChart", m_bgColorAsChart));
    readKindSettings(ini, section, prefix);
    // Settings that place the box replace the default place.
    if (ini.valueExists(section, prefix + ".LeftEx") && ini.valueExists(section, prefix + ".TopEx"))
        m_placed = true;
}

} // namespace rizud
