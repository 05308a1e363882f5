#pragma once
// A rectangle on a chart that the user moves and resizes: keeps its place when the chart is
// resized, snaps to the plot, the chart's edges, a neighbouring box or a point its owner
// supplies, and paints a background and a frame with real or faked transparency. The base
// of the axis parameter boxes, the ruler and its marker box.

#include "base/color.h"
#include "chart_tool.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QPainter;

namespace rizud {

class IniFile;

// Edges as the tools compute them: Right and Bottom lie one past the last pixel.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect& r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool operator==(const TRect&) const = default;
};

enum class TBoxRect {
    brNone,
    brMain,
    brLeft,
    brTopLeft,
    brTop,
    brTopRight,
    brRight,
    brBottomRight,
    brBottom,
    brBottomLeft
};

struct TSnapPoint {
    int X = 0;
    int Y = 0;
    bool Active = false;
    uint8_t Side = 0; // 0, 2: box beside the point horizontally; 1, 3: vertically
};

using TAnchors = uint8_t;
constexpr TAnchors akLeft = 0x01;
constexpr TAnchors akTop = 0x02;
constexpr TAnchors akRight = 0x04;
constexpr TAnchors akBottom = 0x08;

// Edge bits of the snap records.
constexpr uint8_t snapLeft = 1;
constexpr uint8_t snapTop = 2;
constexpr uint8_t snapRight = 4;
constexpr uint8_t snapBottom = 8;

struct TSizeConstraints {
    int MinWidth = 0; // 0 = no limit
    int MaxWidth = 0;
    int MinHeight = 0;
    int MaxHeight = 0;
    bool operator==(const TSizeConstraints&) const = default;
};

// Screen cursors of the box.
constexpr int crBoxMove = 500;
constexpr int crBoxSizeNS = 501;
constexpr int crBoxSizeNESW = 502;
constexpr int crBoxSizeWE = 503;
constexpr int crBoxSizeNWSE = 504;

enum class TBoxDragState : uint8_t { Idle = 0, Moving = 1, Sizing = 2 };

// What a box keeps of its own: placement, behaviour and look. One record serves the
// members, the saved defaults and the settings read and written.
struct BoxProperties {
    int left = 0;
    int top = 0;
    int width = 20;
    int height = 20;
    bool enabledMove = true;
    bool enabledSize = true;
    bool autoAnchors = true;
    TAnchors anchors = akLeft | akTop;
    bool snapToChartRect = true;
    bool snapToBounds = true;
    bool snapToPoint = false;
    bool snapToRect = true;
    TRect snapRect;
    int snapTolerance = 8;
    TColor bgColor = clInfoBk;
    bool bgVisible = true;
    bool bgPseudoTrans = false;
    int bgTransparency = 0;
    TColor rectColor = clBtnFace;
    bool rectVisible = true;
    int rectTransparency = 0;
};

class TCustomBoxToolEx : public TChartCustomToolEx {
    Q_OBJECT
public:
    explicit TCustomBoxToolEx(QObject* owner = nullptr);

