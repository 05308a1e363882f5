#pragma once
// The panel's chart: one axis, series and axis tool per channel slot, kept in step with the
// model, and the frame the run controls hand over turned into the channels' series. The
// navigation bar under the chart draws the time axis; the view owns its state and announces it.

#include "device/adc_setup.h"
#include "osc/osc_slots.h"
#include "view/time_view_state.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rizud {

class ChartPanel;
class ChartSeries;
class OscModel;
class Recorder;
class RecorderView;
class TAxisControlToolEx;
class TChartScrollControlBar;
class TSelectedToolEx;

class OscChartView : public QWidget {
    Q_OBJECT
public:
    OscChartView(OscModel& model, QWidget* parent);
    ~OscChartView() override;

    ChartPanel* chart() const { return m_chart; }
    TChartScrollControlBar* navBar() const { return m_bar; }
    // stxMain, linked to the bar.
    TSelectedToolEx* selection() const { return m_selection; }
    ChartSeries* series(int slot) const { return m_series[size_t(slot)]; }
    TAxisControlToolEx* axisTool(int slot) const { return m_tools[size_t(slot)]; }

    // `ShowFrame`: the frame's channels become series, time 0 at the trigger sample.
    void ShowFrame(const TAdcFrameSetup& setup, const std::vector<uint8_t>& samples);
    // The recording goes; the time axis stays as it was, so that the next frame of the same
    // duration keeps the user's zoom.
    void clear();
    // No recording (New, and while the time base changes without data): the time axis shows
    // what the time base would record, at 1:1.
    void showSettingsRange();
    // A frame history's position: the bar's frame controls work while there are frames.
    void setFrames(uint32_t current, uint32_t count);

    // Recorder streams. A live recording: call showLiveRecording once the recorder has
    // started, liveRecordingChanged from its draw handler (redraws are kept to 40 a second;
    // the view follows the newest data until the user scrolls back, and again once the view
    // reaches the end), finishLiveRecording from its completion. An opened file: shown at
    // once from its overview as far as that is ready, refined while it is built. Any other
    // show or clear() ends the stream's view.
    void showLiveRecording(Recorder& recorder);
    void liveRecordingChanged();
    // While locked a live recording is not redrawn (the analysis saves the time); unlocking
    // shows what arrived meanwhile.
    void setDrawingLocked(bool locked);
    bool drawingLocked() const { return m_drawingLocked; }
    void finishLiveRecording();
    bool showRecorderFile(const std::string& path, const TAdcStreamSetup& setup,
                          uint64_t dataOffset, uint64_t dataBytes);
    RecorderView* recorderView() const { return m_recorder.get(); }

    // A group arrangement of the axes shown (AlignAxes mode; 5: even bands in channel order).
    void arrangeAxes(int mode = 5);

    // The time axis: range, span, zoom step and the window in view.
    const TimeViewState& timeView() const { return m_timeView; }
    // A stored view (an opened file) on the frame or the stream axis; data is then present.
    void showStoredView(bool stream, const TimeViewState& view);
    // Moves the window in view, the range staying.
    void setViewWindow(double pos, double width);

signals:
    // Any change of the time axis, by the user or the program.
    void timeViewChanged(const TimeViewState& view);

private:
    void syncChannel(int slot);
    void syncAxisSpan(int slot);
    void takeTimeView();

    OscModel& m_model;
    ChartPanel* m_chart = nullptr;
    TChartScrollControlBar* m_bar = nullptr;
    TSelectedToolEx* m_selection = nullptr;
    std::array<ChartSeries*, kOscSlots> m_series{};
    std::array<TAxisControlToolEx*, kOscSlots> m_tools{};
    std::unique_ptr<RecorderView> m_recorder;
    bool m_drawingLocked = false;
    TimeViewState m_timeView;
};

} // namespace rizud
