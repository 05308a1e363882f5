// The panel's file buttons, the selection on its chart, saving a part, the exports and the
// clipboard, on the simulated instrument.

#include "osc_test_support.h"

#include "../../core/files/data_file_fixture.h"
#include "../../core/files/test_files_support.h"

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/selected_tool.h"
#include "files/data_file_reader.h"
#include "files/panel_defaults.h"
#include "files/recording_series.h"
#include "files/series_lookup.h"
#include "files/spreadsheet_export.h"
#include "files/text_table.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_view.h"
#include "osc/osc_document.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "osc/save_export.h"
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <functional>

namespace rizud {
namespace {

using test::EventCounter;
using test::TempFolder;

class OscSelectTest : public test::SimulatorTest {
protected:
    static bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        return QTest::qWaitFor(done, ms);
    }
    // A short recorder run of channels 0 and 1 on the simulator.
    std::unique_ptr<TfmOsc> recordedPanel(const char* folder)
    {
        sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 50.0));
        sim->setSource(1, std::make_shared<sim::SineSource>(1.0, 120.0));
        auto panel = test::makePanel(folder);
        test::useChannels(*panel, {0, 1});
        panel->model().setMode(mmRec);
        panel->model().setRate(20000);
        EventCounter events;
        panel->session().pressRun();
        QTest::qWait(600);
        panel->session().releaseRun();
        EXPECT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
        EXPECT_EQ(panel->session().dataSource(), dsRecSwap);
        return panel;
    }
    // The recording the panel shows, decoded whole over start .. end by the core.
    static RecordingSeries decoded(TfmOsc& panel, double start = 1, double end = 0)
    {
        RecordingSource source;
        std::string error;
        RecordingSeries rec;
        EXPECT_TRUE(panel.document()->recordingSource(source, error)) << error;
        EXPECT_TRUE(loadRecordingSeries(source.content, source.file, source.conversions, 0, start,
                                        end, UINT64_MAX, rec, error))
            << error;
        return rec;
    }
    static std::string text(const std::string& path)
    {
        const std::vector<uint8_t> bytes = test::readAll(path);
        return std::string(bytes.begin(), bytes.end());
    }
};

int64_t evenDown(int64_t v)
{
    return v - (v & 1);
}

// A recorder file of count samples of channels 1 and 2 at 1 kHz.
std::string writeStreamFile(const TempFolder& dir, const std::string& name, uint32_t count)
{
    AcquisitionParams p;
    p.enabled[1] = p.enabled[2] = 1;
    p.rate = 1000;
    DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Stream, 30);
    r.fileName = dir.path(name);
    r.streamSetup = test::streamSetup(count);
    setViewRange(r, 0, (count - 1) / 1000.0, count / 1000.0 / 86400);
    r.view.ViewWidth = 0.01;
    test::writeAll(dir.path("Swap.swp"), test::patternBytes(r.streamSetup.StreamBytes, 9));
    RecordingState state;
    state.source = dsRecSwap;
    state.swapFileName = dir.path("Swap.swp");
    std::string error;
    EXPECT_TRUE(WriteDataFile(r, state, error)) << error;
    return r.fileName;
}

// rizud-cli with an empty program folder, so no catalog binds a sensor.
QByteArray runCli(const QStringList& args, const TempFolder& home)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIZUD_HOME"), QString::fromStdString(home.path("home")));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(RIZUD_CLI), args);
    EXPECT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return cli.readAllStandardOutput();
}