    // ---- properties ----
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& value) { m_hint = value; }
    int LeftEx() const { return m_props.left; }
    void SetLeftEx(int value);
    int TopEx() const { return m_props.top; }
    void SetTopEx(int value);
    int Width() const { return m_props.width; }
    void SetWidth(int value) { SetSize(value, m_props.height); }
    int Height() const { return m_props.height; }
    void SetHeight(int value) { SetSize(m_props.width, value); }
    void SetSize(int width, int height);
    const TSizeConstraints& Constraints() const { return m_constraints; }
    void SetConstraints(const TSizeConstraints& value);
    bool EnabledMove() const { return m_props.enabledMove; }
    void SetEnabledMove(bool value) { m_props.enabledMove = value; }
    bool EnabledSize() const { return m_props.enabledSize; }
    void SetEnabledSize(bool value) { m_props.enabledSize = value; }
    bool AutoAnchors() const { return m_props.autoAnchors; }
    void SetAutoAnchors(bool value) { m_props.autoAnchors = value; }
    TAnchors Anchors() const { return m_props.anchors; }
    void SetAnchors(TAnchors value) { m_props.anchors = value; }
    bool SnapToChartRect() const { return m_props.snapToChartRect; }
    void SetSnapToChartRect(bool value) { m_props.snapToChartRect = value; }
    bool SnapToBounds() const { return m_props.snapToBounds; }
    void SetSnapToBounds(bool value) { m_props.snapToBounds = value; }
    bool SnapToPoint() const { return m_props.snapToPoint; }
    void SetSnapToPoint(bool value) { m_props.snapToPoint = value; }
    bool SnapToRect() const { return m_props.snapToRect; }
    void SetSnapToRect(bool value) { m_props.snapToRect = value; }
    int SnapTolerance() const { return m_props.snapTolerance; }
    void SetSnapTolerance(int value) { m_props.snapTolerance = value; }
    TColor BgColor() const { return m_props.bgColor; }
    void SetBgColor(TColor value);
    bool BgVisible() const { return m_props.bgVisible; }
    void SetBgVisible(bool value);
    bool BgPseudoTrans() const { return m_props.bgPseudoTrans; }
    void SetBgPseudoTrans(bool value);
    int BgTransparency() const { return m_props.bgTransparency; }
    void SetBgTransparency(int value);
    TColor RectColor() const { return m_props.rectColor; }
    void SetRectColor(TColor value);
    bool RectVisible() const { return m_props.rectVisible; }
    void SetRectVisible(bool value);
    int RectTransparency() const { return m_props.rectTransparency; }
    void SetRectTransparency(int value);

    // ---- events ----
    std::function<void(TCustomBoxToolEx*, TSnapPoint&)> OnGetSnapPoint;
    std::function<void(TCustomBoxToolEx*, bool& cancel)> OnBringToTop;
    std::function<void(TCustomBoxToolEx*, TRect&)> OnBounding;
    std::function<void(TCustomBoxToolEx*)> OnMoveStart, OnMove, OnMoveEnd;
    std::function<void(TCustomBoxToolEx*)> OnSizeStart, OnSize, OnSizeEnd;
    std::function<void(TCustomBoxToolEx*, TShiftState, int x, int y)> OnRightClick;
    std::function<void(TCustomBoxToolEx*)> OnDblClick;
    std::function<void(TCustomBoxToolEx*, QString&)> OnHint, OnHintMove, OnHintSize;
    std::function<void(TCustomBoxToolEx*, QPainter&, TRect&)> OnBeforeDraw, OnAfterDrawBg,
        OnAfterDrawRect;
    std::function<void(TCustomBoxToolEx*, TBoxRect&)> OnDetectBoxRect;

    // ---- state the subclasses and owners read ----
    const TRect& BoxRect() const { return m_boxRect; }
    const TRect& PrevBoxRect() const { return m_prevBoxRect; }
    const TRect& SnapRect() const { return m_props.snapRect; }
    void SetSnapRect(const TRect& value) { m_props.snapRect = value; }
    uint8_t ChartRectSnap() const { return m_chartRectSnap; }
    uint8_t BoundsSnap() const { return m_boundsSnap; }
    uint8_t RectSnap() const { return m_rectSnap; }
    TBoxDragState DragState() const { return m_dragState; }
    uint8_t DragEdges() const { return m_dragEdges; }
    bool PositionRestored() const { return m_positionRestored; }
    const TSnapPoint& StoredSnapPoint() const { return m_snapPoint; }

    TBoxRect HitZone(int x, int y);
    // Moves the box with the point given by OnGetSnapPoint; true when the box moved.
    bool FollowSnapPoint();

    virtual void ConstrainSize(int& width, int& height);
    virtual void BgChanged(bool force);
    virtual void RectChanged(bool force);
    virtual void SaveDefaults();
    virtual void RestoreDefaults();
    // The box's settings in a settings store under "<prefix>.<name>" keys.
    virtual void WriteSettings(IniFile& ini, const std::string& section,
                               const std::string& prefix) const;
    virtual void ReadSettings(const IniFile& ini, const std::string& section,
                              const std::string& prefix);

    // TChartCustomToolEx
    void SetParentChart(ChartPanel* value) override;
    void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) override;
    void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int wheelDelta, int x,
                    int y, TShiftState shift) override;
    void GetHint(int x, int y, bool& handled, QString& hint) override;
    void Paint(QPainter& canvas) override;
    void BringToFront() override;

