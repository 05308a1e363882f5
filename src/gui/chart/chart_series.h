#pragma once
// A fast line series: ascending x values with their y values, bound to a vertical axis. It
// can also be fed a precomputed min/max envelope (one column per x step), as a recording's
// overview supplies it for wide views.

#include "base/color.h"
#include "files/min_max_pyramid.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace rizud {

class ChartAxis;
class ChartPanel;

class ChartSeries {
public:
    explicit ChartSeries(ChartPanel* panel);

    ChartPanel* panel() const { return m_panel; }

    const QString& title() const { return m_title; }
    void setTitle(const QString& value);
    // The component name, used where a series has no title.
    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    bool active() const { return m_active; }
    void setActive(bool value);
    TColor color() const { return m_color; }
    void setColor(TColor value);
    int width() const { return m_width; }
    void setWidth(int value);
    // The vertical axis the y values are drawn against; the chart's left axis when none.
    ChartAxis* verticalAxis() const { return m_verticalAxis; }
    void setVerticalAxis(ChartAxis* axis);

    // x must be ascending and as long as y (the shorter length counts otherwise). Several
    // series of one recording may share one x array.
    void setData(std::vector<double> x, std::vector<double> y);
    void setSharedData(std::shared_ptr<const std::vector<double>> x, std::vector<double> y);
    // Column i covers x0 + i*dx .. x0 + (i+1)*dx and holds the extremes of that stretch.
    void setEnvelope(double x0, double dx, std::vector<double> minima, std::vector<double> maxima);
    void clear();

    bool isEnvelope() const { return m_envelope; }
    // Counts every change of the data, so that results derived from it can be kept until
    // the next one.
    uint64_t revision() const { return m_revision; }
    size_t count() const { return m_count; }
    double xValue(size_t i) const;
    double yValue(size_t i) const;
    // Empty for an envelope series.
    const std::vector<double>& yValues() const { return m_y; }
    const std::vector<double>& xValues() const;

    // Index of the first point whose x is not below value (count() when none). The search
    // starts at 'from' (a lower bound of the answer) and guesses from the x spacing, so a
    // walk over increasing values touches few points.
    size_t firstIndexAtOrAbove(double value, size_t from = 0) const;
    // Extremes of the points [begin, end), end > begin.
    void extremes(size_t begin, size_t end, double& minimum, double& maximum) const;

    // Wide views read whole blocks of samples instead of single points: level k groups
    // MinMaxPyramid::blockSize(k) points, each block known by the x of its first point.
    int blockLevels() const;
    size_t blockCount(int level) const;
    size_t firstBlockAtOrAbove(int level, double value, size_t from) const;
    void blockExtremes(int level, size_t begin, size_t end, double& minimum, double& maximum) const;

private:
    void dataChanged();
    void ensurePyramid() const;

    ChartPanel* m_panel;
    QString m_title;
    QString m_name;
    bool m_active = true;
    TColor m_color = rgbColor(255, 0, 0);
    int m_width = 1;
    ChartAxis* m_verticalAxis = nullptr;

    std::shared_ptr<const std::vector<double>> m_x;
    std::vector<double> m_y;
    bool m_envelope = false;
    double m_x0 = 0;
    double m_dx = 1;
    std::vector<double> m_min;
    std::vector<double> m_max;
    size_t m_count = 0;
    uint64_t m_revision = 0;
    mutable MinMaxPyramid m_pyramid;
    mutable bool m_pyramidValid = false;
    mutable std::vector<std::vector<double>> m_blockX; // per level, x of each block's start
};

} // namespace rizud
