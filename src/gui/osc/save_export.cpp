/*
 * Carries out the save dialog and the writes behind it. SaveOrExport checks for data and runs the
 * dialog with the folder and name remembered from the last choice. It then either saves the data
 * file through the document, whole or between two axis values, or hands every other filter to
 * ExportChart. ExportChart turns the range into lo and hi, moves the navigation bar's view there
 * while the picture or numbers are written, and restores it even when writing throws. Numeric
 * exports and textOf read the recording again through the document rather than from the chart; the
 * print methods draw the chart while the selection tool shows the selection.
 */
#include "osc/save_export.h"

#include "base/atomic_file.h"
#include "base/common_texts.h"
#include "base/program_folder.h"
#include "chart/chart_axis.h"
#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "charttools/selected_tool.h"
#include "files/export_messages.h"
#include "files/files_texts.h"
#include "files/raw_export.h"
#include "files/recording_series.h"
#include "files/series_lookup.h"
#include "files/spreadsheet_export.h"
#include "files/stream_exports.h"
#include "files/text_table.h"
#include "interop/csv_export.h"
#include "interop/recording_blocks.h"
#include "interop/sigrok_session_writer.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_view.h"
#include "osc/osc_document.h"
#include "osc/osc_session.h"
#include "osc/osc_texts.h"
#include "shell/prompt_service.h"
#include "shell/run_with_progress.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cstring>
#include <limits>

