/*
 * Implements the base of the chart's movable boxes. Position, size, colours, transparency, anchor
 * and snap options are kept in one properties struct, and each setter repaints only on a change
 * while the box is visible. SetSize passes through ConstrainSize, so user limits and a 4-pixel
 * minimum apply there. Paint draws the background, then the frame, with a hook call after each,
 * and the Do* dispatchers forward events to optional callbacks. Reading settings and
 * RestoreDefaults both go through applyProperties with repainting paused.
 */
#include "box_tool.h"

#include "base/ini_file.h"
#include "box_cursors.h"
#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "chart_tools.h"
#include "charttools_texts.h"

#include <QPainter>

#include <algorithm>

namespace rizud {

TCustomBoxToolEx::TCustomBoxToolEx(QObject* owner) : TChartCustomToolEx(owner)
{
    // Shortcuts are off for boxes. Registering the cursors here means any box created once the GUI
    // application exists can show them.
    SetEnabledShortCut(false);
    registerBoxCursors();
}

void TCustomBoxToolEx::repaintIfVisible()
{
    if (Visible())
        Repaint();
}

void TCustomBoxToolEx::SetLeftEx(int value)
{
    if (value != m_props.left) {
        m_props.left = value;
        repaintIfVisible();
    }
}

void TCustomBoxToolEx::SetTopEx(int value)
{
    if (value != m_props.top) {
        m_props.top = value;
        repaintIfVisible();
    }
}

void TCustomBoxToolEx::SetSize(int width, int height)
{
    // Constraining comes first, so a request outside the limits that ends equal to the current
    // size causes no repaint.
    ConstrainSize(width, height);
    if (width != m_props.width || height != m_props.height) {
        m_props.width = width;
        m_props.height = height;
        repaintIfVisible();
    }
}

void TCustomBoxToolEx::SetConstraints(const TSizeConstraints& value)
{
    if (value == m_constraints)
        return;
    m_constraints = value;
    // Reapplies the current size so the new limits take effect at once.
    SetSize(m_props.width, m_props.height);
}

// A limit of zero or less means no limit. Min is applied after max, so it wins a conflict:
// MaxWidth 50 with MinWidth 80 gives 80. The 4-pixel floor applies last.
void TCustomBoxToolEx::ConstrainSize(int& width, int& height)
{
    if (m_constraints.MaxWidth > 0)
        width = std::min(width, m_constraints.MaxWidth);
    if (m_constraints.MinWidth > 0)
        width = std::max(width, m_constraints.MinWidth);
    if (m_constraints.MaxHeight > 0)
        height = std::min(height, m_constraints.MaxHeight);
    if (m_constraints.MinHeight > 0)
        height = std::max(height, m_constraints.MinHeight);
    width = std::max(width, 4);
    height = std::max(height, 4);
}

void TCustomBoxToolEx::BgChanged(bool force)
{
    // A plain colour change repaints only when the background is actually drawn. Visibility and
    // transparency changes pass force because they change whether it is drawn.
    if (Visible() && (force || (m_props.bgVisible && m_props.bgTransparency < 100)))
        Repaint();
}

void TCustomBoxToolEx::RectChanged(bool force)
{
    if (Visible() && (force || (m_props.rectVisible && m_props.rectTransparency < 100)))
        Repaint();
}

void TCustomBoxToolEx::SetBgColor(TColor value)
{
    if (value != m_props.bgColor) {
        m_props.bgColor = value;
        BgChanged(false);
    }
}

void TCustomBoxToolEx::SetBgVisible(bool value)
{
    if (value != m_props.bgVisible) {
        m_props.bgVisible = value;
        BgChanged(true);
    }
}

void TCustomBoxToolEx::SetBgPseudoTrans(bool value)
{
    if (value != m_props.bgPseudoTrans) {
        m_props.bgPseudoTrans = value;
        BgChanged(false);
    }
}

void TCustomBoxToolEx::SetBgTransparency(int value)
{
    // Transparency is clamped to 0..100 before the comparison, so 150 counts the same as 100.
    value = std::clamp(value, 0, 100);
    if (value != m_props.bgTransparency) {
        m_props.bgTransparency = value;
        BgChanged(true);
    }
}

void TCustomBoxToolEx::SetRectColor(TColor value)
{
    if (value != m_props.rectColor) {
        m_props.rectColor = value;
        RectChanged(false);
    }
}

void TCustomBoxToolEx::SetRectVisible(bool value)
{
    if (value != m_props.rectVisible) {
        m_props.rectVisible = value;
        RectChanged(true);
    }
}

void TCustomBoxToolEx::SetRectTransparency(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != m_props.rectTransparency) {
        m_props.rectTransparency = value;
        RectChanged(true);
    }
}

