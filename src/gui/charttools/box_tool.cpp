#include "box_tool.h"

#include "base/ini_file.h"
#include "box_cursors.h"
#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "chart_tools.h"

#include <QPainter>

#include <algorithm>

namespace rizud {

TCustomBoxToolEx::TCustomBoxToolEx(QObject* owner) : TChartCustomToolEx(owner)
{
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
    if (value != m_left) {
        m_left = value;
        repaintIfVisible();
    }
}

void TCustomBoxToolEx::SetTopEx(int value)
{
    if (value != m_top) {
        m_top = value;
        repaintIfVisible();
    }
}

void TCustomBoxToolEx::SetSize(int width, int height)
{
    ConstrainSize(width, height);
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        repaintIfVisible();
    }
}

void TCustomBoxToolEx::SetConstraints(const TSizeConstraints& value)
{
    if (value == m_constraints)
        return;
    m_constraints = value;
    SetSize(m_width, m_height);
}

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
    if (Visible() && (force || (m_bgVisible && m_bgTransparency < 100)))
        Repaint();
}

void TCustomBoxToolEx::RectChanged(bool force)
{
    if (Visible() && (force || (m_rectVisible && m_rectTransparency < 100)))
        Repaint();
}

void TCustomBoxToolEx::SetBgColor(TColor value)
{
    if (value != m_bgColor) {
        m_bgColor = value;
        BgChanged(false);
    }
}

void TCustomBoxToolEx::SetBgVisible(bool value)
{
    if (value != m_bgVisible) {
        m_bgVisible = value;
        BgChanged(true);
    }
}

void TCustomBoxToolEx::SetBgPseudoTrans(bool value)
{
    if (value != m_bgPseudoTrans) {
        m_bgPseudoTrans = value;
        BgChanged(false);
    }
}

void TCustomBoxToolEx::SetBgTransparency(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != m_bgTransparency) {
        m_bgTransparency = value;
        BgChanged(true);
    }
}

void TCustomBoxToolEx::SetRectColor(TColor value)
{
    if (value != m_rectColor) {
        m_rectColor = value;
        RectChanged(false);
    }
}

void TCustomBoxToolEx::SetRectVisible(bool value)
{
    if (value != m_rectVisible) {
        m_rectVisible = value;
        RectChanged(true);
    }
}

void TCustomBoxToolEx::SetRectTransparency(int value)
{
    value = std::clamp(value, 0, 100);
    if (value != m_rectTransparency) {
        m_rectTransparency = value;
        RectChanged(true);
    }
}

TRect TCustomBoxToolEx::chartPlotRect() const
{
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
    if (value) {
        value->updateLayout();
        m_savedChartRect = TRect::fromQRect(value->plotRect());
        m_savedBounds = TRect{0, 0, value->width(), value->height()};
    } else {
        m_savedChartRect = m_savedBounds = TRect{};
    }
    TChartCustomToolEx::SetParentChart(value);
}

void TCustomBoxToolEx::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage*)
{
    if (kind == TToolChartEvent::ceBeforePaint && canvas && Visible() && ParentChart())
        UpdatePosition(*canvas);
}

void TCustomBoxToolEx::BringToFront()
{
    bool cancel = false;
    DoBringToTop(cancel);
    if (!cancel)
        TChartCustomToolEx::BringToFront();
}

