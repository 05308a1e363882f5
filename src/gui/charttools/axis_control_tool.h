#pragma once
// TAxisControlToolEx: one channel's vertical axis as an object of its own. It holds the band
// the axis takes, the nominal range with its movable zero, drift and magnification, the
// colour shared by axis, grid and series, and arranges the chart's axes. The handles, menus
// and the parameter boxes' painting build on this model.

#include "base/color.h"
#include "charttools/chart_tool.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

namespace rizud {

class AxisControlMouse;
class ChartAxis;
class ChartSeries;
class TAxisCaptionBox;
class TAxisMarkerBox;
class TAxisSignalBox;

enum TAxisLayout : uint8_t { alLeft, alRight };

// The basic menu's items as its visibility set names them: items 0..15, the five line widths
// of item 15, then items 16 and 17.
enum TBasicMenuItem : uint8_t {
    bmGrid,
    bmLabel,
    bmFrame,
    bmViewfinder,
    bmMarker,
    bmCaption,
    bmSeparator1,
    bmAxisLeft,
    bmAxisRight,
    bmSeparator2,
    bmSignalBox,
    bmMarkerBox,
    bmSeparator3,
    bmStretch,
    bmSeparator4,
    bmWidth,
    bmWidth1,
    bmWidth2,
    bmWidth3,
    bmWidth4,
    bmWidth5,
    bmColor,
    bmSetup
};
using TBasicMenuItems = uint32_t; // one bit per TBasicMenuItem
constexpr TBasicMenuItems kAllBasicMenuItems = (1u << (bmSetup + 1)) - 1;

class TAxisControlToolEx : public TChartCustomToolEx {
    Q_OBJECT
public:
    explicit TAxisControlToolEx(QObject* owner = nullptr);
    ~TAxisControlToolEx() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    uint8_t InitOrder() const { return m_initOrder; }
    void SetInitOrder(uint8_t value) { m_initOrder = value; }

    // The chart's name of the bound axis ("Custom Axis 3"); an unknown or horizontal axis
    // leaves the tool where it is.
    const QString& AxisVName() const { return m_axisName; }
    void SetAxisVName(const QString& name);
    ChartAxis* Axis() const { return m_axis; }
    void BindAxis(ChartAxis* axis);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    ChartSeries* Series() const { return m_series; }
    void SetSeries(ChartSeries* series);

    double StartPosition() const { return m_start; }
    double EndPosition() const { return m_end; }
    // Clamped to 0..100; ignored unless start lies below end.
    void SetPositionRange(double start, double end);
    void SetAxisPositions(double start, double end);

    double Maximum() const { return m_maximum; }
    double Minimum() const { return m_minimum; }
    // Ignored unless minimum lies below maximum.
    void SetRange(double maximum, double minimum);
    double Shift() const { return m_shift; }
    double Drift() const { return m_drift; }
    double Scale() const { return m_scale; }
    // Shift is kept within 0..1, scale within 0.1..1.
    void SetZero(double shift, double drift, double scale);
    double AxisMax() const { return m_axisMax; }
    double AxisMin() const { return m_axisMin; }
    bool inverted() const;
    void setInverted(bool value);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    int SeriesWidth() const { return m_seriesWidth; }
    void SetSeriesWidth(int value);
    TAxisLayout AxisLayout() const { return m_layout; }
    void SetAxisLayout(TAxisLayout value);
    int GridTransparency() const { return m_gridTransparency; }
    void SetGridTransparency(int value);
    // The grid in the tool's colour faded towards the chart's.
    TColor gridColor() const;
    bool VisibleGrid() const { return m_visibleGrid; }
    void SetVisibleGrid(bool value);
    bool VisibleLabel() const { return m_visibleLabel; }
    void SetVisibleLabel(bool value);
    bool VisibleFrame() const { return m_visibleFrame; }
    void SetVisibleFrame(bool value);
    bool VisibleMarker() const { return m_visibleMarker; }
    void SetVisibleMarker(bool value);
    bool VisibleZoomViewfinder() const { return m_visibleViewfinder; }
    void SetVisibleZoomViewfinder(bool value) { m_visibleViewfinder = value; }
    // The Alt-drag zoom rectangle: fill, outline and the fill's transparency in percent.
    TColor ZoomRectBrusColor() const { return m_zoomBrush; }
    void SetZoomRectBrusColor(TColor value) { m_zoomBrush = value; }
    TColor ZoomRectPenColor() const { return m_zoomPen; }
    void SetZoomRectPenColor(TColor value) { m_zoomPen = value; }
    int ZoomRectTransparency() const { return m_zoomTransparency; }
    void SetZoomRectTransparency(int value) { m_zoomTransparency = std::clamp(value, 0, 100); }
    // Whether the basic and the zero menu (with their keys) are offered.
    bool EnabledBasicPM() const { return m_enabledBasicPM; }
    void SetEnabledBasicPM(bool value) { m_enabledBasicPM = value; }
    bool EnabledZeroPM() const { return m_enabledZeroPM; }
    void SetEnabledZeroPM(bool value) { m_enabledZeroPM = value; }
    // Drags, zoom, hover state and handle painting.
    const AxisControlMouse& Mouse() const { return *m_mouse; }

