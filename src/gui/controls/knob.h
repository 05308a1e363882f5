#pragma once
// TKnob: a rotary selector of one value out of a series of discrete values.
//
// How a panel uses it:
//   auto* knob = new TKnob(parent);             // 90 x 65, disc centre (45, 35)
//   knob->SetSeriesStep(ssBase1p5);             // or ssAuto, ssLinear, ssDecimal, ssBase2...
//   knob->SetSeriesValueDown(knobLowerValue(d)); knob->SetSeriesValueUp(d);
//   knob->SetSeriesDimension("В"); knob->SetBaseExp(0); knob->SetHintMain("Диапазон %s");
//   knob->SetSeriesEnableMin(x);                // entries outside [min, max] cannot be chosen
//   connect(knob, &TKnob::valueChanged, this, [](double v) { ... });
//   knob->SetSeriesValue(v);     // snaps to the nearest enabled entry; announced on the next
//                                // turn of the event loop (also when the knob is hidden)
//   knob->SetSeriesValueNow(v);  // the same, announced before it returns
//   knob->SeriesValue(), knob->SeriesIndex(), knob->SelectIndex(i), knob->SeriesValues()
//   knob->setOnSeriesChange([](TKnob&, double& value) { ... }); // may change the selection
// Mouse, keys and wheel select entries and announce at once. Getters are valid without any
// painting: the series is built when asked for.

#include "base/color.h"
#include "numbers/knob_series.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace rizud {

class TKnob : public QWidget {
    Q_OBJECT
public:
    explicit TKnob(QWidget* parent = nullptr);

    // Disc and colours.
    int BgKnobCenterX() const { return m_centerX; }
    int BgKnobCenterY() const { return m_centerY; }
    void SetBgKnobCenterX(int value);
    void SetBgKnobCenterY(int value);
    TColor BgColor() const { return m_bgColor; }
    void SetBgColor(TColor value);
    TColor BgBCStartColor() const { return m_bcStart; }
    TColor BgBCEndColor() const { return m_bcEnd; }
    void SetBgBCStartColor(TColor value);
    void SetBgBCEndColor(TColor value);
    TColor BgTCColor() const { return m_tcColor; }
    void SetBgTCColor(TColor value);
    int BgBCDiameter() const { return m_bcDiameter; }
    int BgTCDiameter() const { return m_tcDiameter; }
    void SetBgBCDiameter(int value);
    void SetBgTCDiameter(int value);

    // Scale.
    TColor TicksColor() const { return m_ticksColor; }
    TColor TicksMinorColor() const { return m_ticksMinorColor; }
    TColor TicksDisableColor() const { return m_ticksDisableColor; }
    void SetTicksColor(TColor value);
    void SetTicksMinorColor(TColor value);
    void SetTicksDisableColor(TColor value);
    const QFont& LabelsFont() const { return m_labelsFont; }
    void SetLabelsFont(const QFont& value);
    TColor LabelsColor() const { return m_labelsColor; }
    void SetLabelsColor(TColor value);
    TLabelDimension LabelsDimension() const { return m_labelsDimension; }
    void SetLabelsDimension(TLabelDimension value);
    int TicksSpace() const { return m_ticksSpace; }
    int TicksLength() const { return m_ticksLength; }
    int TicksMinorLength() const { return m_ticksMinorLength; }
    void SetTicksSpace(int value);
    void SetTicksLength(int value);
    void SetTicksMinorLength(int value);
    double TicksStartAngle() const { return m_startAngle; }
    double TicksEndAngle() const { return m_endAngle; }
    void SetTicksStartAngle(double degrees); // kept within 0..180
    void SetTicksEndAngle(double degrees);   // kept within 180..360

    // Series.
    bool SeriesAutomatic() const { return m_automatic; }
    void SetSeriesAutomatic(bool value);
    bool SeriesForceCalc() const { return m_forceCalc; }
    void SetSeriesForceCalc(bool value);
    const TSeriesValues& SeriesValues() const;
    // Ignored while the series is automatic.
    void SetSeriesValues(const TSeriesValues& values);
    double SeriesValue() const;
    void SetSeriesValue(double value);
    void SetSeriesValueNow(double value);
    int SeriesIndex() const; // -1: none
    void SelectIndex(int index);
    double SeriesEnableMin() const { return m_enableMin; }
    double SeriesEnableMax() const { return m_enableMax; }
    void SetSeriesEnableMin(double value);
    void SetSeriesEnableMax(double value);
    double SeriesValueDown() const { return m_down; }
    double SeriesValueUp() const { return m_up; }
    void SetSeriesValueDown(double value);
    void SetSeriesValueUp(double value);
    bool SeriesValueClip() const { return m_clip; }
    void SetSeriesValueClip(bool value);
    TSeriesStep SeriesStep() const { return m_step; }
    void SetSeriesStep(TSeriesStep value);
    TSeriesSign SeriesSign() const { return m_sign; }
    void SetSeriesSign(TSeriesSign value);
    const std::string& SeriesDimension() const { return m_unit; }
    void SetSeriesDimension(const std::string& value);
    int BaseExp() const { return m_baseExp; }
    void SetBaseExp(int value);
    // The kind an automatic series was built with (never ssAuto).
    TSeriesStep SeriesStepUsed() const;

