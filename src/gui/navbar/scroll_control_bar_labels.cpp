// The bar's axis labels: exponent, format, increment and title chosen from the view window
// by the label formats, and every bottom-axis label formatted through them.

#include "chart/chart_axis.h"
#include "navbar/scroll_control_bar.h"

namespace rizud {

void TChartScrollControlBar::SetAxisLabels(const AxisLabelSettings& value)
{
    m_labels = value;
    applyWindow(m_view);
}

void TChartScrollControlBar::SetOnGetLabelValue(std::function<void(double&)> handler)
{
    m_onGetLabelValue = std::move(handler);
    if (m_chart)
        m_chart->invalidateChart();
}

QString TChartScrollControlBar::FormatValue(double value, bool withUnit, bool cursor) const
{
    return QString::fromStdString(
        formatAxisValue(m_labels, m_labelChoice, value, withUnit, cursor));
}

void TChartScrollControlBar::applyLabels(double lo, double hi)
{
    const AxisLabelChoice choice = applyAxisWindow(m_labels, lo, hi);
    ChartAxis* axis = m_chart->bottomAxis();
    // The axis repaints itself when its increment or title changes; new formats alone need
    // the chart drawn again.
    const bool formatsChanged = choice.format != m_labelChoice.format ||
                                choice.exponent != m_labelChoice.exponent ||
                                choice.normExtraDecimals != m_labelChoice.normExtraDecimals ||
                                choice.dateTimeFormat != m_labelChoice.dateTimeFormat ||
                                choice.degreeFormat != m_labelChoice.degreeFormat;
    m_labelChoice = choice;
    axis->setIncrement(choice.increment);
    axis->setTitle(QString::fromStdString(choice.title));
    if (formatsChanged)
        m_chart->invalidateChart();
}

void TChartScrollControlBar::linkLabels(ChartPanel* chart)
{
    chart->setAxisLabelHandler([this, chart](const ChartAxis& axis, double& value, QString& text) {
        if (&axis != chart->bottomAxis())
            return;
        if (m_onGetLabelValue)
            m_onGetLabelValue(value);
        text = FormatValue(value, false, false);
    });
}

} // namespace rizud
