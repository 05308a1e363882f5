#pragma once
// TRulerToolEx: a strip over the time axis pinned to the signal, not to the screen. Its ends
// stand at two moments of the recording (fractions of a signal range) and between them it
// shows its own linear scale. The user drags and sizes it like a box; sizing an end with Ctrl
// held continues the scale instead of stretching it. The numbers live in the core's
// RulerPlace; this class places, paints and drags them.

#include "charttools/box_tool.h"
#include "ruler/ruler_geometry.h"
#include "ruler/ruler_scale.h"

#include <QString>

#include <functional>

namespace rizud {

class TRulerMarkerBox;

class TRulerToolEx : public TCustomBoxToolEx {
    Q_OBJECT
public:
    explicit TRulerToolEx(QObject* owner = nullptr);
    ~TRulerToolEx() override;

    // ---- properties ----
    double Minimum() const { return m_place.minimum; }
    double Maximum() const { return m_place.maximum; }
    void SetMinimum(double value) { SetScaleRange(m_place.maximum, value); }
    void SetMaximum(double value) { SetScaleRange(value, m_place.minimum); }
    TRulerFormat Format() const { return m_format; }
    void SetFormat(TRulerFormat value);
    const QString& Dimension() const { return m_dimension; }
    void SetDimension(const QString& value);
    double StartPosition() const { return m_place.startPosition; }
    double EndPosition() const { return m_place.endPosition; }
    void SetStartPosition(double value) { SetRulerPositions(m_place.endPosition, value); }
    void SetEndPosition(double value) { SetRulerPositions(value, m_place.startPosition); }
    double SigMin() const { return m_place.sigMin; }
    double SigMax() const { return m_place.sigMax; }
    TColor LabelColor() const { return m_labelColor; }
    void SetLabelColor(TColor value);
    TColor TickColor() const { return m_tickColor; }
    void SetTickColor(TColor value);
    TColor GuideColor() const { return m_guideColor; }
    void SetGuideColor(TColor value) { m_guideColor = value; }
    TRulerMarkerBox* MarkerBox() const { return m_markerBox; }
    bool VisibleMarkerBox() const { return m_visibleMarkerBox; }
    void SetVisibleMarkerBox(bool value);
    const RulerPlace& Place() const { return m_place; }

    // ---- owner operations ----
    // Store both values; repaint when either changed. Values that would leave a scale of no
    // width, or are not finite, are refused.
    void SetScaleRange(double maximum, double minimum);
    void SetRulerPositions(double end, double start);
    // Hands the ruler the view of the time axis (see RulerSignalMapping in the core).
    void SetSignalRange(bool silent, double scale, double offset, double sigMax, double sigMin);
    // The view the positions were last mapped for, and a reset of it (origin 0, unit 1).
    const RulerSignalMapping& SignalMapping() const { return m_mapping; }
    void SetSignalMapping(double scale, double offset);
    // The next SetSignalRange applies even when the bounds are the same.
    void ForceSignalRange() { m_mapping.forced = true; }

    // The time axis as the ruler reads it now (invalid without a chart or a bottom axis).
    RulerAxis Axis() const;
    // Scale value at a pixel, pixel of a scale value; NaN when the ruler cannot be placed.
    double ScaleValueAt(int pixel) const;
    double ScalePixel(double value) const;
    // Left pixel and width the ruler's ends give now (also while it is not painted).
    int RulerLeft() const;
    int RulerWidth() const;

    // ---- events ----
    std::function<void(TRulerToolEx*)> OnVisibleChange;
    std::function<void(TRulerToolEx*)> OnRulerSetup;
    std::function<void(TRulerToolEx*)> OnPopupMenu;
    // Before the ruler is placed for a paint: the owner hands it the view of the time axis.
    std::function<void(TRulerToolEx*)> OnBeforePlace;

    // Puts the ruler in the middle of the plot's height (a ruler joining a chart at the top
    // edge is centred when the chart is laid out already).
    void CentreVertically();
    // Opens the ruler menu for the ruler at a global point (non-blocking).
    void PopupMenu(const QPoint& globalPos);
    // The setup command of the menu.
    void RulerSetup();

    // TChartCustomToolEx / TCustomBoxToolEx
    void SetParentChart(ChartPanel* value) override;
    void SetVisible(bool value) override;
    void BringToFront() override;
    void ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image) override;
    void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled, int wheelDelta, int x,
                    int y, TShiftState shift) override;
    void Paint(QPainter& canvas) override;

protected:
    // Places the ruler for a paint (after the box placement); the degree ruler draws its
    // lines after it.
    virtual void PlaceRuler(QPainter& canvas);
    void DoBounding(TRect& rect) override;
    void DoRightClick(TShiftState shift, int x, int y, bool& handled) override;
    void DoMoveEnd() override;
    void DoSizeEnd() override;
    // The ruler's ends clamped into the chart (x0, x1); false when too little is left.
    bool visibleSpan(int& x0, int& x1) const;

private:
    // While dragged: the ends (and with Ctrl the scale) taken from where the box now is.
    void takeDrag();
    void paintBackground(QPainter& canvas, int x0, int x1) const;
    void paintScale(QPainter& canvas, int x0, int x1) const;

    RulerPlace m_place;
    RulerSignalMapping m_mapping;
    TRulerFormat m_format = TRulerFormat::rfNorm;
    QString m_dimension;
    TColor m_labelColor = rgbColor(0, 0, 0);
    TColor m_tickColor = rgbColor(0, 0, 0);
    TColor m_guideColor = 32768;
    bool m_visibleMarkerBox = true;
    TRulerMarkerBox* m_markerBox = nullptr;
    bool m_ctrlHeld = false;
    // The pixels of the ends at the last placement: a Ctrl-size continues the scale by what
    // an end moved since.
    int m_placedLeft = 0;
    int m_placedRight = 0;
    bool m_placedValid = false;
};

} // namespace rizud