    // Pointer and caption.
    TColor CursorColor() const { return m_cursorColor; }
    void SetCursorColor(TColor value);
    int CursorPosition() const { return m_cursorPosition; }
    int CursorHeight() const { return m_cursorHeight; }
    int CursorWidth() const { return m_cursorWidth; }
    void SetCursorPosition(int value);
    void SetCursorHeight(int value);
    void SetCursorWidth(int value);
    const QFont& CaptionFont() const { return m_captionFont; }
    void SetCaptionFont(const QFont& value);
    bool CaptionVisible() const { return m_captionVisible; }
    void SetCaptionVisible(bool value);

    // Hints.
    bool HintAutomatic() const { return m_hintAutomatic; }
    void SetHintAutomatic(bool value);
    const std::string& HintMain() const { return m_hintMain; }
    void SetHintMain(const std::string& value);
    const std::string& HintInvert() const { return m_hintInvert; }
    void SetHintInvert(const std::string& value);
    // The selected entry's hint.
    std::string Hint() const;

    // Raised after the series was rebuilt; the handler may change the value to select.
    void setOnSeriesChange(std::function<void(TKnob&, double&)> handler);

    QSize sizeHint() const override { return {90, 65}; }
    // The dial is drawn at a fixed size: a crowded layout must not cut it.
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void valueChanged(double value);
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Layer { DiscLayer = 1, ScaleLayer = 2, PointerLayer = 4 };
    void invalidate(int layers);
    void invalidateSeries();
    void ensureSeries() const;
    void rebuildSeries();
    void buildAutomatic();
    void placeEntries();
    KnobTextStyle textStyle() const;
    KnobRange enabled() const;
    void selectNearest(double value);
    void selectByPosition(QPointF pos);
    void settle();
    void announce();
    void updateHint();

    // The three painted layers, each drawn over a copy of the one below.
    void renderMarked();
    void renderDisc();
    void renderScale();
    void renderPointer();

    int m_centerX = 45;
    int m_centerY = 35;
    TColor m_bgColor = clBtnFace;
    TColor m_bcStart = 15461355;
    TColor m_bcEnd = 8684676;
    TColor m_tcColor = clBtnFace;
    int m_bcDiameter = 40;
    int m_tcDiameter = 24;
    TColor m_ticksColor = 0;
    TColor m_ticksMinorColor = clBtnShadow;
    TColor m_ticksDisableColor = 10789024;
    QFont m_labelsFont;
    TColor m_labelsColor = 0;
    TLabelDimension m_labelsDimension = ldNone;
    int m_ticksSpace = 1;
    int m_ticksLength = 5;
    int m_ticksMinorLength = 3;
    double m_startAngle = 50;
    double m_endAngle = 310;
    bool m_automatic = true;
    bool m_forceCalc = false;
    TSeriesValues m_series;
    TSeriesStep m_stepUsed = ssBase2;
    double m_value = 0;
    double m_enableMin = 0;
    double m_enableMax = 0;
    double m_down = 0.001;
    double m_up = 1000;
    bool m_clip = true;
    TSeriesStep m_step = ssAuto;
    TSeriesSign m_sign = ssReal;
    std::string m_unit;
    int m_baseExp = 0;
    TColor m_cursorColor = 0x0000FF;
    int m_cursorPosition = 14;
    int m_cursorHeight = 4;
    int m_cursorWidth = 5;
    QFont m_captionFont;
    bool m_captionVisible = true;
    bool m_hintAutomatic = true;
    std::string m_hintMain = "Set %s";
    std::string m_hintInvert;
    std::function<void(TKnob&, double&)> m_onSeriesChange;

    int m_index = -1;
    double m_announced = 0;
    bool m_falling = false;
    bool m_dragging = false;
    bool m_seriesDirty = true;
    bool m_building = false;
    int m_wheelRest = 0;
    int m_dirtyLayers = DiscLayer | ScaleLayer | PointerLayer;
    QImage m_disc;
    QImage m_scale;
    QImage m_pointer;
    // Builds a marked series and announces a changed value on the next turn of the event
    // loop, painted or not.
    QTimer m_settleTimer;
};

} // namespace rizud
