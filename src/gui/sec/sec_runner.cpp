/*
 * Runs one analysis at a time; busy covers both the offline and the online kind. An offline run
 * checks its input, opens blocks over the shown stream, starts m_analysis, holds the session and
 * reads the recording under a progress dialog, then ends in finishRun. An online run checks its
 * input and keeps the snapshot and controls in m_pending; if the recorder is idle, it starts a
 * recorder run. The session's signals then drive the rest: recorderStarted builds live blocks and
 * starts the analysis, recorderDrawn feeds it, and the Stopped state or stopOnline tears
 * everything down. Signals tell the window when to redraw the lines, the results and the busy
 * state.
 */
#include "sec/sec_runner.h"

#include "analysis/analysis_texts.h"
#include "analysis/start_checks.h"
#include "files/stream_view_source.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "sec/sec_recording.h"
#include "sec/sec_settings_keeper.h"
#include "sec/sec_stream_blocks.h"
#include "sec/sec_texts.h"
#include "shell/run_with_progress.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTime>

namespace rizud {

SecRunner::SecRunner(SecRecording& recording, const SecSettingsKeeper& settings, QObject* parent)
    : QObject(parent), m_recording(recording), m_settings(settings)
{
    OscSession& session = m_recording.osc().session();
    connect(&session, &OscSession::recorderStarted, this, &SecRunner::recorderStarted);
    connect(&session, &OscSession::recorderDrawn, this, &SecRunner::recorderDrawn);
    // Only the Stopped state ends a run; every other state is ignored.
    connect(&session, &OscSession::runStateChanged, this, [this](OscSession::RunState state) {
        if (state == OscSession::RunState::Stopped)
            recorderEnded();
    });
}

SecRunner::~SecRunner()
{
    // A run of this window must not leave the recording running or the drawing locked.
    if (m_online)
        stopOnline();
}

bool SecRunner::checksPass(const SecControls& controls, bool orderValid, bool online)
{
    const StartCheckInput input = m_recording.checkInput(controls, orderValid, online);
    // The checks write their messages into m_list, so linesChanged is emitted whether or not they
    // pass.
    const bool pass = runStartChecks(controls, input, m_list);
    emit linesChanged();
    if (!pass)
        emit resultPanelWanted();
    return pass;
}

SecRunSetup SecRunner::runSetup(const SecSnapshot& snapshot, const SecControls& controls,
                                bool online) const
{
    SecRunSetup setup;
    setup.snap = snapshot;
    setup.settings = m_settings.settings();
    setup.online = online;
    setup.negativePrefix = m_recording.negativePrefix(controls);
    // Online, this is the model's rate, which recorderStarted replaces with the recorder's working
    // rate. Offline, it is the shown stream's rate.
    setup.sampleRate = online ? m_recording.osc().model().rate() : m_recording.sampleRate();
    return setup;
}

void SecRunner::clearResults()
{
    m_resultsPresent = false;
    // Any earlier analysis is stopped before a new run, and resultsChanged lets the charts drop
    // the old results.
    m_analysis.stop();
    emit resultsChanged();
}

void SecRunner::addTimeLine(const char* text)
{
    // The current time is appended as HH:mm:ss, for example the start text followed by "14:03:27".
    m_list.addInfo(text + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
    emit linesChanged();
}

void SecRunner::runOffline(QWidget* owner, const SecControls& controls, const SecSnapshot& snapshot,
                           bool orderValid)
{
    // A busy runner returns before the checks, so no check messages are added to a run in
    // progress.
    if (busy() || !checksPass(controls, orderValid, false))
        return;
    clearResults();
    m_blocks = m_recording.openBlocks();
    // With no stream shown, the run ends silently after the results were cleared.
    if (!m_blocks)
        return;
    SecRunSetup setup = runSetup(snapshot, controls, false);
    setup.totalSamples = m_blocks->availableSamples();
    // When start refuses, its messages are already in m_list; only the signals remain to be sent.
    if (!m_analysis.start(setup, m_list)) {
        emit linesChanged();
        emit resultPanelWanted();
        return;
    }
    addTimeLine(sec_text::kStartLine);

    // New, Open, Run and workspace loads must not touch the recording being read.
    QPointer<OscSession> session = &m_recording.osc().session();
    // The guard releases the hold on every way out. The QPointer is needed because the session may
    // be destroyed while the progress dialog runs its event loop.
    session->setHeld(true);
    const auto release = qScopeGuard([session] {
        if (session)
            session->setHeld(false);
    });
    m_offline = true;
    emit busyChanged(true);
    bool stopped = false;
    const uint64_t total = setup.totalSamples;
    const ProgressTexts texts{sec_ui::qt(sec_ui::ProgressCaption),
                              sec_ui::qt(sec_ui::ProgressStop)};
    SecondaryAnalysis& analysis = m_analysis;
    ResultList& list = m_list;
    SecStreamBlocks& blocks = *m_blocks;
    const std::optional<bool> ran = runWithProgress(owner, texts, [&](JobProgress& progress) {
        // Only a recording longer than kProgressThreshold gets a progress range. It uses 1000
        // steps, so done = 0.25 reports step 250.
        if (total > SecondaryAnalysis::kProgressThreshold)
            progress.begin(1000);
        return analysis.runOffline(blocks, list, [&](double done) {
            // When update returns false the user stopped the run. Returning false tells the
            // analysis to stop, and stopped keeps the end line out of the list.
            if (progress.update(uint64_t(done * 1000)))
                return true;
            stopped = true;
            return false;
        });
    });
    if (!ran)
        return; // the window went meanwhile, and this runner with it
    // m_offline is cleared before finishRun so that its busyChanged(false) agrees with busy().
    m_analysis.stop();
    m_offline = false;
    if (!m_analysis.aborted() && !stopped)
        addTimeLine(sec_text::kEndLine);
    finishRun();
    // In sequential mode the window is told the slot where the run ended.
    if (snapshot.mode == SecMode::Sequential)
        emit currentSlotChanged(prm().snap.currentSlot);
}

bool SecRunner::startOnline(const SecControls& controls, const SecSnapshot& snapshot,
                            bool orderValid)
{
    if (busy() || !checksPass(controls, orderValid, true))
        return false;
    OscSession& session = m_recording.osc().session();
    // An active recording in any mode other than the recorder cannot feed an online run.
    if (session.active() && m_recording.osc().model().mode() != mmRec) {
        m_list.addError(sec_text::kUnsupportedMode);
        emit linesChanged();
        emit resultPanelWanted();
        return false;
    }
    clearResults();
    // The analysis starts only in recorderStarted, which may come later, so the snapshot and
    // controls are kept until then.
    m_pending = snapshot;
    m_pendingControls = controls;
    m_online = true;
    m_onlineFed = false;
    emit busyChanged(true);
    // From idle, this runner starts its own recorder run. m_starting makes recorderEnded ignore
    // the Stopped state passed through meanwhile. m_startedRecording makes stopOnline stop only a
    // recording this runner started.
    if (!session.active()) {
        m_startedRecording = true;
        m_starting = true;
        const bool started = session.startRecorderRun();
        m_starting = false;
        if (!started) {
            m_startedRecording = false;
            m_online = false;
            emit busyChanged(false);
            return false;
        }
    }
    // If the recording was already active, no recorderStarted signal comes, so it is called here.
    // If the signal already came during startRecorderRun, m_onlineFed is true and the call is
    // skipped.
    if (!m_onlineFed && session.recorder().active())
        recorderStarted();
    // This is false when recorderStarted could not start the analysis and called stopOnline.
    return m_online;
}

void SecRunner::recorderStarted()
{
    if (!m_online)
        return;
    if (m_onlineFed) {
        // The recording began anew (its settings changed): this run's stream has ended.
        stopOnline();
        return;
    }
    Recorder& recorder = m_recording.osc().session().recorder();
    m_live = std::make_unique<LiveStreamSource>(recorder);
    m_blocks = std::make_unique<SecStreamBlocks>(*m_live, m_recording.osc().model().conversions());
    // The setup is built from the snapshot and controls kept by startOnline.
    SecRunSetup setup = runSetup(m_pending, m_pendingControls, true);
    setup.sampleRate = recorder.workingSetup().Rate;
    // Earlier data are not analysed: the run begins at the stream's present end.
    setup.firstSample = m_blocks->availableSamples();
    if (!m_analysis.start(setup, m_list)) {
        emit linesChanged();
        emit resultPanelWanted();
        stopOnline();
        return;
    }
    // While the run goes on, each cylinder change is passed on as the current slot.
    m_analysis.prm().onCylinderChanged = [this] {
        emit currentSlotChanged(m_analysis.prm().snap.currentSlot);
    };
    m_onlineFed = true;
    addTimeLine(sec_text::kStartLine);
    // The drawing is locked only when the settings ask for it. m_drawingLocked records this, so
    // stopOnline unlocks only what this run locked.
    if (m_settings.settings().lockDraw) {
        m_recording.osc().setDrawingLocked(true);
        m_drawingLocked = true;
    }
}

void SecRunner::recorderDrawn()
{
    if (!m_onlineFed)
        return;
    // refresh picks up the samples that arrived since the last draw report before the analysis is
    // fed.
    m_blocks->refresh();
    const bool ok = m_analysis.feed(*m_blocks, m_list);
    // m_resultsPresent becomes true once any cycle exists; it is not cleared here.
    if (!m_analysis.prm().cycles.empty())
        m_resultsPresent = true;
    emit resultsChanged();
    if (!ok)
        stopOnline();
}

void SecRunner::recorderEnded()
{
    // While the run starts its recording the session passes through its stopped state.
    if (m_online && !m_starting)
        stopOnline();
}

void SecRunner::stopOnline()
{
    if (!m_online)
        return;
    m_online = false;
    if (m_drawingLocked) {
        m_drawingLocked = false;
        m_recording.osc().setDrawingLocked(false);
    }
    // The fed flag is read before it is cleared, because the rest of the teardown depends on it.
    // The analysis is stopped only if it was started.
    const bool fed = m_onlineFed;
    m_onlineFed = false;
    if (fed)
        m_analysis.stop();
    // The recording is stopped only when this run started it; a recording that was already running
    // is left as it is.
    if (m_startedRecording) {
        m_startedRecording = false;
        m_recording.osc().session().stopRecorderRun();
    }
    if (fed && !m_analysis.aborted())
        addTimeLine(sec_text::kEndLine);
    // The blocks go before the live source they read from.
    m_blocks.reset();
    m_live.reset();
    // finishRun emits busyChanged(false) itself. A run that never fed skips finishRun and emits
    // the signal directly.
    if (fed)
        finishRun();
    else
        emit busyChanged(false);
}

void SecRunner::finishRun()
{
    // An aborted analysis has left its messages in the list, so the panel is shown.
    if (m_analysis.aborted())
        emit resultPanelWanted();
    // A run with no cycles adds an information line and shows the panel.
    m_resultsPresent = !prm().cycles.empty();
    if (!m_resultsPresent) {
        m_list.addInfo(sec_text::kNoCycles);
        emit resultPanelWanted();
    }
    emit linesChanged();
    emit resultsChanged();
    emit busyChanged(false);
}

void SecRunner::resetMisfires()
{
    // The qualified name calls the free function with this name, not this member.
    rizud::resetMisfires(m_analysis.prm());
    emit resultsChanged();
}

} // namespace rizud