namespace rizud {

namespace {

using osc_text::qt;

// Width of each text table column, used both for exported tables and for the clipboard row ceiling
// below.
constexpr int kColumnWidth = 24;

// Converts a Qt file name into the local 8-bit encoding that the file and message functions take.
std::string localPath(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

// The list points into rec.series, so it is only usable while rec lives and its series are not
// resized.
SeriesList listOf(const RecordingSeries& rec)
{
    SeriesList list;
    for (const PlainSeries& s : rec.series)
        list.push_back(&s);
    return list;
}

// Renders the chart into memory as EMF or BMP, then writes the bytes atomically in one call. A
// failed bitmap encode or a failed write sets error and returns false.
bool writePicture(ChartPanel& chart, const QString& fileName, bool vector, std::string& error)
{
    QByteArray bytes;
    if (vector) {
        bytes = chartEmf(chart);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!chartBitmap(chart).save(&buffer, "BMP")) {
            error = msg::cannotWrite(localPath(fileName));
            return false;
        }
    }
    if (!writeFileAtomically(localPath(fileName),
                             std::string_view(bytes.constData(), size_t(bytes.size())))) {
        error = msg::cannotWrite(localPath(fileName));
        return false;
    }
    return true;
}

} // namespace

OscSaveExport::OscSaveExport(OscDocument& document, OscChartView& chart, TSelectedToolEx& selection,
                             QWidget& window, QObject* parent)
    : QObject(parent), m_document(document), m_chart(chart), m_selection(selection),
      m_window(window)
{
    // The first proposal sits in the program folder's Data subfolder; each chosen file later
    // replaces this folder.
    m_folder = QString::fromStdString(programFolder()) + QStringLiteral("Data/");
    // Each name the document reports becomes the next proposal of the dialog.
    connect(&m_document, &OscDocument::documentChanged, this,
            [this](const QString& name) { m_dialogName = name; });
}

void OscSaveExport::warn(const QString& text)
{
    prompts().showError(&m_window, qt(osc_text::WarningCaption), text);
}

bool OscSaveExport::SaveOrExport(Range range, int filter)
{
    const TChartScrollControlBar* bar = m_chart.navBar();
    // With nothing in the bar or a source of dsNone, the error shows and no dialog opens.
    if (!bar->DataPresent() || m_document.recording().source == dsNone) {
        prompts().showError(&m_window, qt(osc_text::WriteErrorCaption),
                            QString::fromStdString(msg::noDataToSave()));
        return false;
    }
    // A selection range with no selection returns false without any message.
    if (range == Range::Selection && !m_selection.HasSelection())
        return false;
    const QFileInfo named(m_dialogName.isEmpty() ? m_folder + qt(osc_text::Untitled)
                                                 : m_dialogName);
    // The proposal drops the suffix, e.g. "…/Data/rec.a.qx" becomes "…/Data/rec.a", leaving the
    // suffix to the chosen filter's entry in suffixes.
    const QString proposed = named.path() + QLatin1Char('/') + named.completeBaseName();
    QStringList filters, suffixes;
    for (const char* f : osc_text::SaveExportFilters)
        filters << qt(f);
    for (const char* s : osc_text::SaveExportSuffixes)
        suffixes << QString::fromLatin1(s);
    const PromptService::SaveChoice choice =
        prompts().saveFileChoice(&m_window, proposed, filters, filter, suffixes);
    // An empty file name means nothing was chosen.
    if (choice.file.isEmpty())
        return false;
    // Both folder and full name are remembered for the next dialog, whatever the outcome of the
    // write.
    m_folder = QFileInfo(choice.file).absolutePath() + QLatin1Char('/');
    m_dialogName = choice.file;
    // The filter chosen in the dialog, which may differ from the preset one, decides the path:
    // anything but fQx is an export.
    if (choice.filter != fQx)
        return ExportChart(choice.file, range, choice.filter);
    // Whole saves everything; Selection takes the selection bounds and Screen the bottom axis's
    // present minimum and maximum.
    if (range == Range::Whole)
        return m_document.saveWholeTo(choice.file);
    const ChartAxis* axis = m_chart.chart()->bottomAxis();
    const double lo = range == Range::Selection ? m_selection.SelStart() : axis->minimum();
    const double hi = range == Range::Selection ? m_selection.SelEnd() : axis->maximum();
    return m_document.savePartTo(choice.file, lo, hi);
}

bool OscSaveExport::ExportChart(const QString& fileName, Range range, int filter)
{
    TChartScrollControlBar* bar = m_chart.navBar();
    ChartPanel* chart = m_chart.chart();
    // Whole uses the bar's full range; the other two ranges override it below.
    double lo = bar->RangeMin(), hi = bar->RangeMax();
    if (range == Range::Selection) {
        lo = m_selection.SelStart();
        hi = m_selection.SelEnd();
    } else if (range == Range::Screen) {
        lo = chart->bottomAxis()->minimum();
        hi = chart->bottomAxis()->maximum();
    }
    std::string error;
    bool ok = false;
    // The view moves to lo .. hi before writing and EndRangeView runs on every path, as exceptions
    // are caught first; a picture therefore shows exactly the exported range.
    bar->BeginRangeView(lo, hi);
    try {
        if (filter == fBmp || filter == fEmf)
            ok = writePicture(*chart, fileName, filter == fEmf, error);
        else
            ok = exportNumbers(fileName, filter, lo, hi, error);
    } catch (...) {
        ok = false;
        // Any exception becomes a write failure with a message.
        error = msg::cannotWrite(localPath(fileName));
    }
    bar->EndRangeView();
    // Only failures carrying an error text are reported, so a cancelled progress run shows
    // nothing. The message shown is the generic cannot-write text for the file, not the error
    // string itself.
    if (!ok && !error.empty())
        prompts().showError(&m_window, qt(osc_text::WriteErrorCaption),
                            QString::fromStdString(msg::cannotWrite(localPath(fileName))));
    return ok;
}

bool OscSaveExport::exportNumbers(const QString& fileName, int filter, double lo, double hi,
                                  std::string& error)
{
    RecordingSource source;
    // Fails with error set when the document cannot give its recording source.
    if (!m_document.recordingSource(source, error))
        return false;
    const std::string path = localPath(fileName);
    const std::string xTitle = m_chart.navBar()->AxisLabels().name;
    uint64_t inRange = 0;
    uint64_t written = 0;
    const ProgressTexts texts{QString::fromUtf8(files_text::SaveProgressCaption),
                              QString::fromUtf8(common_text::Cancel)};
    // An empty result from runWithProgress returns false with no warning; otherwise its value is
    // the job's own success.
    const std::optional<bool> done =
        runWithProgress(&m_window, texts, [&](JobProgress& progress) -> bool {
            // Sigrok and CSV are written block by block from the recording over lo .. hi.
            if (filter == fSigrok || filter == fCsv) {
                RecordingBlocks blocks;
                if (!blocks.open(source.content, source.file, source.conversions, 0, lo, hi, error))
                    return false;
                return filter == fSigrok ? writeSigrokSession(blocks, path, error)
                                         : writeCsv(blocks, path, error);
            }
            // Stream sources write text and raw doubles straight from the stream with progress;
            // frame sources fall through and are decoded first.
            if (source.stream() && filter == fTxt)
                return SaveStreamTextTable(source.content, source.file, source.conversions, path,
                                           xTitle, kColumnWidth, true, true, lo, hi, &progress,
                                           error);
            if (source.stream() && filter == fDbl)
                return SaveStreamRawSeries(source.content, source.file, source.conversions, path,
                                           xTitle, true, lo, hi, &progress, error);
            // A frame is small, and a sheet holds no more than its ceiling: decoded whole.
            const uint64_t limit = filter == fXls ? uint64_t(kSpreadsheetMaxValues) + 1
                                                  : std::numeric_limits<uint64_t>::max();
            RecordingSeries rec;
            if (!loadRecordingSeries(source.content, source.file, source.conversions, 0, lo, hi,
                                     limit, rec, error))
                return false;
            const SeriesList list = listOf(rec);
            if (filter == fTxt)
                return SaveTextTable(path, list, xTitle, kColumnWidth, true, true, lo, hi, error);
            if (filter == fDbl)
                return SaveRawSeries(path, list, xTitle, true, lo, hi, error);
            // inRange counts the first series' samples between lo and hi. A truncated stream load
            // holds only part of them, so the count is taken from duration times rate instead,
            // e.g. 10 s at 1000 per second gives 10001.
            const RangeIndexList r = RangeIndices(list, lo, hi);
            if (!r.series.empty()) {
                inRange = uint64_t(r.end[0] - r.start[0] + 1);
                if (rec.truncated && source.stream())
                    inRange = uint64_t(std::llround((hi - lo) * rec.rate)) + 1;
                // written is what the sheet can hold of those samples.
                written = std::min<uint64_t>(inRange, kSpreadsheetMaxValues);
            }
            return SaveSpreadsheet(path, list, xTitle, true, lo, hi, error);
        });
    if (!done)
        return false;
    // The cut warning comes only after a successful export that held fewer values than the range.
    if (*done && written < inRange)
        warn(qt(osc_text::SpreadsheetCut).arg(QString::number(written), QString::number(inRange)));
    return *done;
}

QString OscSaveExport::textOf(double start, double end)
{
    RecordingSource source;
    std::string error;
    // Any failure gives an empty string.
    if (!m_document.recordingSource(source, error))
        return {};
    // As many samples as the table's ceiling can hold, and one more to tell a cut.
    const size_t columns = source.stream() ? 10 : 9;
    // Each row costs (24 + 1) × (columns + 1) characters, 275 for a stream and 250 otherwise;
    // dividing the ceiling by that gives the rows that fit, and the extra samples let a truncated
    // load show a cut.
    const uint64_t limit = kTextTableCeiling / ((kColumnWidth + 1) * (columns + 1)) + 2;
    RecordingSeries rec;
    if (!loadRecordingSeries(source.content, source.file, source.conversions, 0, start, end, limit,
                             rec, error))
        return {};
    const SeriesList list = listOf(rec);
    const std::string table = BuildTextTable(list, m_chart.navBar()->AxisLabels().name, true,
                                             kColumnWidth, true, start, end);
    const RangeIndexList r = RangeIndices(list, start, end);
    uint64_t rows = 0;
    for (char c : table)
        rows += c == '\n';
    // Newlines are counted as rows, less one for the header; an empty table counts zero.
    rows = rows > 0 ? rows - 1 : 0; // the header row
    uint64_t inRange = r.series.empty() ? 0 : uint64_t(r.end[0] - r.start[0] + 1);
    // A truncated load holds only part of the range, so its size is taken from duration times
    // rate.
    if (rec.truncated)
        inRange = uint64_t(std::llround((end - start) * rec.rate)) + 1;
    // The cut is reported only for stream sources.
    if (source.stream() && rows < inRange)
        warn(qt(osc_text::ClipboardCut).arg(QString::number(rows), QString::number(inRange)));
    return QString::fromStdString(table);
}

void OscSaveExport::printSelection(QPagedPaintDevice& device)
{
    ChartPanel* chart = m_chart.chart();
    // Without a selection nothing is drawn.
    if (!m_selection.HasSelection())
        return;
    m_selection.BeginSelectionView();
    QPainter painter(&device);
    // expandedTo keeps both sides at least 1, so the scale below never divides by zero.
    const QSize size = chart->size().expandedTo(QSize(1, 1));
    const QRect page = painter.viewport();
    // One scale for both axes fits the chart inside the page without distortion, e.g. 800×400 onto
    // 8000×5000 gives min(10, 12.5) = 10.
    const double scale =
        std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
    painter.scale(scale, scale);
    chart->renderTo(painter, size);
    // The painter finishes while the selection view is still shown, and only then does the view
    // return.
    painter.end();
    m_selection.EndSelectionView();
}

void OscSaveExport::previewSelection()
{
    if (!m_selection.HasSelection())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, &m_window);
    // The dialog asks for pages through paintRequested, and each request draws the selection
    // again.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { printSelection(*p); });
    preview.exec();
}

} // namespace rizud
