#pragma once
// A draggable line across the plot at one value of one axis, with a grip icon at one edge of
// the plot and an optional remark label: the measuring markers on the time axis and the
// trigger level marker on a channel axis. It either keeps its screen place while the signal
// scrolls under it (its value follows) or keeps its value and moves with the signal.

#include "base/color.h"
#include "chart_tool.h"
#include "marker_icon.h"

#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QString>

#include <functional>

namespace rizud {

class ChartAxis;

// Screen cursors of a marker being dragged along a vertical or a horizontal axis.
constexpr int crMarkerV = 300;
constexpr int crMarkerH = 301;

enum class TMarkerAttach : uint8_t { maToScreen, maToSignal };

using TMarkerOptions = uint8_t;
constexpr TMarkerOptions moHideOutsideRect = 0x01;
constexpr TMarkerOptions moClipOutsideRect = 0x02;
constexpr TMarkerOptions moValueInRemark = 0x04;

enum class TMarkerInitPos : uint8_t { mipAxisInitPos, mipValue, mipPosition };
enum class TMarkerLayoutAxis : uint8_t { mlaOnAxis, mlaOtherSide };
enum class TMarkerLayoutRect : uint8_t { mlrInside, mlrOutside };
enum class TRemarkLayout : uint8_t { rlInline, rlAcross };
enum class TRemarkPosition : uint8_t { rpNearMarker, rpOtherSide };

class TMarkerToolEx : public TChartCustomToolEx {
    Q_OBJECT
public:
    explicit TMarkerToolEx(QObject* owner = nullptr);

    // ---- properties ----
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& value) { m_hint = value; }
    // The bound axis's name once bound; a name the chart lacks binds the bottom axis.
    const QString& AxisName() const { return m_axisName; }
    void SetAxisName(const QString& value);
    ChartAxis* Axis() const { return m_axis; }
    TMarkerAttach Attach() const { return m_attach; }
    void SetAttach(TMarkerAttach value);
    double Value() const { return m_value; }
    // Moves the marker to the value at the next position update, whatever Attach is.
    void SetValue(double value);
    TMarkerOptions Options() const { return m_options; }
    void SetOptions(TMarkerOptions value);
    TMarkerInitPos InitPos() const { return m_initPos; }
    void SetInitPos(TMarkerInitPos value) { m_initPos = value; }
    TMarkerInitPos InitRePos() const { return m_initRePos; }
    void SetInitRePos(TMarkerInitPos value) { m_initRePos = value; }
    double InitAxisPos() const { return m_initAxisPos; }
    void SetInitAxisPos(double value) { m_initAxisPos = value; }
    const QPen& Pen() const { return m_pen; }
    void SetPen(const QPen& value);
    QChar IconSymbol() const { return m_iconSymbol; }
    // Space (none), '0'..'9' or 'A'..'F'; anything else is refused.
    void SetIconSymbol(QChar value);
    TMarkerLayoutAxis IconLayoutAxis() const { return m_iconLayoutAxis; }
    void SetIconLayoutAxis(TMarkerLayoutAxis value);
    TMarkerLayoutRect IconLayoutRect() const { return m_iconLayoutRect; }
    void SetIconLayoutRect(TMarkerLayoutRect value);
    TMarkerShape IconShape() const { return m_iconShape; }
    void SetIconShape(TMarkerShape value);
    int IconWidth() const { return m_iconWidth; }
    void SetIconWidth(int value);
    int IconHeight() const { return m_iconHeight; }
    void SetIconHeight(int value);
    const QString& Remark() const { return m_remark; }
    void SetRemark(const QString& value);
    bool RemarkVisible() const { return m_remarkVisible; }
    void SetRemarkVisible(bool value);
    bool RemarkHideInHint() const { return m_remarkHideInHint; }
    void SetRemarkHideInHint(bool value) { m_remarkHideInHint = value; }
    const QFont& RemarkFont() const { return m_remarkFont; }
    void SetRemarkFont(const QFont& value);
    TRemarkLayout RemarkLayout() const { return m_remarkLayout; }
    void SetRemarkLayout(TRemarkLayout value);
    TRemarkPosition RemarkPosition() const { return m_remarkPosition; }
    void SetRemarkPosition(TRemarkPosition value);
    TColor RemarkBrushColor() const { return m_remarkBrushColor; }
    void SetRemarkBrushColor(TColor value);
    TColor RemarkPenColor() const { return m_remarkPenColor; }
    void SetRemarkPenColor(TColor value);
    int RemarkTransparency() const { return m_remarkTransparency; }
    void SetRemarkTransparency(int value);
    const QString& RemarkValueFormat() const { return m_remarkValueFormat; }
    void SetRemarkValueFormat(const QString& value);
    // Written after the value (with a space) when moValueInRemark writes the remark.
    const QString& RemarkValueUnit() const { return m_remarkValueUnit; }
    void SetRemarkValueUnit(const QString& value);