TRect TCustomBoxToolEx::chartPlotRect() const
{
    // Empty when the tool has no chart.
    return ParentChart() ? TRect::fromQRect(ParentChart()->plotRect()) : TRect{};
}

TRect TCustomBoxToolEx::chartBounds() const
{
    return ParentChart() ? TRect{0, 0, ParentChart()->width(), ParentChart()->height()} : TRect{};
}

void TCustomBoxToolEx::SetParentChart(ChartPanel* value)
{
    if (value == ParentChart())
        return;
    // Captures the new chart's plot rect and size before joining, after an optional layout pass so
    // the plot rect is current. RestoreDefaults reads these captures.
    if (value) {
        if (m_layoutOnJoin)
            value->updateLayout();
        m_savedChartRect = TRect::fromQRect(value->plotRect());
        m_savedBounds = TRect{0, 0, value->width(), value->height()};
    } else {
        // The chained assignment clears both captures when leaving a chart.
        m_savedChartRect = m_savedBounds = TRect{};
    }
    TChartCustomToolEx::SetParentChart(value);
}

void TCustomBoxToolEx::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage*)
{
    // The box is positioned before each chart paint, and only when a canvas is given and the box
    // is visible on a chart.
    if (kind == TToolChartEvent::ceBeforePaint && canvas && Visible() && ParentChart())
        UpdatePosition(*canvas);
}

void TCustomBoxToolEx::BringToFront()
{
    bool cancel = false;
    // A handler can set cancel to keep the box where it is in the stacking order.
    DoBringToTop(cancel);
    if (!cancel)
        TChartCustomToolEx::BringToFront();
}

void TCustomBoxToolEx::Paint(QPainter& canvas)
{
    // Without a chart, blends go toward white.
    const TColor chartColor = ParentChart() ? ParentChart()->color() : rgbColor(255, 255, 255);
    const QRect area = m_boxRect.toQRect();
    if (m_props.bgVisible && m_props.bgTransparency < 100) {
        // Opaque and pseudo-transparent backgrounds are filled solid, blended with the chart
        // colour by the transparency. Otherwise AlphaFill draws them translucent. A
        // pseudo-transparent background at 0 fills bgColor unchanged.
        if (m_props.bgPseudoTrans || m_props.bgTransparency == 0) {
            TColor fill = m_props.bgColor;
            if (m_props.bgPseudoTrans && m_props.bgTransparency > 0)
                fill = BlendColor(m_props.bgColor, chartColor, m_props.bgTransparency);
            canvas.fillRect(area, toQColor(fill));
        } else {
            AlphaFill(canvas, area, m_props.bgColor, m_props.bgTransparency);
        }
    }
    // The background hook runs even when no background was drawn.
    DoAfterDrawBg(canvas, m_boxRect);
    if (m_props.rectVisible && m_props.rectTransparency < 100 && !m_boxRect.isEmpty()) {
        TColor frame = m_props.rectColor;
        if (m_props.rectTransparency > 0)
            frame = BlendColor(m_props.rectColor, chartColor, m_props.rectTransparency);
        canvas.setPen(QPen(toQColor(frame), 1));
        canvas.setBrush(Qt::NoBrush);
        // The rect is shrunk by one so that the one-pixel pen stays inside the box area's right
        // and bottom edges.
        canvas.drawRect(area.adjusted(0, 0, -1, -1));
    }
    DoAfterDrawRect(canvas, m_boxRect);
}

