#pragma once
// The file flows over the panel's session: opening a data file (checked whole before the
// panel changes), saving the whole recording, New, the question before an unsaved recording
// is dropped, and the name the main window shows.

#include "catalogs/channel_conversion.h"
#include "files/data_file_writer.h"
#include "files/read_failure.h"
#include "osc/file_save_request.h"
#include "settings/read_data_file_mode.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace rizud {

class ChannelTabs;
class IniFile;
class OscCatalogs;
class OscChartView;
class OscModel;
class OscSession;

// The recording as exports read it: its content (setups, data position) and a handle of its
// own on the file that holds the data, so a worker thread can read it.
struct RecordingSource {
    DataFileContent content;
    FileHandle file;
    ChannelConversions conversions{};
    bool stream() const { return content.mode == DataFileMode::Stream; }
};

struct OscParts {
    OscModel& model;
    OscCatalogs& catalogs;
    ChannelTabs& tabs;
    OscChartView& chart;
    OscSession& session;
    QWidget& window; // the panel: boxes and dialogs open over it
};

// Who keeps the ruler: saves write its record, an opened file's record goes to it (when the
// read mode names the ruler).
struct RulerHooks {
    std::function<TFileRulerRecord()> capture;
    std::function<void(const TFileRulerRecord&)> apply;
};

class OscDocument : public QObject {
    Q_OBJECT
public:
    explicit OscDocument(OscParts parts, QObject* parent = nullptr);
    ~OscDocument() override;

    void setReadDataFileMode(TReadDataFileSet mode) { m_readMode = mode; }
    // The open and save dialogs' folders: at start-up from the settings store (none: the
    // defaults), the default data folder created when missing; written back on exit.
    void readFolders(const IniFile* store);
    void writeFolders(IniFile& store) const;
    const QString& openFolder() const { return m_openFolder; }
    const QString& saveFolder() const { return m_saveFolder; }
    TReadDataFileSet readDataFileMode() const { return m_readMode; }
    void setRulerHooks(RulerHooks hooks) { m_ruler = std::move(hooks); }
    // Last opened or saved file; empty for a new recording.
    const QString& fileName() const;
    const RecordingState& recording() const;
    bool unsaved() const;

    // Reads fileName and shows it; false with errorText (the panel unchanged) on failure, and
    // why in failure (when given). readablePart: of a file cut short, its whole frames or
    // stream samples, shown as a damaged file.
    bool openDataFile(const QString& fileName, QString& errorText, ReadFailure* failure = nullptr,
                      bool readablePart = false);
    // The same for the Open dialog, the recent list and the command line: the recent list,
    // the "Ошибка чтения" box and the shown name follow the result. Of a recording cut short
    // the readable part is offered instead of the box.
    bool openFile(const QString& fileName);
    // Writes the whole recording; refusals and failures show "Ошибка записи".
    bool saveWholeTo(const QString& fileName);
    // Writes the stretch start .. end (seconds) as a recording of its own; the recording shown
    // and its name stay as they are.
    bool savePartTo(const QString& fileName, double start, double end);
    // The recording shown, for exports: false with error when there is none or its file cannot
    // be opened again.
    bool recordingSource(RecordingSource& out, std::string& error);

    void fileNew();
    void fileOpen();
    bool fileSave();
    // A recording never saved may be saved first: false when the user chose to stay.
    bool confirmDiscard();

signals:
    // The name for the main window's caption; empty: "Безымянный". damaged: the readable
    // part of a file cut short is shown.
    void documentChanged(const QString& fileName, bool damaged = false);

private:
    void clear();
    // An opened frame file: the frame the navigation bar moved to is read from the file.
    void showStoredFrame();
    // A swap recording just saved: the saved file takes the swap file's place.
    void adoptSavedRecording(const DataFileWriteRequest& request);
    void showError(const char* caption, const QString& text);
    // The save request of the recording shown, without a selection.
    DataFileWriteRequest saveRequest(const QString& fileName);
    // False when fileName is the damaged file shown and the user keeps it.
    bool mayWriteOver(const QString& fileName);
    // Runs the writer under the progress dialog; nothing when the window went meanwhile.
    std::optional<bool> write(const DataFileWriteRequest& request, std::string& error);
    bool busy() const;
    // The panel's state for a save, the ruler's record taken from it now.
    PanelState panelState();

    OscParts m_parts;
    DataFileContent m_content; // the opened file's index and setups (no samples)
    StoredFileExtras m_extras;
    TReadDataFileSet m_readMode = kDefaultReadDataFileSet;
    RulerHooks m_ruler;
    QString m_openFolder;
    QString m_saveFolder;
};

} // namespace rizud
