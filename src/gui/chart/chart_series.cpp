#include "chart_series.h"

#include "chart_panel.h"

#include <algorithm>
#include <cmath>

namespace rizud {

ChartSeries::ChartSeries(ChartPanel* panel) : m_panel(panel) {}

void ChartSeries::dataChanged()
{
    m_pyramidValid = false;
    m_pyramid.clear();
    if (m_panel)
        m_panel->invalidateChart();
}

void ChartSeries::setTitle(const QString& value)
{
    if (value != m_title) {
        m_title = value;
        if (m_panel)
            m_panel->invalidateChart();
    }
}

void ChartSeries::setActive(bool value)
{
    if (value != m_active) {
        m_active = value;
        if (m_panel)
            m_panel->invalidateChart();
    }
}

void ChartSeries::setColor(TColor value)
{
    if (value != m_color) {
        m_color = value;
        if (m_panel)
            m_panel->invalidateChart();
    }
}

void ChartSeries::setWidth(int value)
{
    value = std::max(value, 1);
    if (value != m_width) {
        m_width = value;
        if (m_panel)
            m_panel->invalidateChart();
    }
}

void ChartSeries::setVerticalAxis(ChartAxis* axis)
{
    if (axis != m_verticalAxis) {
        m_verticalAxis = axis;
        if (m_panel)
            m_panel->invalidateChart();
    }
}

void ChartSeries::setData(std::vector<double> x, std::vector<double> y)
{
    setSharedData(std::make_shared<const std::vector<double>>(std::move(x)), std::move(y));
}

void ChartSeries::setSharedData(std::shared_ptr<const std::vector<double>> x,
                                std::vector<double> y)
{
    m_envelope = false;
    m_min.clear();
    m_max.clear();
    m_x = x ? std::move(x) : std::make_shared<const std::vector<double>>();
    m_y = std::move(y);
    m_count = std::min(m_x->size(), m_y.size());
    dataChanged();
}

void ChartSeries::setEnvelope(double x0, double dx, std::vector<double> minima,
                              std::vector<double> maxima)
{
    m_envelope = true;
    m_x.reset();
    m_y.clear();
    m_x0 = x0;
    m_dx = dx > 0 ? dx : 1;
    m_min = std::move(minima);
    m_max = std::move(maxima);
    m_count = std::min(m_min.size(), m_max.size());
    dataChanged();
}

void ChartSeries::clear()
{
    setData(std::vector<double>(), std::vector<double>());
}

const std::vector<double>& ChartSeries::xValues() const
{
    static const std::vector<double> none;
    return m_x ? *m_x : none;
}

double ChartSeries::xValue(size_t i) const
{
    if (m_envelope)
        return m_x0 + (static_cast<double>(i) + 0.5) * m_dx;
    return (*m_x)[i];
}

double ChartSeries::yValue(size_t i) const
{
    if (m_envelope)
        return (m_min[i] + m_max[i]) / 2;
    return m_y[i];
}

size_t ChartSeries::firstIndexAtOrAbove(double value) const
{
    if (m_envelope) {
        const double f = std::ceil((value - m_x0) / m_dx - 0.5);
        if (!(f > 0))
            return 0;
        return f >= static_cast<double>(m_count) ? m_count : static_cast<size_t>(f);
    }
    const auto begin = m_x->begin();
    return static_cast<size_t>(std::lower_bound(begin, begin + m_count, value) - begin);
}

void ChartSeries::extremes(size_t begin, size_t end, double& minimum, double& maximum) const
{
    if (!m_pyramidValid) {
        if (m_envelope)
            m_pyramid.build(m_min.data(), m_max.data(), m_count);
        else
            m_pyramid.build(m_y.data(), m_y.data(), m_count);
        m_pyramidValid = true;
    }
    m_pyramid.query(begin, end, minimum, maximum);
}

} // namespace rizud