// Before the run the panel has no selection, so only Save selection starts disabled; during the
// run all four buttons must be disabled, and after it the three come back while Save selection
// stays off.
TEST_F(OscSelectTest, FileButtonsRestDuringARunAndComeBackAfterIt)
{
    sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 50.0));
    auto panel = test::makePanel("osc_select_buttons");
    test::RecordedPrompts prompts;
    test::useChannels(*panel, {0});
    panel->model().setMode(mmRec);
    panel->model().setRate(20000);
    auto* btNew = test::findByName<QToolButton>(*panel, "btNew");
    auto* btOpen = test::findByName<QToolButton>(*panel, "btOpen");
    auto* btSave = test::findByName<QToolButton>(*panel, "btSave");
    auto* btSaveSelect = test::findByName<QToolButton>(*panel, "btSaveSelect");
    const auto enabled = [&] {
        return std::vector<bool>{btNew->isEnabled(), btOpen->isEnabled(), btSave->isEnabled(),
                                 btSaveSelect->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
    // F4 belongs to Save, as its tooltip must end with "(F4)"; the key presses later in this test
    // rely on that binding.
    EXPECT_TRUE(btSave->toolTip().endsWith(QStringLiteral("(F4)")))
        << btSave->toolTip().toStdString();

    // The counter is created before pressRun so it sees this run's start and stop events.
    EventCounter events;
    panel->session().pressRun();
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStarted] == 1; }));
    EXPECT_EQ(enabled(), (std::vector<bool>(4, false)));
    // The keys and menu commands rest with their buttons.
    key(*panel, Qt::Key_F4);
    key(*panel, Qt::Key_F3);
    panel->fileSave();
    EXPECT_TRUE(prompts.proposedNames.isEmpty());
    EXPECT_TRUE(prompts.texts.isEmpty());
    // A short stretch of recording so the run has data before it is stopped.
    QTest::qWait(300);
    panel->session().releaseRun();
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    // Save selection waits for a selection.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(panel->saveSelectionEnabled());

    // F4 now opens the save dialog (answered with no file).
    key(*panel, Qt::Key_F4);
    // One proposed name shows the save dialog was reached; the recorded prompts answer it with no
    // file, so nothing is written.
    EXPECT_EQ(prompts.proposedNames.size(), 1);
}

// The selection bounds get small odd offsets so they fall between samples, and the saved part must
// still start and end on even sample indices.
TEST_F(OscSelectTest, ASavedSelectionHasEvenBoundsAndTheStreamBytesAndReadsBackOnTheCommandLine)
{
    auto panel = recordedPanel("osc_select_part");
    test::RecordedPrompts prompts;
    OscChartView* view = test::chartViewOf(*panel);
    TChartScrollControlBar* bar = view->navBar();
    TSelectedToolEx* stx = view->selection();
    const double lo = bar->RangeMin(), hi = bar->RangeMax();
    // Selection from about 30 % to 70 % of the navigator's range.
    stx->SetSelection(true, lo + 0.3 * (hi - lo) + 0.00013, lo + 0.7 * (hi - lo) - 0.00017);
    EXPECT_TRUE(panel->saveSelectionEnabled());

    RecordingSource source;
    std::string error;
    ASSERT_TRUE(panel->document()->recordingSource(source, error)) << error;
    const TAdcStreamSetup whole = source.content.streamSetup;
    // Maps a time to a sample index linearly over the whole range, rounds to nearest, then to
    // even; e.g. a time 40 % of the way along 12000 samples gives 4800, and 4801 becomes 4800.
    const auto sampleOf = [&](double t) {
        return evenDown(int64_t(std::nearbyint((t - lo) / (hi - lo) * whole.SampleCount)));
    };
    const int64_t first = sampleOf(stx->SelStart());
    const int64_t count = sampleOf(stx->SelEnd()) - first;
    // The part must be large enough that the byte and value comparisons below are not trivial.
    ASSERT_GT(count, 100);

    TempFolder dir;
    const std::string part = dir.path("part.qx");
    prompts.saveNames << QString::fromStdString(part);
    panel->fileSaveSelection();
    // Save selection presets the dialog's filter to the qx format and must end without any
    // message.
    EXPECT_EQ(prompts.presetFilters, QList<int>{OscSaveExport::fQx});
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(' ').toStdString();

    DataFileContent saved;
    ASSERT_TRUE(ReadDataFile(part, saved, error)) << error;
    // Each channel takes 1.5 bytes per sample; with even first and count, perSample times either
    // is a whole number of bytes whatever ChannelCount is, e.g. 3 channels and first 1000 give
    // offset 4500.
    const double perSample = whole.ChannelCount * 1.5;
    EXPECT_EQ(saved.streamSetup.SampleCount, uint32_t(count));
    EXPECT_EQ(saved.streamSetup.StreamBytes,
              uint32_t(std::nearbyint(perSample * double(count))) + 2);
    // The part's payload must be the swap file's bytes from the selection's offset on, byte for
    // byte.
    const std::vector<uint8_t> swap = test::readAll(panel->document()->recording().swapFileName);
    const std::vector<uint8_t> payload = test::readAll(part);
    const auto offset = size_t(std::nearbyint(perSample * double(first)));
    // Guards the iterator range below so std::equal never reads past the swap file.
    ASSERT_GE(swap.size(), offset + saved.streamSetup.StreamBytes);
    EXPECT_TRUE(std::equal(swap.begin() + long(offset),
                           swap.begin() + long(offset + saved.streamSetup.StreamBytes),
                           payload.begin() + long(saved.dataOffset)));

    // The part's values are the selected values of the recording.
    FileHandle file = FileHandle::openRead(part);
    RecordingSeries partRec;
    ASSERT_TRUE(
        loadRecordingSeries(saved, file, ChannelConversions{}, 0, 1, 0, UINT64_MAX, partRec, error))
        << error;
    const RecordingSeries wholeRec = [&] {
        RecordingSeries r;
        EXPECT_TRUE(loadRecordingSeries(source.content, source.file, ChannelConversions{}, 0, 1, 0,
                                        UINT64_MAX, r, error));
        return r;
    }();
    ASSERT_EQ(partRec.series.size(), wholeRec.series.size());
    // Per channel, the part's values must match the whole recording's values starting at sample
    // first.
    for (size_t c = 0; c < partRec.series.size(); ++c) {
        ASSERT_EQ(partRec.series[c].y.size(), size_t(count));
        EXPECT_TRUE(std::equal(partRec.series[c].y.begin(), partRec.series[c].y.end(),
                               wholeRec.series[c].y.begin() + first))
            << "channel " << partRec.channels[c];
    }

    // The command line reads the same part back.
    const QJsonObject info =
        QJsonDocument::fromJson(runCli({"info", QString::fromStdString(part), "--json"}, dir))
            .object();
    EXPECT_EQ(info.value("samples").toInteger(), count);
    runCli({"export", QString::fromStdString(part), "--format", "csv", "--out",
            QString::fromStdString(dir.path("part.csv"))},
           dir);
    const QStringList rows =
        QString::fromStdString(text(dir.path("part.csv"))).split('\n', Qt::SkipEmptyParts);
    // One header row plus one row per sample.
    ASSERT_EQ(rows.size(), count + 1);
    const QStringList cells = rows.at(1).split(',');
    ASSERT_EQ(cells.size(), 4); // time, channels 1 and 2, the logic input
    EXPECT_EQ(cells.at(1).toDouble(), partRec.series[0].y[0]);
    EXPECT_EQ(rows.back().split(',').at(2).toDouble(), partRec.series[1].y.back());

    // The recording shown stays the unsaved one in the swap file.
    EXPECT_EQ(panel->session().dataSource(), dsRecSwap);
    EXPECT_TRUE(panel->document()->unsaved());
}

