#pragma once
// The panel's chart showing a recorder stream: the live recording, which the view follows
// until the user scrolls back, or an opened file. Each view change fills the channels'
// series with what StreamViewReader gives for the window: decoded samples at close zoom,
// min/max columns from the overview or a cached decode when wider.

#include "charttools/signal_box.h"
#include "files/stream_view_reader.h"
#include "osc/osc_slots.h"
#include "view/live_follow_clock.h"
#include "view/time_view_state.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

namespace rizud {

class ChartPanel;
class ChartSeries;
class OscModel;
class Recorder;
class TChartScrollControlBar;

class RecorderView : public QObject {
    Q_OBJECT
public:
    // A followed live stream is redrawn at most this often (40 a second); a frame that comes
    // late is dropped, not queued.
    static constexpr int kLiveIntervalMs = 25;

    // The bar is driven while a stream grows; the window to read is taken from view, which
    // the chart view keeps up to date with the bar.
    RecorderView(OscModel& model, ChartPanel* chart, TChartScrollControlBar* bar,
                 const TimeViewState& view, const std::array<ChartSeries*, kOscSlots>& series,
                 QObject* parent);
    ~RecorderView() override;

    // The recording the recorder has just started: the view follows its newest data.
    void showLive(Recorder& recorder);
    // The recorder has more data (its draw handler). A held view's range takes it in at once;
    // a following view moves towards it frame by frame, at the stream's own pace.
    void liveChanged();
    // The recording has ended: the range takes its final length, the view stays.
    void finishLive();
    // The stream of dataBytes bytes at dataOffset in the file at path. The first screen
    // shows at once, from what the overview has ready; it fills in each time the overview's
    // build reports that it grew.
    // False (and nothing shown) when the file cannot be read.
    bool showFile(const std::string& path, const TAdcStreamSetup& setup, uint64_t dataOffset,
                  uint64_t dataBytes);
    // Any other stream: live ones are followed like the recorder's.
    void showSource(std::unique_ptr<StreamViewSource> source);
    // Stops showing any stream (the series are cleared).
    void clear();

    bool active() const { return m_source != nullptr; }
    bool following() const { return m_following; }
    // Some columns still wait for the background overview.
    bool pending() const { return m_reader.view().pending; }
    const StreamViewReader& reader() const { return m_reader; }
    const StreamViewSource* source() const { return m_source.get(); }

    // Reads the present window again (after the chart's size or a sensor changed).
    void refresh();

    // The whole stream's statistics of channel (0..7) for its signal box, however little of
    // the stream the series hold: taken from the overview's totals, folded by the channel's
    // sensor as the series are. A live stream counts what its overview has taken in; a file
    // shows "-" until its overview is complete.
    TSignalStatsSource statsSource(int channel) const;

signals:
    // A stream is now shown, or none any more.
    void sourceChanged();
    // The series were filled anew.
    void seriesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRange(uint64_t samples);
    // One frame of a followed live stream.
    void nextFrame();
    double clockSeconds() const;
    void userViewChanged(double start, double end);
    void updateConversions();
    void showView();
    uint64_t statsRevision() const;
    bool channelStats(int channel, TSignalStats& out) const;

    OscModel& m_model;
    ChartPanel* m_chart;
    TChartScrollControlBar* m_bar;
    const TimeViewState& m_view;
    std::array<ChartSeries*, kOscSlots> m_series;
    std::unique_ptr<StreamViewSource> m_source;
    StreamViewReader m_reader;
    uint64_t m_seen = 0;      // samples the range was last set for
    bool m_following = false; // live: the view sticks to the newest data
    bool m_applying = false;  // the view is being moved by us, not the user
    double m_lastWidth = 0;
    ChannelConversions m_conversions;
    LiveFollowClock m_followClock;  // how far a followed live stream is shown
    QTimer m_frameTimer;            // the frames of a followed live stream
    QElapsedTimer m_clock;          // the follow clock's time
    uint64_t m_statsGeneration = 0; // changes with the stream and the conversions
    uint64_t m_shownStatsRevision = 0;
};

} // namespace rizud