void TCustomBoxToolEx::GetHint(int x, int y, bool& handled, QString& hint)
{
    const bool dragging = m_dragState != TBoxDragState::Idle;
    // During a drag the hint shows wherever the pointer is, even when the box is disabled;
    // otherwise only when the box is enabled and the point is inside it.
    if (!((m_enabled && inside(x, y)) || dragging))
        return;
    if (m_dragState == TBoxDragState::Moving) {
        // The move and size hints are filled with the position or the size, and the callback may
        // then rewrite them.
        hint = QString::fromUtf8(tools_text::BoxMoveHint)
                   .arg(QString::number(m_props.left), QString::number(m_props.top));
        handled = true;
        DoHintMove(hint, handled);
    } else if (m_dragState == TBoxDragState::Sizing) {
        hint = QString::fromUtf8(tools_text::BoxSizeHint)
                   .arg(QString::number(m_props.width), QString::number(m_props.height));
        handled = true;
        DoHintSize(hint, handled);
    } else {
        // With an empty m_hint, handled changes only if the OnHint callback exists.
        if (!m_hint.isEmpty()) {
            hint = m_hint;
            handled = true;
        }
        DoHint(hint, handled);
    }
}

// Sets position, size and the box rectangle directly, with no constraints and no repaint.
void TCustomBoxToolEx::setBoundsQuiet(int left, int top, int width, int height)
{
    m_props.left = left;
    m_props.top = top;
    m_props.width = width;
    m_props.height = height;
    m_boxRect = TRect{left, top, left + width, top + height};
}

// Sets both colours without change checks or repaint.
void TCustomBoxToolEx::setColorsQuiet(TColor bgColor, TColor rectColor)
{
    m_props.bgColor = bgColor;
    m_props.rectColor = rectColor;
}

// ---- defaults and settings ----

void TCustomBoxToolEx::SaveDefaults()
{
    // Copies the whole struct, position and size included.
    m_defaults = m_props;
}

void TCustomBoxToolEx::applyProperties(const BoxProperties& p, std::optional<bool> visible)
{
    // The pause object lives for the whole call and covers every setter below.
    const AutoRepaintPause pause(Tools());
    SetLeftEx(p.left);
    SetTopEx(p.top);
    SetSize(p.width, p.height);
    // Visibility changes only when a value is passed: ReadSettings passes one and RestoreDefaults
    // does not.
    if (visible)
        SetVisible(*visible);
    SetEnabledMove(p.enabledMove);
    SetEnabledSize(p.enabledSize);
    SetAutoAnchors(p.autoAnchors);
    SetAnchors(p.anchors);
    SetSnapToChartRect(p.snapToChartRect);
    SetSnapToBounds(p.snapToBounds);
    SetSnapToPoint(p.snapToPoint);
    SetSnapToRect(p.snapToRect);
    SetSnapRect(p.snapRect);
    SetSnapTolerance(p.snapTolerance);
    SetBgColor(p.bgColor);
    SetBgVisible(p.bgVisible);
    SetBgPseudoTrans(p.bgPseudoTrans);
    SetBgTransparency(p.bgTransparency);
    SetRectColor(p.rectColor);
    SetRectVisible(p.rectVisible);
    SetRectTransparency(p.rectTransparency);
}

void TCustomBoxToolEx::RestoreDefaults()
{
    // The position counts as restored only when a chart's rects were captured when the box joined
    // it.
    m_positionRestored = !m_savedChartRect.isEmpty() && !m_savedBounds.isEmpty();
    applyProperties(m_defaults, std::nullopt);
}

