/*
 * Holds one series either as x/y points, with the x array shareable between series, or as an
 * envelope of minimum and maximum per evenly spaced bin. Each data change bumps the revision,
 * drops the cached min/max pyramid and asks the panel to redraw. The pyramid is built lazily on
 * the first extremes or block query; for point data it also keeps the x at the start of each block
 * per level, so the blocks themselves can be searched.
 */
#include "chart_series.h"

#include "chart_panel.h"

#include <algorithm>
#include <cmath>

namespace rizud {

ChartSeries::ChartSeries(ChartPanel* panel) : m_panel(panel)
{
}

void ChartSeries::dataChanged()
{
    ++m_revision;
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
    // Widths below 1 become 1 before the comparison.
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

// A null x becomes an empty array, and only as many points as the shorter of x and y are used;
// envelope mode is switched off.
void ChartSeries::setSharedData(std::shared_ptr<const std::vector<double>> x, std::vector<double> y)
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
    // A step of zero or less becomes 1, and the bin count is that of the shorter of the two
    // arrays.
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
    // A bin's x is its centre. Example: x0 0 and dx 2 give bin 3 the x 7. Indices are not checked
    // against the count.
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

namespace {

// First index in the ascending x[0 .. count) whose value is not below 'value', knowing that
// every index before 'from' lies below it. Interpolation steps first: recordings are evenly
// spaced, so one or two guesses land and the walk over a wide array touches few lines.
size_t searchAscending(const double* x, size_t count, double value, size_t from)
{
    // Up to three interpolated guesses are tried while more than 64 entries remain, each followed
    // by a linear probe of up to 8 entries, and lower_bound finishes. Example: x 0 to 999 in steps
    // of 1 and value 500.5 give a guess at 500, which lies below; the probe then finds 501. A NaN
    // value returns lo.
    size_t lo = std::min(from, count);
    size_t hi = count;
    for (int round = 0; round < 3 && hi - lo > 64; ++round) {
        const double x0 = x[lo], x1 = x[hi - 1];
        if (!(value > x0))
            return lo;
        if (!(x1 >= value))
            return hi;
        const double f = (value - x0) / (x1 - x0);
        size_t guess = lo + static_cast<size_t>(f * static_cast<double>(hi - 1 - lo));
        guess = std::clamp(guess, lo + 1, hi - 1);
        if (x[guess] < value) {
            lo = guess + 1;
            const size_t probe = std::min(hi, lo + 8);
            while (lo < probe && x[lo] < value)
                ++lo;
            if (lo < probe)
                return lo;
        } else {
            hi = guess;
            const size_t probe = hi > lo + 8 ? hi - 8 : lo;
            while (hi > probe && x[hi - 1] >= value)
                --hi;
            if (hi > probe)
                return hi;
        }
    }
    return static_cast<size_t>(std::lower_bound(x + lo, x + hi, value) - x);
}

} // namespace

size_t ChartSeries::firstIndexAtOrAbove(double value, size_t from) const
{
    if (m_envelope) {
        // A bin's centre is at or above the value when i >= (value - x0) / dx - 0.5. Example: x0
        // 0, dx 2, value 5 gives bin 2 (centre 5); value 5.1 gives bin 3. from is not used here,
        // and NaN gives 0.
        const double f = std::ceil((value - m_x0) / m_dx - 0.5);
        if (!(f > 0))
            return 0;
        return f >= static_cast<double>(m_count) ? m_count : static_cast<size_t>(f);
    }
    return searchAscending(m_x->data(), m_count, value, from);
}

void ChartSeries::ensurePyramid() const
{
    if (m_pyramidValid)
        return;
    m_blockX.clear();
    if (m_envelope) {
        // Built from cached, mutable members, so const readers can trigger it; point data supply y
        // as both minimum and maximum.
        m_pyramid.build(m_min.data(), m_max.data(), m_count);
    } else {
        m_pyramid.build(m_y.data(), m_y.data(), m_count);
        // Levels count from 1; block b of a level starts at point b * blockSize(level), so its
        // entry is that point's x.
        for (int level = 1; level <= m_pyramid.levels(); ++level) {
            const size_t step = MinMaxPyramid::blockSize(level);
            std::vector<double> starts(m_pyramid.blocks(level));
            for (size_t b = 0; b < starts.size(); ++b)
                starts[b] = (*m_x)[b * step];
            m_blockX.push_back(std::move(starts));
        }
    }
    m_pyramidValid = true;
}

void ChartSeries::extremes(size_t begin, size_t end, double& minimum, double& maximum) const
{
    ensurePyramid();
    m_pyramid.query(begin, end, minimum, maximum);
}

// An envelope keeps no block starts, so it reports 0 levels.
int ChartSeries::blockLevels() const
{
    ensurePyramid();
    return static_cast<int>(m_blockX.size());
}

size_t ChartSeries::blockCount(int level) const
{
    ensurePyramid();
    return m_pyramid.blocks(level);
}

size_t ChartSeries::firstBlockAtOrAbove(int level, double value, size_t from) const
{
    // Does not build the pyramid: blockLevels or blockCount must come first, and level must lie
    // between 1 and blockLevels.
    const std::vector<double>& starts = m_blockX[static_cast<size_t>(level - 1)];
    return searchAscending(starts.data(), starts.size(), value, from);
}

void ChartSeries::blockExtremes(int level, size_t begin, size_t end, double& minimum,
                                double& maximum) const
{
    // Does not build the pyramid either; it relies on an earlier call that did.
    m_pyramid.query(level, begin, end, minimum, maximum);
}

} // namespace rizud