    // ---- events ----
    std::function<void(TMarkerToolEx*)> OnChange, OnMoveStart, OnMove, OnMoveEnd, OnDblClick;
    std::function<void(TMarkerToolEx*, TShiftState, int x, int y)> OnRightClick;

    // ---- state ----
    // Pixel of the line along the axis, and its place as a fraction of the axis extent.
    int MarkerPixel() const { return m_pixel; }
    double RelativePos() const { return m_relativePos; }
    bool Dragging() const { return m_dragging; }
    // Hidden by moHideOutsideRect at the last paint.
    bool Hidden() const { return m_hidden; }
    // The grip and the label as of the last paint (empty when not drawn).
    const QRect& IconRect() const { return m_iconRect; }
    const QRect& RemarkRect() const { return m_remarkRect; }
    // The shape the icon is drawn with (msTriangleAuto resolved at the last paint).
    TMarkerShape EffectiveShape() const;
    // Places the marker for the axis and plot as they are laid out now; runs before each
    // paint, and owners that need the value of a chart not on screen may call it.
    void UpdatePosition();

    // TChartCustomToolEx
    void SetParentChart(ChartPanel* value) override;
    void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) override;
    void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int wheelDelta, int x,
                    int y, TShiftState shift) override;
    void GetHint(int x, int y, bool& handled, QString& hint) override;
    void Paint(QPainter& canvas) override;

private:
    void bindAxis();
    bool axisAlive() const;
    bool horizontal() const;
    int pixelFromValue(double value) const;
    int pixelFromRelative() const;
    double relativeFromValue(double value) const;
    double relativeFromPixel(int pixel) const;
    void plotExtent(int& low, int& high) const;
    void applyInitialPosition();
    void changed();
    void writeValueRemark();
    bool onIcon(int x, int y) const { return m_iconRect.contains(x, y); }
    bool remarkShown() const;
    void repaintIfRemarkShown();
    // Paint pieces (marker_paint.cpp).
    bool iconAtLowEdge() const;
    void paintLine(QPainter& canvas, int pos, const QRect& plot) const;
    void paintRemark(QPainter& canvas, int pos, const QRect& plot);
    const QImage& iconImage(TMarkerShape shape);

    bool m_enabled = true;
    QString m_hint;
    QString m_axisName;
    TMarkerAttach m_attach = TMarkerAttach::maToScreen;
    double m_value = 0;
    TMarkerOptions m_options = 0;
    TMarkerInitPos m_initPos = TMarkerInitPos::mipAxisInitPos;
    TMarkerInitPos m_initRePos = TMarkerInitPos::mipAxisInitPos;
    double m_initAxisPos = 0;
    QPen m_pen;
    QChar m_iconSymbol = QLatin1Char(' ');
    TMarkerLayoutAxis m_iconLayoutAxis = TMarkerLayoutAxis::mlaOtherSide;
    TMarkerLayoutRect m_iconLayoutRect = TMarkerLayoutRect::mlrOutside;
    TMarkerShape m_iconShape = TMarkerShape::msTriangleBottom;
    int m_iconWidth = 15;
    int m_iconHeight = 8;
    QString m_remark;
    bool m_remarkVisible = false;
    bool m_remarkHideInHint = true;
    QFont m_remarkFont;
    TRemarkLayout m_remarkLayout = TRemarkLayout::rlInline;
    TRemarkPosition m_remarkPosition = TRemarkPosition::rpOtherSide;
    TColor m_remarkBrushColor = clInfoBk;
    TColor m_remarkPenColor = clBtnFace;
    int m_remarkTransparency = 0;
    QString m_remarkValueFormat = QStringLiteral("#,##0.###");
    QString m_remarkValueUnit;

    ChartAxis* m_axis = nullptr;
    int m_pixel = 0;
    double m_relativePos = 0;
    int m_initPending = 0; // 1: apply InitPos, 2: apply InitRePos
    bool m_recalc = false;
    bool m_hidden = false;
    int m_axisStart = 0, m_axisSize = 0, m_plotLow = 0, m_plotHigh = 0;
    bool m_dragging = false;
    int m_grab = 0;
    bool m_dragRemark = false; // the value label shown while dragging
    bool m_rightClickPending = false;
    QRect m_iconRect;
    QRect m_remarkRect;
    TMarkerShape m_autoShape = TMarkerShape::msTriangleBottom;
    QImage m_icon;
    bool m_iconDirty = true;
};

} // namespace rizud