protected:
    // One dispatcher per event; subclasses override them to react without a handler.
    virtual void DoBringToTop(bool& cancel);
    virtual void DoBounding(TRect& rect);
    virtual void DoMoveStart();
    virtual void DoMove();
    virtual void DoMoveEnd();
    virtual void DoSizeStart();
    virtual void DoSize();
    virtual void DoSizeEnd();
    virtual void DoRightClick(TShiftState shift, int x, int y, bool& handled);
    virtual void DoDblClick(bool& handled);
    virtual void DoHint(QString& hint, bool& handled);
    virtual void DoHintMove(QString& hint, bool& handled);
    virtual void DoHintSize(QString& hint, bool& handled);
    virtual void DoBeforeDraw(QPainter& canvas, TRect& rect);
    virtual void DoAfterDrawBg(QPainter& canvas, TRect& rect);
    virtual void DoAfterDrawRect(QPainter& canvas, TRect& rect);
    virtual void DoDetectBoxRect(TBoxRect& zone);

    // Places the box for the chart's present rectangles (run before each paint).
    void UpdatePosition(QPainter& canvas);
    TRect chartPlotRect() const;
    TRect chartBounds() const;
    // Whether joining a chart lays the chart out first to record its present rectangles.
    // Boxes that place themselves at their first paint need not, and a chart not shown yet
    // then keeps its layout to itself.
    void setLayoutOnJoin(bool value) { m_layoutOnJoin = value; }
    // Changes a subclass makes while the tools are being painted: stored, and the paint
    // rectangle follows, without asking for another repaint.
    void setBoundsQuiet(int left, int top, int width, int height);
    void setColorsQuiet(TColor bgColor, TColor rectColor);
    // Which sides of SnapRect the box sticks to (a subclass that keeps a box beside another).
    void setRectSnapQuiet(uint8_t bits) { m_rectSnap = bits; }
    int previousWidth() const { return m_prevWidth; }
    int previousHeight() const { return m_prevHeight; }

private:
    // Sets the properties through the setters, so that each takes its effect, with repaints
    // paused; visible, when given, is set right after the placement.
    void applyProperties(const BoxProperties& p, std::optional<bool> visible);

    bool inside(int x, int y) const;
    uint8_t snapInside(const TRect& rect);
    uint8_t snapOutside(const TRect& rect);
    void reapplyInsideSnap(const TRect& rect, uint8_t bits);
    void clampIntoChart();
    void dragTo(int x, int y);
    void repaintIfVisible();

    bool m_enabled = true;
    bool m_layoutOnJoin = true;
    QString m_hint;
    BoxProperties m_props;
    TSizeConstraints m_constraints;

    TRect m_boxRect;
    TRect m_prevBoxRect;
    uint8_t m_chartRectSnap = 0;
    uint8_t m_boundsSnap = 0;
    uint8_t m_rectSnap = 0;
    TBoxDragState m_dragState = TBoxDragState::Idle;
    uint8_t m_dragEdges = 0;
    int m_dragOffsetX = 0;
    int m_dragOffsetY = 0;
    bool m_rightClickPending = false;
    double m_relativeX = 0;
    double m_relativeY = 0;
    bool m_relativeXValid = false;
    bool m_relativeYValid = false;
    TRect m_savedChartRect;
    TRect m_savedBounds;
    int m_prevWidth = 20;
    int m_prevHeight = 20;
    bool m_positionRestored = false;
    TSnapPoint m_snapPoint;
    BoxProperties m_defaults; // SaveDefaults keeps, RestoreDefaults applies
};

// The box with every property open to its owner.
class TBoxToolEx : public TCustomBoxToolEx {
    Q_OBJECT
public:
    using TCustomBoxToolEx::TCustomBoxToolEx;
};

} // namespace rizud
