#pragma once
// The analysis runs of the window: the start checks, an offline run over the shown recording
// on a worker under the progress dialog, an online run fed from the recorder's draw reports
// (starting and stopping a recorder run through the session when started from idle), and the
// result list with its start and end lines. The run's results stay until the next run.

#include "analysis/result_list.h"
#include "analysis/secondary_analysis.h"
#include "sec/sec_control_panel.h"

#include <QObject>

#include <memory>

class QWidget;

namespace rizud {

class SecRecording;
class SecSettingsKeeper;
class LiveStreamSource;
class SecStreamBlocks;

class SecRunner : public QObject {
    Q_OBJECT
public:
    SecRunner(SecRecording& recording, const SecSettingsKeeper& settings,
              QObject* parent = nullptr);
    ~SecRunner() override;

    ResultList& results() { return m_list; }
    // The last run's state: sparks, cycles, statistics (also after it stopped).
    const TSecondaryCalcPrm& prm() const { return m_analysis.prm(); }
    TSecondaryCalcPrm& prm() { return m_analysis.prm(); }
    bool resultsPresent() const { return m_resultsPresent; }
    bool onlineActive() const { return m_online; }
    bool busy() const { return m_online || m_offline; }

    // The analysis of the shown recording; returns once it has ended.
    void runOffline(QWidget* owner, const SecControls& controls, const SecSnapshot& snapshot,
                    bool orderValid);
    // False when the checks refuse or the recording could not start.
    bool startOnline(const SecControls& controls, const SecSnapshot& snapshot, bool orderValid);
    void stopOnline();
    // Clears the misfire counters of the shown results.
    void resetMisfires();

signals:
    void linesChanged();
    // Results were cleared, grew or are complete: the charts show them anew.
    void resultsChanged();
    void resultPanelWanted();
    void busyChanged(bool busy);
    // Sequential mode: the sensor moved on to this order slot.
    void currentSlotChanged(int slot);

private:
    bool checksPass(const SecControls& controls, bool orderValid, bool online);
    SecRunSetup runSetup(const SecSnapshot& snapshot, const SecControls& controls,
                         bool online) const;
    void clearResults();
    void addTimeLine(const char* text);
    void recorderStarted();
    void recorderDrawn();
    void recorderEnded();
    void finishRun();

    SecRecording& m_recording;
    const SecSettingsKeeper& m_settings;
    SecondaryAnalysis m_analysis;
    ResultList m_list;
    std::unique_ptr<LiveStreamSource> m_live;
    std::unique_ptr<SecStreamBlocks> m_blocks;
    SecSnapshot m_pending;
    SecControls m_pendingControls;
    bool m_resultsPresent = false;
    bool m_offline = false;
    bool m_online = false;
    bool m_onlineFed = false; // the recording runs and the analysis takes its blocks
    bool m_startedRecording = false;
    bool m_starting = false;
    bool m_drawingLocked = false;
};

} // namespace rizud