// The clipboard text must equal the core's table built from the recording decoded over the
// selection, not anything derived from the chart's drawn points.
TEST_F(OscSelectTest, TheClipboardTextIsTheCoresTableOfTheSourceNotOfTheChart)
{
    auto panel = recordedPanel("osc_select_copy");
    OscChartView* view = test::chartViewOf(*panel);
    TSelectedToolEx* stx = view->selection();
    const double lo = view->navBar()->RangeMin(), hi = view->navBar()->RangeMax();
    // Nothing selected: the Edit menu's copies have nothing to copy.
    EXPECT_FALSE(panel->hasSelection());
    stx->SetSelection(true, lo + 0.1 * (hi - lo), lo + 0.9 * (hi - lo));
    EXPECT_TRUE(panel->hasSelection());
    // Clearing first means stale clipboard content can't make the comparison pass.
    QGuiApplication::clipboard()->clear();
    panel->copySelection(CopyFormat::Text);
    const QString copied = QGuiApplication::clipboard()->text();

    const RecordingSeries rec = decoded(*panel, stx->SelStart(), stx->SelEnd());
    SeriesList list;
    for (const PlainSeries& s : rec.series)
        list.push_back(&s);
    const std::string expected =
        BuildTextTable(list, "Время", true, 24, true, stx->SelStart(), stx->SelEnd());
    EXPECT_EQ(copied.toStdString(), expected);
    // A row per sample of the stretch, far more than the chart's series hold.
    const RangeIndexList r = RangeIndices(list, stx->SelStart(), stx->SelEnd());
    // Line ends follow channel 0's index span over the selection plus two, one row per sample.
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), r.end[0] - r.start[0] + 2);
    // The chart's series holds fewer than a quarter as many points, so a table taken from the
    // chart could not have this many rows.
    EXPECT_GT(r.end[0] - r.start[0], 4 * int(view->series(0)->count()));
}