    // The three boxes next to the axis, created with the tool and owned by it.
    TAxisCaptionBox* CaptionBox() const { return m_captionBox; }
    TAxisSignalBox* SignalBox() const { return m_signalBox; }
    TAxisMarkerBox* MarkerBox() const { return m_markerBox; }
    bool VisibleCaptionBox() const { return m_visibleCaptionBox; }
    bool VisibleSignalBox() const { return m_visibleSignalBox; }
    bool VisibleMarkerBox() const { return m_visibleMarkerBox; }
    void SetVisibleCaptionBox(bool value);
    void SetVisibleSignalBox(bool value);
    void SetVisibleMarkerBox(bool value);

    // 0 full height (toggle), 1 minimised (toggle), 2 the owner's original arrangement,
    // 3 stretch this axis, 4 centres together, 5 even on one side, 6 even on both sides.
    void AlignAxes(int mode);
    void ApplyColors();

    // The two popup menus and the keys that run their commands.
    TBasicMenuItems VisibleBasicPM() const { return m_visibleBasicPM; }
    void SetVisibleBasicPM(TBasicMenuItems value) { m_visibleBasicPM = value; }
    bool basicItemVisible(TBasicMenuItem item) const { return m_visibleBasicPM >> item & 1u; }
    // The tools a command acts on: this one, then (all) every other axis tool of the chart.
    std::vector<TAxisControlToolEx*> actedOnTools(bool all) const;
    // code = item * 256 + sub-item; all = every axis tool of the chart as well.
    void ExecuteBasicItem(int code, bool all);
    void ExecuteZeroItem(int index, bool all);
    // Open the menus at a point of the chart.
    void PopupBasicMenu(const QPoint& at);
    void PopupZeroMenu(const QPoint& at);
    // May refuse a key before the tool acts on it.
    std::function<void(TAxisControlToolEx* sender, TShortCut shortCut, bool& disabled)> OnShortCut;

    void SetVisible(bool value) override;
    void SetParentChart(ChartPanel* value) override;
    void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) override;
    void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int wheelDelta, int x,
                    int y, TShiftState shift) override;
    void GetHint(int x, int y, bool& handled, QString& hint) override;
    void KeyDown(TShortCut shortCut, bool& handled) override;
    void Paint(QPainter& canvas) override;
    // Raises the family: the three boxes in their order, the tool before them and the axis on
    // top of the others.
    void BringToFront() override;
    bool BringingFamily() const { return m_bringingFamily; }

signals:
    void colorChanged();
    void alignOriginal();
    void broughtToTop();
    // A right click asks for a menu at a point of the chart.
    void basicMenuRequested(QPoint at);
    void zeroMenuRequested(QPoint at);
    void setupRequested(TAxisControlToolEx* tool); // tool: the one the command acts on
    void alignUser(int index);
    void basicPopupMenu();
    void zeroPopupMenu();

private:
    void UpdateAxisRange();
    void applyRange();
    void applyBoxVisibility();
    void createBoxes();
    void applySeriesLook();
    void setBand(double start, double end); // clears the toggles too
    std::vector<TAxisControlToolEx*> alignableTools() const;
    // This tool first, then, with all, the chart's other axis tools.
    void stepBand(double startStep, double endStep);

    bool m_enabled = true;
    uint8_t m_initOrder = 0;
    QString m_axisName;
    ChartAxis* m_axis = nullptr;
    QString m_caption;
    ChartSeries* m_series = nullptr;

    double m_start = 0;
    double m_end = 100;
    double m_maximum = 100;
    double m_minimum = -100;
    double m_shift = 0.5;
    double m_drift = 0;
    double m_scale = 1;
    double m_axisMax = 100;
    double m_axisMin = -100;
    bool m_inverted = false;

    TColor m_color = rgbColor(255, 0, 0);
    int m_seriesWidth = 1;
    TAxisLayout m_layout = alLeft;
    int m_gridTransparency = 50;
    bool m_visibleGrid = true;
    bool m_visibleLabel = false;
    bool m_visibleFrame = false;
    bool m_visibleMarker = true;
    bool m_visibleViewfinder = true;
    TColor m_zoomBrush = 13349287;
    TColor m_zoomPen = 6956042;
    int m_zoomTransparency = 70;
    bool m_enabledBasicPM = true;
    bool m_enabledZeroPM = true;
    bool m_visibleCaptionBox = false;
    bool m_visibleSignalBox = false;
    bool m_visibleMarkerBox = false;
    TAxisCaptionBox* m_captionBox = nullptr;
    TAxisSignalBox* m_signalBox = nullptr;
    TAxisMarkerBox* m_markerBox = nullptr;
    bool m_bringingFamily = false;

    TBasicMenuItems m_visibleBasicPM = kAllBasicMenuItems;

    // The full-height and minimised toggles remember the band they replaced.
    bool m_fullHeight = false;
    bool m_minimised = false;
    double m_savedStart = 0;
    double m_savedEnd = 100;

    std::unique_ptr<AxisControlMouse> m_mouse;
};

} // namespace rizud
