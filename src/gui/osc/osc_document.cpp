/*
 * Runs opening, saving and discarding of the recording shown in the panel, working through the
 * model, catalogs, tabs, chart and session passed in as OscParts. Opening prepares the whole file
 * first. Only then does it clear the session and apply settings, channels, samples or stream, view
 * and ruler, and keep the file's index and setups in m_content for later frame reads and saves.
 * Saving builds a write request from the panel state and the session's data source, then runs the
 * writer under a progress dialog. When a swap recording was saved, the saving step moves the view
 * over to the saved file. Opening, saving and New refuse while the session is busy.
 */
#include "osc/osc_document.h"

#include "base/atomic_file.h"
#include "base/common_texts.h"
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "events/window_events.h"
#include "files/export_messages.h"
#include "files/files_texts.h"
#include "files/recording_series.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_tabs.h"
#include "osc/chart_view.h"
#include "osc/file_apply.h"
#include "osc/file_open_flow.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "osc/osc_texts.h"
#include "osc/recorder_view.h"
#include "settings/recent_files.h"
#include "settings/settings_keys.h"
#include "shell/prompt_service.h"
#include "shell/run_with_progress.h"

#include <QFileInfo>

namespace rizud {

namespace {

using osc_text::qt;

// Frame files and stream files are read from disk later. An Osc file's single frame lives in
// memory, and memory is also the result for any mode not listed.
TDataSource sourceOf(DataFileMode mode)
{
    switch (mode) {
    case DataFileMode::Frames:
        return dsFrameFile;
    case DataFileMode::Stream:
        return dsRecFile;
    case DataFileMode::Osc:
        break;
    }
    return dsOscMemory;
}

} // namespace

OscDocument::OscDocument(OscParts parts, QObject* parent)
    : QObject(parent), m_parts(parts), m_extras(defaultFileExtras())
{
    // With a null store, both folders fall back to the program's Data folder.
    readFolders(nullptr);
    // Before the session replaces a recording, it asks this document, and the answer is
    // confirmDiscard's.
    m_parts.session.setReplaceGuard([this] { return confirmDiscard(); });
    // When the navigation bar moves to another frame, that frame is read again from the opened
    // frame file.
    connect(m_parts.chart.navBar(), &TChartScrollControlBar::frameChanged, this,
            &OscDocument::showStoredFrame);
    // A new run or New forgets the open file; the panel then shows no named file.
    connect(&m_parts.session, &OscSession::cleared, this,
            [this] { m_content = DataFileContent{}; });
    // Only an emptied name is passed on here. Non-empty names reach the window through
    // documentChanged from the open and save flows.
    connect(&m_parts.session, &OscSession::fileNameChanged, this, [this](const QString& name) {
        if (name.isEmpty())
            emit documentChanged(QString());
    });
}

OscDocument::~OscDocument() = default;

namespace {

constexpr const char* kOscSection = "Osc";
constexpr const char* kOpenFolderKey = "OpenDataFileDir";
constexpr const char* kSaveFolderKey = "SaveDataFileDir";

} // namespace

void OscDocument::readFolders(const IniFile* store)
{
    const std::string data = programFolder() + "Data/";
    // An empty store lets a null pointer take the same read path, so every key gets its default.
    const IniFile none;
    const IniFile& from = store ? *store : none;
    m_openFolder = QString::fromStdString(ReadFolderKey(from, kOscSection, kOpenFolderKey, data));
    m_saveFolder = QString::fromStdString(ReadFolderKey(from, kOscSection, kSaveFolderKey, data));
}

void OscDocument::writeFolders(IniFile& store) const
{
    WriteFolderKey(store, kOscSection, kOpenFolderKey, m_openFolder.toStdString());
    WriteFolderKey(store, kOscSection, kSaveFolderKey, m_saveFolder.toStdString());
}

const QString& OscDocument::fileName() const
{
    return m_parts.session.fileName();
}

const RecordingState& OscDocument::recording() const
{
    return m_parts.session.recording();
}

bool OscDocument::unsaved() const
{
    return m_parts.session.unsaved();
}

bool OscDocument::busy() const
{
    const OscSession& s = m_parts.session;
    // Any one of these blocks opening and saving: an active run, the engine still working, a run
    // winding down, or a held session.
    return s.active() || s.engineBusy() || s.runDown() || s.held();
}

void OscDocument::showError(const char* caption, const QString& text)
{
    prompts().showError(&m_parts.window, qt(caption), text);
}

void OscDocument::clear()
{
    m_parts.session.clearRecording();
}

void OscDocument::showStoredFrame()
{
    OscSession& session = m_parts.session;
    // Only an opened frame file has further frames on disk; every other source ignores navigation.
    if (session.dataSource() != dsFrameFile)
        return;
    TAdcFrameSetup setup{};
    std::vector<uint8_t> samples;
    std::string detail;
    const uint32_t frame = m_parts.chart.navBar()->CurrentFrame();
    // A failed read leaves the frame shown before in the session and on the chart.
    if (!readStoredFrame(m_content, session.recording().openFile, frame, setup, samples, detail)) {
        showError(osc_text::ReadErrorCaption,
                  QString::fromStdString(msg::cannotReadRecordingData()));
        return;
    }
    session.setDisplayedFrame(setup, std::move(samples));
    m_parts.chart.ShowFrame(session.displayedSetup(), session.displayedSamples());
}

PanelState OscDocument::panelState()
{
    // With a capture hook set, the ruler's record is taken now. Without one, the record from the
    // last opened file, or the defaults, stays.
    if (m_ruler.capture)
        m_extras.ruler = m_ruler.capture();
    return {m_parts.model, m_parts.catalogs, m_parts.chart, m_parts.tabs.currentIndex(), m_extras};
}

bool OscDocument::openDataFile(const QString& fileName, QString& errorText, ReadFailure* failure,
                               bool readablePart)
{
    errorText.clear();
    // When busy, the result is false with errorText empty, which openFile treats as a refusal to
    // stay silent about.
    if (busy())
        return false;
    // Everything that can fail happens before the panel is touched.
    PreparedFile p;
    std::string error;
    if (!prepareDataFile(fileName.toStdString(), p, error, failure, readablePart)) {
        errorText = QString::fromStdString(error);
        return false;
    }
    // Only now, with nothing left to fail, is the current recording dropped.
    clear();
    OscSession& session = m_parts.session;
    const FileApplyTarget target{m_parts.model, m_parts.catalogs, m_parts.tabs, m_parts.chart};
    // Settings and then channels go to the panel as far as the read mode allows.
    applyFileSettings(target, p.content, m_readMode);
    applyFileChannels(target, p.content, m_readMode);
    // A stream goes to the recorder view. A frame is kept in the session, so saves and the chart
    // read the same samples.
    if (p.content.mode == DataFileMode::Stream) {
        m_parts.chart.recorderView()->showSource(std::move(p.stream));
    } else {
        session.setDisplayedFrame(p.frame, std::move(p.samples));
        m_parts.chart.ShowFrame(session.displayedSetup(), session.displayedSamples());
    }
    applyFileView(m_parts.chart, p.content);

    // Extras start from the defaults, so channels and a ruler missing from this file do not keep
    // the previous file's values.
    m_extras = defaultFileExtras();
    for (const TFileChannelRecord& c : p.content.channels)
        m_extras.channels[c.Channel] = c;
    if (p.content.hasRuler) {
        m_extras.ruler = p.content.ruler;
        // The ruler record is always kept for saving. It is handed to the ruler only when the read
        // mode includes rmOscRuler and an apply hook is set.
        if ((m_readMode & readDataFileBit(rmOscRuler)) && m_ruler.apply)
            m_ruler.apply(p.content.ruler);
    }
    const TDataSource source = sourceOf(p.content.mode);
    // Frame and stream files keep their handle, name and data offset in the recording state for
    // later reads. An Osc file's data is already in memory.
    if (source != dsOscMemory) {
        RecordingState& recording = session.recording();
        recording.openFile = std::move(p.file);
        recording.openFileName = fileName.toStdString();
        recording.dataOffset = p.content.dataOffset;
    }
    m_content = std::move(p.content);
    session.fileOpened(source, fileName, readablePart);
    // Duration is in days, so times 86400 gives seconds: 0.5 days becomes 43200 s of run time.
    if (source != dsOscMemory)
        session.setRunTime(m_content.view.Duration * 86400);
    NotifyAllWindows(WindowEvent::DataFileOpened);
    return true;
}

bool OscDocument::openFile(const QString& fileName)
{
    QString error;
    ReadFailure failure;
    // The first try does not ask for a readable part, so a file cut short fails with
    // failure.readablePart set.
    if (openDataFile(fileName, error, &failure)) {
        AddRecentFile(fileName.toStdString());
        emit documentChanged(fileName);
        return true;
    }
    // An empty error means the open was refused while busy, so no box is shown.
    if (error.isEmpty())
        return false;
    // A copy broken off or a full disk: the file is refused whole, but what it holds up to
    // the cut may be looked at, never saved over it unasked.
    if (failure.readablePart) {
        const QString question =
            error + QStringLiteral("\r\n\r\n") + qt(osc_text::OpenReadablePart);
        if (!prompts().askYesNo(&m_parts.window, qt(osc_text::ReadErrorCaption), question))
            return false;
        // The second try asks for the readable part and passes no failure record. Success marks
        // the caption as damaged.
        if (openDataFile(fileName, error, nullptr, true)) {
            AddRecentFile(fileName.toStdString());
            emit documentChanged(fileName, true);
            return true;
        }
        if (error.isEmpty())
            return false;
    }
    showError(osc_text::ReadErrorCaption, error);
    // A file that cannot be opened is dropped from the recent list.
    RemoveRecentFile(fileName.toStdString());
    // The caption falls back to the untitled name only when nothing is loaded; a recording still
    // shown keeps its caption.
    if (m_parts.session.dataSource() == dsNone)
        emit documentChanged(QString());
    return false;
}

bool OscDocument::mayWriteOver(const QString& fileName)
{
    // The readable part of a damaged file goes over the whole original only when confirmed.
    const OscSession& session = m_parts.session;
    // The target is compared as the same file on disk, not as the same string. Any target other
    // than the damaged file shown needs no question.
    if (!session.damaged() ||
        !sameFileOnDisk(fileName.toStdString(), session.fileName().toStdString()))
        return true;
    return prompts().askYesNo(&m_parts.window, qt(osc_text::UnsavedCaption),
                              qt(osc_text::OverwriteDamaged).arg(session.fileName()));
}

DataFileWriteRequest OscDocument::saveRequest(const QString& fileName)
{
    OscSession& session = m_parts.session;
    const TDataSource source = session.dataSource();
    const PanelState panel = panelState();
    // The request starts from the panel state; the steps below add what depends on where the data
    // is.
    DataFileWriteRequest request = buildWriteRequest(panel);
    request.fileName = fileName.toStdString();
    request.frameSetup = session.displayedSetup();
    // The request points at the session's sample buffer, so those samples must stay unchanged
    // until the write ends.
    request.frameSamples = session.displayedSamples().data();
    request.frameSampleBytes = session.displayedSamples().size();
    request.frameIndex = m_content.frameIndex;
    // A frame index that holds frames records the frame the navigation bar is showing.
    if (request.frameIndex.frameCount() > 0)
        request.frameIndex.CurrentFrame = m_parts.chart.navBar()->CurrentFrame();
    request.streamSetup = m_content.streamSetup;
    // For data from a file or a swap, the duration starts as the opened file's; the swap branches
    // below replace it.
    if (source != dsOscMemory)
        request.view.Duration = m_content.view.Duration;
    // A recording in the swap file: its counts and index come from the engine that made it.
    if (source == dsRecSwap) {
        request.streamSetup = session.recorder().workingSetup();
        request.streamOverview = &session.recorder().overview();
        const double rate = request.streamSetup.Rate;
        // Duration in days is samples over rate over 86400. For example, 864000 samples at 100000
        // per second is 8.64 s, which is 0.0001 days. A rate of zero or below gives 0.
        request.view.Duration = rate > 0 ? request.streamSetup.SampleCount / rate / 86400 : 0;
    } else if (source == dsFrameSwap) {
        // A frame swap's index and total duration come from the session's frame store, not from an
        // opened file.
        request.frameIndex.entries = session.frameStore().index();
        request.frameIndex.CurrentFrame = m_parts.chart.navBar()->CurrentFrame();
        request.view.Duration = session.frameStore().totalDuration();
    }
    return request;
}

std::optional<bool> OscDocument::write(const DataFileWriteRequest& request, std::string& error)
{
    OscSession& session = m_parts.session;
    const ProgressTexts texts{QString::fromUtf8(files_text::SaveProgressCaption),
                              QString::fromUtf8(common_text::Cancel)};
    return runWithProgress(&m_parts.window, texts, [&](JobProgress& progress) {
        // The job works on a copy, so the progress pointer never reaches the caller's request.
        DataFileWriteRequest r = request;
        r.progress = &progress;
        return WriteDataFile(r, session.recording(), error);
    });
}

bool OscDocument::savePartTo(const QString& fileName, double start, double end)
{
    if (busy() || !mayWriteOver(fileName))
        return false;
    DataFileWriteRequest request = saveRequest(fileName);
    request.selection = SelectionMode::Selection;
    request.selStart = start;
    request.selEnd = end;
    // The zoom step of the navigation bar is saved with the selection.
    request.lastZoomStep = uint8_t(m_parts.chart.navBar()->ZoomStep());
    std::string error;
    const std::optional<bool> saved = write(request, error);
    if (!saved)
        return false;
    // False with an empty error is a cancel, which shows no box.
    if (!*saved && !error.empty())
        showError(osc_text::WriteErrorCaption, QString::fromStdString(error));
    return *saved;
}

bool OscDocument::recordingSource(RecordingSource& out, std::string& error)
{
    OscSession& session = m_parts.session;
    const TDataSource source = session.dataSource();
    // Exports get the model's current per-channel conversions with the data.
    out.conversions = m_parts.model.conversions();
    // With an empty name, the request serves only for its view, channel records and stream setup.
    const DataFileWriteRequest request = saveRequest(QString());
    out.content = DataFileContent{};
    out.content.view = request.view;
    // Every file channel is listed, each record stamped with its own index.
    for (int ch = 0; ch < kFileChannels; ++ch) {
        TFileChannelRecord rec = request.channels[size_t(ch)];
        rec.Channel = uint8_t(ch);
        out.content.channels.push_back(rec);
    }
    const std::string& path =
        source == dsRecSwap ? session.recording().swapFileName : session.recording().openFileName;
    if (source == dsRecSwap || source == dsRecFile) {
        out.content.mode = DataFileMode::Stream;
        out.content.streamSetup = request.streamSetup;
        // A swap file holds stream data from its very start. An opened file's stream begins at the
        // offset read when it was opened, and its byte count is the one read then too.
        out.content.dataOffset = source == dsRecSwap ? 0 : m_content.dataOffset;
        out.content.dataBytes =
            source == dsRecSwap ? request.streamSetup.StreamBytes : m_content.dataBytes;
        // The handle is opened here for this export alone; a failure reports the system error
        // code.
        out.file = FileHandle::openRead(path);
        if (!out.file.isOpen()) {
            error = msg::cannotAccessData(uint32_t(out.file.lastError()));
            return false;
        }
        return true;
    }
    // For the remaining sources, no source or no frame on screen means no data.
    if (source == dsNone || session.displayedSamples().empty()) {
        error = msg::noDataToSave();
        return false;
    }
    // Frames: the frame on screen, whole in memory.
    out.content.mode = DataFileMode::Osc;
    // The setup and samples are copied into the content, so the export does not depend on the
    // session's buffer.
    out.content.frameSetup = session.displayedSetup();
    out.content.frameSamples = session.displayedSamples();
    return true;
}

bool OscDocument::saveWholeTo(const QString& fileName)
{
    if (busy() || !mayWriteOver(fileName))
        return false;
    OscSession& session = m_parts.session;
    const TDataSource source = session.dataSource();
    const DataFileWriteRequest request = saveRequest(fileName);
    std::string error;
    const std::optional<bool> saved = write(request, error);
    if (!saved)
        return false; // the window went meanwhile, and this document with it
    const bool ok = *saved;
    // A saved swap recording is now the open file.
    session.setDataSource(session.recording().source);
    m_content.dataOffset = session.recording().dataOffset;
    if (!ok) {
        // Cancelled by the user: no message, and the file was never made.
        if (!error.empty()) {
            showError(osc_text::WriteErrorCaption, QString::fromStdString(error));
            // A failed write drops the name from the recent list.
            RemoveRecentFile(fileName.toStdString());
        }
        // If the failed write left no source at all, the panel is cleared.
        if (session.dataSource() == dsNone)
            clear();
        return false;
    }
    // Only a swap recording moves over to the saved file; other sources keep their content as it
    // is.
    if (source == dsRecSwap || source == dsFrameSwap)
        adoptSavedRecording(request);
    session.setFileName(fileName);
    session.setUnsaved(false);
    AddRecentFile(fileName.toStdString());
    emit documentChanged(fileName);
    return true;
}

void OscDocument::adoptSavedRecording(const DataFileWriteRequest& request)
{
    // The swap file is gone; what was read from it is read from the saved file now.
    OscSession& session = m_parts.session;
    // The content is built again from the request, not read back from the file.
    m_content = DataFileContent{};
    m_content.dataOffset = session.recording().dataOffset;
    m_content.view = request.view;
    // The writer left a frame file as the source, so the frame store is closed and frames are read
    // through the saved index.
    if (session.dataSource() == dsFrameFile) {
        session.frameStore().close();
        m_content.mode = DataFileMode::Frames;
        m_content.frameIndex = request.frameIndex;
        m_content.dataBytes = request.frameIndex.storeBytes();
        return;
    }
    m_content.mode = DataFileMode::Stream;
    m_content.streamSetup = request.streamSetup;
    m_content.dataBytes = request.streamSetup.StreamBytes;
    // The view window is taken before showFile and put back only if showFile succeeds, so the user
    // keeps the same position and zoom.
    const TimeViewState view = m_parts.chart.timeView();
    if (m_parts.chart.recorderView()->showFile(session.recording().openFileName,
                                               m_content.streamSetup, m_content.dataOffset,
                                               m_content.dataBytes))
        m_parts.chart.setViewWindow(view.viewPos, view.viewWidth);
    // The view no longer reads the live recording, so the deleted swap file can go for good.
    session.recorder().releaseSwapFile();
}

void OscDocument::fileNew()
{
    if (busy() || !confirmDiscard())
        return;
    clear();
    // The last recording's range and zoom would otherwise stay on the empty chart.
    m_parts.chart.showSettingsRange();
    emit documentChanged(QString());
}

void OscDocument::fileOpen()
{
    if (busy() || !confirmDiscard())
        return;
    const QString name =
        prompts().openFileName(&m_parts.window, m_openFolder, qt(osc_text::OpenFilter));
    if (name.isEmpty())
        return;
    // The chosen file's folder, with a trailing slash, becomes where the next Open dialog starts.
    m_openFolder = QFileInfo(name).absolutePath() + QLatin1Char('/');
    openFile(name);
}

bool OscDocument::fileSave()
{
    if (busy())
        return false;
    // Saving needs both a source and data present on the navigation bar.
    if (m_parts.session.dataSource() == dsNone || !m_parts.chart.navBar()->DataPresent()) {
        showError(osc_text::WriteErrorCaption, QString::fromStdString(msg::noDataToSave()));
        return false;
    }
    const QString& current = fileName();
    // An untitled recording is proposed in the save folder under the untitled name. Otherwise the
    // current path is used, with its suffix removed so the dialog adds the data suffix.
    const QFileInfo proposed(current.isEmpty() ? m_saveFolder + qt(osc_text::Untitled) : current);
    const QString name = prompts().saveFileName(
        &m_parts.window, proposed.path() + QLatin1Char('/') + proposed.completeBaseName(),
        qt(osc_text::SaveFilter), qt(osc_text::DataSuffix));
    if (name.isEmpty())
        return false;
    m_saveFolder = QFileInfo(name).absolutePath() + QLatin1Char('/');
    return saveWholeTo(name);
}

bool OscDocument::confirmDiscard()
{
    // There is nothing to lose when the recording is already saved or nothing is loaded.
    if (!unsaved() || m_parts.session.dataSource() == dsNone)
        return true;
    switch (prompts().askYesNoCancel(&m_parts.window, qt(osc_text::UnsavedCaption),
                                     qt(osc_text::UnsavedQuestion))) {
    case PromptService::Answer::Yes:
        // Yes continues only if the save succeeds; a cancelled or failed save keeps the recording
        // and stops the caller.
        return fileSave();
    case PromptService::Answer::No:
        return true;
    case PromptService::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace rizud