// The screen export must cover only the visible axis span and leave the view as it found it.
TEST_F(OscSelectTest, AScreenTextExportCoversOnlyTheVisibleSpanAndTheViewComesBack)
{
    auto panel = recordedPanel("osc_select_screen");
    test::RecordedPrompts prompts;
    OscChartView* view = test::chartViewOf(*panel);
    TChartScrollControlBar* bar = view->navBar();
    // View moved to position 0.4; the axis bounds read next are the visible span the export is
    // expected to cover.
    bar->SetViewWindow(0.4, 0.2);
    const double min = view->chart()->bottomAxis()->minimum();
    const double max = view->chart()->bottomAxis()->maximum();
    TempFolder dir;
    prompts.saveNames << QString::fromStdString(dir.path("screen.txt"));
    ASSERT_TRUE(bar->MenuCommand(pmExportScreen, 2));
    EXPECT_EQ(prompts.presetFilters, QList<int>{OscSaveExport::fTxt});
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(' ').toStdString();

    // The expected file is written by the core's SaveTextTable with the same span and options, so
    // the panel's file must match it byte for byte.
    const RecordingSeries rec = decoded(*panel, min, max);
    SeriesList list;
    for (const PlainSeries& s : rec.series)
        list.push_back(&s);
    std::string error;
    ASSERT_TRUE(
        SaveTextTable(dir.path("expected.txt"), list, "Время", 24, true, true, min, max, error));
    const std::string written = text(dir.path("screen.txt"));
    EXPECT_EQ(written, text(dir.path("expected.txt")));
    const RangeIndexList r = RangeIndices(list, min, max);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), r.end[0] - r.start[0] + 2);
    // At the fixture's 20000 samples per second the row span is the visible seconds times 20000,
    // within 2; e.g. 0.03 s visible gives about 600 rows.
    EXPECT_NEAR(double(r.end[0] - r.start[0]), (max - min) * 20000, 2);

    // After the export the axes, the navigator position and the chart's invalidation lock are all
    // back as before.
    EXPECT_DOUBLE_EQ(view->chart()->bottomAxis()->minimum(), min);
    EXPECT_DOUBLE_EQ(view->chart()->bottomAxis()->maximum(), max);
    EXPECT_NEAR(bar->ViewPos(), 0.4, 1e-12);
    EXPECT_FALSE(view->chart()->invalidationLocked());
}

// A 600000-sample file exports in full as text but must be cut to the spreadsheet ceiling as xls,
// with a warning.
TEST_F(OscSelectTest, ATenMinuteExportHasARowPerSampleAndTheSheetsCeilingIsReported)
{
    TempFolder dir;
    const uint32_t count = 600000; // 10 minutes at 1 kHz
    // Written straight to disk and opened, so no simulator run is needed.
    const std::string file = writeStreamFile(dir, "long.qx", count);
    auto panel = test::makePanel("osc_select_long");
    test::RecordedPrompts prompts;
    ASSERT_TRUE(panel->openDataFile(QString::fromStdString(file)))
        << panel->errorText().toStdString();
    OscChartView* view = test::chartViewOf(*panel);
    OscSaveExport* exports = panel->saveExport();

    ASSERT_TRUE(exports->ExportChart(QString::fromStdString(dir.path("all.txt")),
                                     OscSaveExport::Range::Whole, OscSaveExport::fTxt));
    const std::string table = text(dir.path("all.txt"));
    // One line per sample plus one header line, though the chart holds far fewer points.
    EXPECT_EQ(size_t(std::count(table.begin(), table.end(), '\n')), count + 1);
    EXPECT_LT(view->series(1)->count(), count / 10) << "the chart holds only what it draws";
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(' ').toStdString();

    ASSERT_TRUE(exports->ExportChart(QString::fromStdString(dir.path("all.xls")),
                                     OscSaveExport::Range::Whole, OscSaveExport::fXls));
    // The xls export's only prompt is the warning, whose text must name both the 65534 ceiling and
    // the real sample count.
    ASSERT_EQ(prompts.captions, QStringList{QStringLiteral("Предупреждение")});
    EXPECT_TRUE(prompts.texts.front().contains(QStringLiteral("65534")))
        << prompts.texts.front().toStdString();
    EXPECT_TRUE(prompts.texts.front().contains(QString::number(count)));
    // DIMENSIONS: one past the last row is the title row and 65534 values.
    const std::vector<uint8_t> sheet = test::readAll(dir.path("all.xls"));
    // Ensures the two 16-bit reads at bytes 12 and 18 stay inside the file.
    ASSERT_GT(sheet.size(), 24u);
    uint16_t type = 0, rows = 0;
    // memcpy avoids unaligned reads from the byte buffer.
    std::memcpy(&type, sheet.data() + 12, 2);
    std::memcpy(&rows, sheet.data() + 18, 2);
    EXPECT_EQ(type, 0x0200);
    EXPECT_EQ(rows, kSpreadsheetMaxValues + 1);
}