void TCustomBoxToolEx::Paint(QPainter& canvas)
{
    const TColor chartColor = ParentChart() ? ParentChart()->color() : rgbColor(255, 255, 255);
    const QRect area = m_boxRect.toQRect();
    if (m_bgVisible && m_bgTransparency < 100) {
        if (m_bgPseudoTrans || m_bgTransparency == 0) {
            TColor fill = m_bgColor;
            if (m_bgPseudoTrans && m_bgTransparency > 0)
                fill = BlendColor(m_bgColor, chartColor, m_bgTransparency);
            canvas.fillRect(area, toQColor(fill));
        } else {
            AlphaFill(canvas, area, m_bgColor, m_bgTransparency);
        }
    }
    DoAfterDrawBg(canvas, m_boxRect);
    if (m_rectVisible && m_rectTransparency < 100 && !m_boxRect.isEmpty()) {
        TColor frame = m_rectColor;
        if (m_rectTransparency > 0)
            frame = BlendColor(m_rectColor, chartColor, m_rectTransparency);
        canvas.setPen(QPen(toQColor(frame), 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(area.adjusted(0, 0, -1, -1));
    }
    DoAfterDrawRect(canvas, m_boxRect);
}

void TCustomBoxToolEx::GetHint(int x, int y, bool& handled, QString& hint)
{
    const bool dragging = m_dragState != TBoxDragState::Idle;
    if (!((m_enabled && inside(x, y)) || dragging))
        return;
    if (m_dragState == TBoxDragState::Moving) {
        hint = QString::asprintf("Горизонтальная позиция %d px, вертикальная позиция %d px", m_left,
                                 m_top);
        handled = true;
        DoHintMove(hint, handled);
    } else if (m_dragState == TBoxDragState::Sizing) {
        hint = QString::asprintf("Ширина %d px, высота %d px", m_width, m_height);
        handled = true;
        DoHintSize(hint, handled);
    } else {
        if (!m_hint.isEmpty()) {
            hint = m_hint;
            handled = true;
        }
        DoHint(hint, handled);
    }
}

// ---- defaults and settings ----

void TCustomBoxToolEx::SaveDefaults()
{
    Defaults& d = m_defaults;
    d.left = m_left;
    d.top = m_top;
    d.width = m_width;
    d.height = m_height;
    d.enabledMove = m_enabledMove;
    d.enabledSize = m_enabledSize;
    d.autoAnchors = m_autoAnchors;
    d.anchors = m_anchors;
    d.snapToChartRect = m_snapToChartRect;
    d.snapToBounds = m_snapToBounds;
    d.snapToPoint = m_snapToPoint;
    d.snapToRect = m_snapToRect;
    d.snapRect = m_snapRect;
    d.snapTolerance = m_snapTolerance;
    d.bgColor = m_bgColor;
    d.bgVisible = m_bgVisible;
    d.bgPseudoTrans = m_bgPseudoTrans;
    d.bgTransparency = m_bgTransparency;
    d.rectColor = m_rectColor;
    d.rectVisible = m_rectVisible;
    d.rectTransparency = m_rectTransparency;
}

void TCustomBoxToolEx::RestoreDefaults()
{
    const AutoRepaintPause pause(Tools());
    m_positionRestored = !m_savedChartRect.isEmpty() && !m_savedBounds.isEmpty();
    const Defaults& d = m_defaults;
    SetLeftEx(d.left);
    SetTopEx(d.top);
    SetSize(d.width, d.height);
    SetEnabledMove(d.enabledMove);
    SetEnabledSize(d.enabledSize);
    SetAutoAnchors(d.autoAnchors);
    SetAnchors(d.anchors);
    SetSnapToChartRect(d.snapToChartRect);
    SetSnapToBounds(d.snapToBounds);
    SetSnapToPoint(d.snapToPoint);
    SetSnapToRect(d.snapToRect);
    SetSnapRect(d.snapRect);
    SetSnapTolerance(d.snapTolerance);
    SetBgColor(d.bgColor);
    SetBgVisible(d.bgVisible);
    SetBgPseudoTrans(d.bgPseudoTrans);
    SetBgTransparency(d.bgTransparency);
    SetRectColor(d.rectColor);
    SetRectVisible(d.rectVisible);
    SetRectTransparency(d.rectTransparency);
}

void TCustomBoxToolEx::WriteSettings(IniFile& ini, const std::string& section,
                                     const std::string& prefix) const
{
    auto key = [&prefix](const char* name) { return prefix + "." + name; };
    ini.writeInteger(section, key("LeftEx"), m_left);
    ini.writeInteger(section, key("TopEx"), m_top);
    ini.writeInteger(section, key("Width"), m_width);
    ini.writeInteger(section, key("Height"), m_height);
    ini.writeBool(section, key("Visible"), Visible());
    ini.writeBool(section, key("EnabledMove"), m_enabledMove);
    ini.writeBool(section, key("EnabledSize"), m_enabledSize);
    ini.writeBool(section, key("AutoAnchors"), m_autoAnchors);
    // Anchors are worth storing only when they are not the automatic or default ones.
    if (!m_autoAnchors && (!(m_anchors & akLeft) || !(m_anchors & akTop)))
        ini.writeInteger(section, key("Anchors"), m_anchors);
    else
        ini.deleteKey(section, key("Anchors"));
    ini.writeBool(section, key("SnapToChartRect"), m_snapToChartRect);
    ini.writeBool(section, key("SnapToBounds"), m_snapToBounds);
    ini.writeBool(section, key("SnapToPoint"), m_snapToPoint);
    ini.writeBool(section, key("SnapToRect"), m_snapToRect);
    ini.writeInteger(section, key("SnapTolerance"), m_snapTolerance);
    ini.writeInteger(section, key("BgColor"), m_bgColor);
    ini.writeBool(section, key("BgVisible"), m_bgVisible);
    ini.writeBool(section, key("BgPseudoTrans"), m_bgPseudoTrans);
    ini.writeInteger(section, key("BgTransparency"), m_bgTransparency);
    ini.writeInteger(section, key("RectColor"), m_rectColor);
    ini.writeBool(section, key("RectVisible"), m_rectVisible);
    ini.writeInteger(section, key("RectTransparency"), m_rectTransparency);
}

void TCustomBoxToolEx::ReadSettings(const IniFile& ini, const std::string& section,
                                    const std::string& prefix)
{
    auto key = [&prefix](const char* name) { return prefix + "." + name; };
    auto integer = [&](const char* name, int def) {
        return static_cast<int>(ini.readInteger(section, key(name), def));
    };
    auto flag = [&](const char* name, bool def) { return ini.readBool(section, key(name), def); };
    const AutoRepaintPause pause(Tools());
    SetLeftEx(integer("LeftEx", m_left));
    SetTopEx(integer("TopEx", m_top));
    SetSize(integer("Width", m_width), integer("Height", m_height));
    SetVisible(flag("Visible", Visible()));
    SetEnabledMove(flag("EnabledMove", m_enabledMove));
    SetEnabledSize(flag("EnabledSize", m_enabledSize));
    SetAutoAnchors(flag("AutoAnchors", m_autoAnchors));
    SetAnchors(static_cast<TAnchors>(integer("Anchors", akLeft | akTop) & 0x0F));
    SetSnapToChartRect(flag("SnapToChartRect", m_snapToChartRect));
    SetSnapToBounds(flag("SnapToBounds", m_snapToBounds));
    SetSnapToPoint(flag("SnapToPoint", m_snapToPoint));
    SetSnapToRect(flag("SnapToRect", m_snapToRect));
    SetSnapTolerance(integer("SnapTolerance", m_snapTolerance));
    SetBgColor(static_cast<TColor>(ini.readInteger(section, key("BgColor"), m_bgColor)));
    SetBgVisible(flag("BgVisible", m_bgVisible));
    SetBgPseudoTrans(flag("BgPseudoTrans", m_bgPseudoTrans));
    SetBgTransparency(integer("BgTransparency", m_bgTransparency));
    SetRectColor(static_cast<TColor>(ini.readInteger(section, key("RectColor"), m_rectColor)));
    SetRectVisible(flag("RectVisible", m_rectVisible));
    SetRectTransparency(integer("RectTransparency", m_rectTransparency));
}

// ---- event dispatchers ----

void TCustomBoxToolEx::DoBringToTop(bool& cancel)
{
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
    if (OnDetectBoxRect)
        OnDetectBoxRect(this, zone);
}

} // namespace rizud
