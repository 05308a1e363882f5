#pragma once
// One axis of the chart panel: a built-in side axis or a custom vertical axis that occupies a
// band of the plot height (the per-channel axes of the oscilloscope).

#include "base/color.h"

#include <QString>

#include <functional>

namespace rizud {

class ChartPanel;

// The kit's six built-in axes in their list order, then the custom ones.
enum class ChartAxisKind { Left, Top, Right, Bottom, Depth, DepthTop, Custom };

class ChartAxis {
public:
    ChartAxis(ChartPanel* panel, ChartAxisKind kind);

    ChartPanel* panel() const { return m_panel; }
    ChartAxisKind kind() const { return m_kind; }
    bool isCustom() const { return m_kind == ChartAxisKind::Custom; }
    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool value);

    bool visible() const { return m_visible; }
    void setVisible(bool value);
    // Start and end of the axis band in percent of the plot height (width when horizontal).
    double startPosition() const { return m_startPosition; }
    double endPosition() const { return m_endPosition; }
    void setPositions(double start, double end);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setMinMax(double minimum, double maximum);
    bool inverted() const { return m_inverted; }
    void setInverted(bool value);
    // Vertical axes stand left of the plot unless otherSide puts them on the right.
    bool otherSide() const { return m_otherSide; }
    void setOtherSide(bool value);

    TColor color() const { return m_color; }
    void setColor(TColor value);
    TColor gridColor() const { return m_gridColor; }
    void setGridColor(TColor value);
    bool labelsVisible() const { return m_labelsVisible; }
    void setLabelsVisible(bool value);
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool value);
    bool minorGridVisible() const { return m_minorGridVisible; }
    void setMinorGridVisible(bool value);
    const QString& title() const { return m_title; }
    void setTitle(const QString& value);
    // Least distance between labels in axis units (crowded labels take a multiple of it); 0
    // chooses a round step from the pixel size.
    double increment() const { return m_increment; }
    void setIncrement(double value);
    // Label text of a value; empty formatter = plain decimal form fitting the step.
    void setLabelFormatter(std::function<QString(double)> formatter);
    QString labelText(double value, double step) const;

    // Pixel geometry as of the last layout: the extent along the axis and the axis line.
    int startPixel() const { return m_startPixel; }
    int endPixel() const { return m_endPixel; }
    int pixelSize() const { return m_endPixel - m_startPixel; }
    int axisLinePos() const { return m_linePos; }
    // Value to pixel and back along the axis (pixels are chart client coordinates).
    double pixelOf(double value) const;
    int calcPosValue(double value) const;
    double calcPosPoint(int pixel) const;
    // Label step for the current extent, never more than about one label per 'spacing'.
    double labelStep(int spacing) const;

    void setGeometry(int startPixel, int endPixel, int linePos);

private:
    void changed();

    ChartPanel* m_panel;
    ChartAxisKind m_kind;
    bool m_horizontal;
    bool m_visible;
    double m_startPosition = 0;
    double m_endPosition = 100;
    double m_minimum = 0;
    double m_maximum = 1;
    bool m_inverted = false;
    bool m_otherSide = false;
    TColor m_color = rgbColor(0, 0, 0);
    TColor m_gridColor = rgbColor(192, 192, 192);
    bool m_labelsVisible = true;
    bool m_gridVisible = true;
    bool m_minorGridVisible = false;
    QString m_title;
    double m_increment = 0;
    std::function<QString(double)> m_labelFormatter;
    int m_startPixel = 0;
    int m_endPixel = 0;
    int m_linePos = 0;
};

} // namespace rizud
