/*
 * Holds an axis's settings and its pixel extent from the last layout, and converts between axis
 * values and pixels. The property setters store a value only when it differs and then report the
 * axis to its panel through changed(); setLabelFormatter reports every time and setGeometry never.
 * pixelOf, calcPosValue and calcPosPoint map along startPixel..endPixel, flipping vertical axes so
 * larger values sit higher, and labelStep picks a round label spacing for the current extent.
 */
#include "chart_axis.h"

#include "chart_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizud {

// Initially only Bottom and Custom are visible, Top and Bottom are horizontal, Right and Top stand
// on the other side; a Custom axis starts vertical.
ChartAxis::ChartAxis(ChartPanel* panel, ChartAxisKind kind)
    : m_panel(panel), m_kind(kind),
      m_horizontal(kind == ChartAxisKind::Top || kind == ChartAxisKind::Bottom),
      m_visible(kind == ChartAxisKind::Bottom || kind == ChartAxisKind::Custom),
      m_otherSide(kind == ChartAxisKind::Right || kind == ChartAxisKind::Top)
{
}

void ChartAxis::changed()
{
    // With no panel a change is stored but reported to no one.
    if (m_panel)
        m_panel->axisChanged(this);
}

void ChartAxis::setHorizontal(bool value)
{
    if (value != m_horizontal) {
        m_horizontal = value;
        changed();
    }
}

void ChartAxis::setVisible(bool value)
{
    if (value != m_visible) {
        m_visible = value;
        changed();
    }
}

void ChartAxis::setPositions(double start, double end)
{
    if (start != m_startPosition || end != m_endPosition) {
        m_startPosition = start;
        m_endPosition = end;
        changed();
    }
}

void ChartAxis::setMinMax(double minimum, double maximum)
{
    if (minimum != m_minimum || maximum != m_maximum) {
        m_minimum = minimum;
        m_maximum = maximum;
        changed();
    }
}

void ChartAxis::setInverted(bool value)
{
    if (value != m_inverted) {
        m_inverted = value;
        changed();
    }
}

void ChartAxis::setOtherSide(bool value)
{
    if (value != m_otherSide) {
        m_otherSide = value;
        changed();
    }
}

void ChartAxis::setColor(TColor value)
{
    if (value != m_color) {
        m_color = value;
        changed();
    }
}

void ChartAxis::setGridColor(TColor value)
{
    if (value != m_gridColor) {
        m_gridColor = value;
        changed();
    }
}

void ChartAxis::setLabelsVisible(bool value)
{
    if (value != m_labelsVisible) {
        m_labelsVisible = value;
        changed();
    }
}

void ChartAxis::setGridVisible(bool value)
{
    if (value != m_gridVisible) {
        m_gridVisible = value;
        changed();
    }
}

void ChartAxis::setMinorGridVisible(bool value)
{
    if (value != m_minorGridVisible) {
        m_minorGridVisible = value;
        changed();
    }
}

void ChartAxis::setTitle(const QString& value)
{
    if (value != m_title) {
        m_title = value;
        changed();
    }
}

void ChartAxis::setIncrement(double value)
{
    if (value != m_increment) {
        m_increment = value;
        changed();
    }
}

void ChartAxis::setLabelFormatter(std::function<QString(double)> formatter)
{
    m_labelFormatter = std::move(formatter);
    changed();
}

QString ChartAxis::labelText(double value, double step) const
{
    if (m_labelFormatter)
        return m_labelFormatter(value);
    if (std::abs(value) < step * 1e-9)
        value = 0; // avoids "-0" and 1e-17 leftovers of the tick loop
    // Decimals follow the step's magnitude: step 0.05 gives -floor(-1.30) = 2, steps of 1 or more
    // give 0, and the count is clamped to 12; a step of 0 or less gives 3.
    const int decimals =
        step > 0 ? std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 12) : 3;
    return QString::number(value, 'f', decimals);
}

void ChartAxis::setGeometry(int startPixel, int endPixel, int linePos)
{
    m_startPixel = startPixel;
    m_endPixel = endPixel;
    m_linePos = linePos;
}

double ChartAxis::pixelOf(double value) const
{
    const double range = m_maximum - m_minimum;
    // A zero range maps every value to startPixel instead of dividing by zero.
    if (range == 0)
        return m_startPixel;
    double f = (value - m_minimum) / range;
    // Vertical axes grow upwards, horizontal ones to the right; inversion flips either.
    if (!m_horizontal)
        f = 1.0 - f;
    if (m_inverted)
        f = 1.0 - f;
    // Example: range 0..10, pixels 100..300, vertical, value 2.5: f = 0.25 flips to 0.75, giving
    // 100 + 0.75 * 200 = 250.
    return m_startPixel + f * (m_endPixel - m_startPixel);
}

int ChartAxis::calcPosValue(double value) const
{
    const double p = pixelOf(value);
    // The 2^28 bound keeps lround inside int for huge or infinite pixels; NaN fails the test below
    // and yields -limit.
    constexpr double limit = 1 << 28;
    if (!(p > -limit))
        return static_cast<int>(-limit);
    return static_cast<int>(std::lround(std::min(p, limit)));
}

double ChartAxis::calcPosPoint(int pixel) const
{
    // Inverse of pixelOf with the same flips; a zero extent returns minimum.
    const int size = m_endPixel - m_startPixel;
    if (size == 0)
        return m_minimum;
    double f = static_cast<double>(pixel - m_startPixel) / size;
    if (!m_horizontal)
        f = 1.0 - f;
    if (m_inverted)
        f = 1.0 - f;
    return m_minimum + f * (m_maximum - m_minimum);
}

double ChartAxis::labelStep(int spacing) const
{
    const double range = std::abs(m_maximum - m_minimum);
    const int pixels = std::abs(pixelSize());
    // 0 means no step: the range or extent is zero, or the range is not finite.
    if (range == 0 || pixels <= 0 || !std::isfinite(range))
        return 0;
    // Example: 400 pixels at spacing 50 allow 8 labels.
    const double maxLabels = std::max(1.0, static_cast<double>(pixels) / std::max(spacing, 1));
    const double raw = range / maxLabels;
    if (m_increment > 0) {
        // A set increment is the least step: labels that would crowd take a multiple of it
        // (1, 2, 5, 10, 20, ...), so they stay on the increment's grid.
        double step = m_increment;
        // Factors alternate x2, x2.5, x2 from the increment; the 60-round cap ends the loop for a
        // tiny increment or a huge range.
        for (int i = 0; step < raw && i < 60; ++i)
            step *= (i % 3 == 1) ? 2.5 : 2;
        return step;
    }
    // Example: range 10 over 8 labels gives raw 1.25 and p = 1; the first of 1, 2, 5, 10 times p
    // reaching 1.25 is 2.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * p >= raw)
            return m * p;
    }
    return 10 * p;
}

} // namespace rizud
