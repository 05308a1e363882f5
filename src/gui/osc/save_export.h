#pragma once
// The panel's one save dialog and what follows it: the whole recording, the selection or the
// screen saved as a data file or exported as a picture, a text table, raw doubles, a
// spreadsheet, a sigrok session or CSV; the text of clipboard copies; printing the selection.
// Numbers always come from the recording itself, read through the core, never from the
// chart's series (which hold only the columns drawn).

#include <QObject>
#include <QString>

#include <string>

class QPagedPaintDevice;
class QWidget;

namespace rizud {

class OscChartView;
class OscDocument;
class TSelectedToolEx;

class OscSaveExport : public QObject {
    Q_OBJECT
public:
    // What an operation covers.
    enum class Range { Whole = 0, Selection = 1, Screen = 2 };
    // The dialog's filters, 1-based as the dialog counts them.
    enum Filter { fQx = 1, fBmp, fEmf, fTxt, fDbl, fXls, fSigrok, fCsv };

    OscSaveExport(OscDocument& document, OscChartView& chart, TSelectedToolEx& selection,
                  QWidget& window, QObject* parent = nullptr);

    // Runs the dialog on the preset filter, then saves or exports; false when nothing was
    // written. With no data: "Нет данных для сохранения." and no dialog.
    bool SaveOrExport(Range range, int filter);
    // Writes fileName in the filter's format over the range; the bar's view moves to the range
    // meanwhile and comes back whatever happens. Failures show "Ошибка записи".
    bool ExportChart(const QString& fileName, Range range, int filter);
    // The text table of start .. end read from the recording, for the clipboard; a table cut
    // at its ceiling is reported.
    QString textOf(double start, double end);
    // The selection drawn on the device's pages, as the print preview shows it.
    void printSelection(QPagedPaintDevice& device);
    // The print preview of the selection.
    void previewSelection();

    // The dialog's name: a file just opened or saved becomes the next proposal.
    void setDialogName(const QString& fileName) { m_dialogName = fileName; }

private:
    bool exportNumbers(const QString& fileName, int filter, double lo, double hi,
                       std::string& error);
    void warn(const QString& text);

    OscDocument& m_document;
    OscChartView& m_chart;
    TSelectedToolEx& m_selection;
    QWidget& m_window;
    QString m_folder;
    QString m_dialogName;
};

} // namespace rizud