void TCustomBoxToolEx::WriteSettings(IniFile& ini, const std::string& section,
                                     const std::string& prefix) const
{
    // Keys are the prefix, a dot and the name: prefix Box1 gives Box1.LeftEx.
    auto key = [&prefix](const char* name) { return prefix + "." + name; };
    ini.writeInteger(section, key("LeftEx"), m_props.left);
    ini.writeInteger(section, key("TopEx"), m_props.top);
    ini.writeInteger(section, key("Width"), m_props.width);
    ini.writeInteger(section, key("Height"), m_props.height);
    ini.writeBool(section, key("Visible"), Visible());
    ini.writeBool(section, key("EnabledMove"), m_props.enabledMove);
    ini.writeBool(section, key("EnabledSize"), m_props.enabledSize);
    ini.writeBool(section, key("AutoAnchors"), m_props.autoAnchors);
    // Anchors are worth storing only when they are not the automatic or default ones.
    if (!m_props.autoAnchors && (!(m_props.anchors & akLeft) || !(m_props.anchors & akTop)))
        ini.writeInteger(section, key("Anchors"), m_props.anchors);
    else
        ini.deleteKey(section, key("Anchors"));
    ini.writeBool(section, key("SnapToChartRect"), m_props.snapToChartRect);
    ini.writeBool(section, key("SnapToBounds"), m_props.snapToBounds);
    ini.writeBool(section, key("SnapToPoint"), m_props.snapToPoint);
    ini.writeBool(section, key("SnapToRect"), m_props.snapToRect);
    // SnapRect has no key, so reading keeps the current one.
    ini.writeInteger(section, key("SnapTolerance"), m_props.snapTolerance);
    // Colours are stored as plain integers.
    ini.writeInteger(section, key("BgColor"), m_props.bgColor);
    ini.writeBool(section, key("BgVisible"), m_props.bgVisible);
    ini.writeBool(section, key("BgPseudoTrans"), m_props.bgPseudoTrans);
    ini.writeInteger(section, key("BgTransparency"), m_props.bgTransparency);
    ini.writeInteger(section, key("RectColor"), m_props.rectColor);
    ini.writeBool(section, key("RectVisible"), m_props.rectVisible);
    ini.writeInteger(section, key("RectTransparency"), m_props.rectTransparency);
}

void TCustomBoxToolEx::ReadSettings(const IniFile& ini, const std::string& section,
                                    const std::string& prefix)
{
    auto key = [&prefix](const char* name) { return prefix + "." + name; };
    // Each helper reads prefix.name and falls back to the given default.
    auto integer = [&](const char* name, int def) {
        return static_cast<int>(ini.readInteger(section, key(name), def));
    };
    auto flag = [&](const char* name, bool def) { return ini.readBool(section, key(name), def); };
    auto color = [&](const char* name, TColor def) {
        return static_cast<TColor>(ini.readInteger(section, key(name), def));
    };
    // Missing keys keep the current values (the anchors fall back to left and top).
    BoxProperties p = m_props;
    p.left = integer("LeftEx", p.left);
    p.top = integer("TopEx", p.top);
    p.width = integer("Width", p.width);
    p.height = integer("Height", p.height);
    // Visibility is read on its own because it is not part of the properties struct.
    const bool visible = flag("Visible", Visible());
    p.enabledMove = flag("EnabledMove", p.enabledMove);
    p.enabledSize = flag("EnabledSize", p.enabledSize);
    p.autoAnchors = flag("AutoAnchors", p.autoAnchors);
    // The mask keeps only the low four bits, so stray bits never reach SetAnchors.
    p.anchors = static_cast<TAnchors>(integer("Anchors", akLeft | akTop) & 0x0F);
    p.snapToChartRect = flag("SnapToChartRect", p.snapToChartRect);
    p.snapToBounds = flag("SnapToBounds", p.snapToBounds);
    p.snapToPoint = flag("SnapToPoint", p.snapToPoint);
    p.snapToRect = flag("SnapToRect", p.snapToRect);
    p.snapTolerance = integer("SnapTolerance", p.snapTolerance);
    p.bgColor = color("BgColor", p.bgColor);
    p.bgVisible = flag("BgVisible", p.bgVisible);
    p.bgPseudoTrans = flag("BgPseudoTrans", p.bgPseudoTrans);
    // Out-of-range transparencies are clamped by their setters when applied.
    p.bgTransparency = integer("BgTransparency", p.bgTransparency);
    p.rectColor = color("RectColor", p.rectColor);
    p.rectVisible = flag("RectVisible", p.rectVisible);
    p.rectTransparency = integer("RectTransparency", p.rectTransparency);
    // Applying through the setters gives the read values the same constraints and clamping as
    // changes made by the user.
    applyProperties(p, visible);
}