TEST_F(OscSelectTest, AFailedExportRestoresTheViewAndSaysSo)
{
    // Every export format that fails must report a write error and still restore the view.
    auto panel = recordedPanel("osc_select_fail");
    test::RecordedPrompts prompts;
    OscChartView* view = test::chartViewOf(*panel);
    TChartScrollControlBar* bar = view->navBar();
    bar->SetViewWindow(0.2, 0.3);
    // The selection spans the whole range while only part is shown, so a Selection export has to
    // move the view and then put it back.
    view->selection()->SetSelection(true, bar->RangeMin(), bar->RangeMax());
    const double min = view->chart()->bottomAxis()->minimum();
    const double max = view->chart()->bottomAxis()->maximum();
    TempFolder dir;
    // Captions and texts are cleared per format so each one must raise its own single error
    // prompt.
    for (const int filter : {OscSaveExport::fBmp, OscSaveExport::fTxt, OscSaveExport::fXls}) {
        SCOPED_TRACE(filter);
        prompts.captions.clear();
        prompts.texts.clear();
        // The "missing" subfolder is never created, so opening this target fails for every format.
        const QString target = QString::fromStdString(dir.path("missing/out.x"));
        EXPECT_FALSE(
            panel->saveExport()->ExportChart(target, OscSaveExport::Range::Selection, filter));
        ASSERT_EQ(prompts.captions, QStringList{QStringLiteral("Ошибка записи")});
        EXPECT_TRUE(prompts.texts.front().startsWith(
            QStringLiteral("Не удалось произвести запись данных в выбранный файл:\r\n") + target));
        EXPECT_DOUBLE_EQ(view->chart()->bottomAxis()->minimum(), min);
        EXPECT_DOUBLE_EQ(view->chart()->bottomAxis()->maximum(), max);
        EXPECT_NEAR(bar->ViewPos(), 0.2, 1e-12);
        EXPECT_FALSE(view->chart()->invalidationLocked());
    }
}

// Printing must move the view onto the selection, draw, then return the view.
TEST_F(OscSelectTest, PrintingDrawsTheSelectedStretchAndLeavesTheViewAsItWas)
{
    auto panel = recordedPanel("osc_select_print");
    OscChartView* view = test::chartViewOf(*panel);
    TChartScrollControlBar* bar = view->navBar();
    const double min = view->chart()->bottomAxis()->minimum();
    const double lo = bar->RangeMin(), hi = bar->RangeMax();
    view->selection()->SetSelection(true, lo + 0.5 * (hi - lo), lo + 0.6 * (hi - lo));
    // The spy records every view change during printing.
    QSignalSpy windows(bar, &TChartScrollControlBar::viewChanged);
    TempFolder dir;
    {
        QPdfWriter pdf(QString::fromStdString(dir.path("selection.pdf")));
        panel->saveExport()->printSelection(pdf);
    }
    const std::string bytes = text(dir.path("selection.pdf"));
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
    // A "%PDF" header and more than 1000 bytes show a page was actually drawn.
    EXPECT_GT(bytes.size(), 1000u);
    // The page was drawn on the selected stretch, then the view came back.
    ASSERT_EQ(windows.count(), 2);
    EXPECT_NEAR(windows.at(0).at(0).toDouble(), 0.5, 1e-9);
    EXPECT_NEAR(windows.at(0).at(1).toDouble(), 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(view->chart()->bottomAxis()->minimum(), min);
    EXPECT_FALSE(view->chart()->invalidationLocked());
}

// A fresh panel with nothing recorded must report it in a message rather than open a save dialog.
TEST_F(OscSelectTest, SavingWithNothingRecordedSaysSoWithoutADialog)
{
    auto panel = test::makePanel("osc_select_empty");
    test::RecordedPrompts prompts;
    panel->fileSave();
    EXPECT_TRUE(prompts.proposedNames.isEmpty());
    ASSERT_EQ(prompts.texts, QStringList{QStringLiteral("Нет данных для сохранения.")});
}

} // namespace
} // namespace rizud
