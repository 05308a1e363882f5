#pragma once
// The panel's chart: one axis, series and axis tool per channel slot, kept in step with the
// model, and the frame the run controls hand over turned into the channels' series. The
// navigation bar under the chart owns its time axis.

#include "device/adc_setup.h"

#include <QWidget>

#include <array>
#include <vector>

namespace rizud {

class ChartPanel;
class ChartSeries;
class OscModel;
class TAxisControlToolEx;
class TChartScrollControlBar;

class OscChartView : public QWidget {
    Q_OBJECT
public:
    OscChartView(OscModel& model, QWidget* parent);
    ~OscChartView() override;

    ChartPanel* chart() const { return m_chart; }
    TChartScrollControlBar* navBar() const { return m_bar; }
    ChartSeries* series(int slot) const { return m_series[size_t(slot)]; }
    TAxisControlToolEx* axisTool(int slot) const { return m_tools[size_t(slot)]; }

    // `ShowFrame`: the frame's channels become series, time 0 at the trigger sample.
    void ShowFrame(const TAdcFrameSetup& setup, const std::vector<uint8_t>& samples);
    void clear();
    // Even bands for the channels shown, in channel order.
    void arrangeAxes();

private:
    void syncChannel(int slot);

    OscModel& m_model;
    ChartPanel* m_chart = nullptr;
    TChartScrollControlBar* m_bar = nullptr;
    std::array<ChartSeries*, 10> m_series{};
    std::array<TAxisControlToolEx*, 10> m_tools{};
};

} // namespace rizud