// ---- event dispatchers ----

void TCustomBoxToolEx::DoBringToTop(bool& cancel)
{
    // Each dispatcher calls its callback only when one is set.
    if (OnBringToTop)
        OnBringToTop(this, cancel);
}

void TCustomBoxToolEx::DoBounding(TRect& rect)
{
    if (OnBounding)
        OnBounding(this, rect);
}

void TCustomBoxToolEx::DoMoveStart()
{
    if (OnMoveStart)
        OnMoveStart(this);
}

void TCustomBoxToolEx::DoMove()
{
    if (OnMove)
        OnMove(this);
}

void TCustomBoxToolEx::DoMoveEnd()
{
    if (OnMoveEnd)
        OnMoveEnd(this);
}

void TCustomBoxToolEx::DoSizeStart()
{
    if (OnSizeStart)
        OnSizeStart(this);
}

void TCustomBoxToolEx::DoSize()
{
    if (OnSize)
        OnSize(this);
}

void TCustomBoxToolEx::DoSizeEnd()
{
    if (OnSizeEnd)
        OnSizeEnd(this);
}

void TCustomBoxToolEx::DoRightClick(TShiftState shift, int x, int y, bool& handled)
{
    // The click and hint dispatchers set handled only when a callback exists and otherwise leave
    // it untouched.
    if (OnRightClick) {
        OnRightClick(this, shift, x, y);
        handled = true;
    }
}

void TCustomBoxToolEx::DoDblClick(bool& handled)
{
    if (OnDblClick) {
        OnDblClick(this);
        handled = true;
    }
}

void TCustomBoxToolEx::DoHint(QString& hint, bool& handled)
{
    if (OnHint) {
        OnHint(this, hint);
        handled = true;
    }
}

void TCustomBoxToolEx::DoHintMove(QString& hint, bool& handled)
{
    if (OnHintMove) {
        OnHintMove(this, hint);
        handled = true;
    }
}

void TCustomBoxToolEx::DoHintSize(QString& hint, bool& handled)
{
    if (OnHintSize) {
        OnHintSize(this, hint);
        handled = true;
    }
}

void TCustomBoxToolEx::DoBeforeDraw(QPainter& canvas, TRect& rect)
{
    // The draw hooks receive the rect by reference, so a callback can change it in place.
    if (OnBeforeDraw)
        OnBeforeDraw(this, canvas, rect);
}

void TCustomBoxToolEx::DoAfterDrawBg(QPainter& canvas, TRect& rect)
{
    if (OnAfterDrawBg)
        OnAfterDrawBg(this, canvas, rect);
}

void TCustomBoxToolEx::DoAfterDrawRect(QPainter& canvas, TRect& rect)
{
    if (OnAfterDrawRect)
        OnAfterDrawRect(this, canvas, rect);
}

void TCustomBoxToolEx::DoDetectBoxRect(TBoxRect& zone)
{
    // A callback can rewrite zone in place.
    if (OnDetectBoxRect)
        OnDetectBoxRect(this, zone);
}

} // namespace rizud
