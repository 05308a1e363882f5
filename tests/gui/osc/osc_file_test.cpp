// Opening and saving data files in the oscilloscope panel and the main window.
#include "osc_test_support.h"

#include "../../core/files/data_file_fixture.h"
#include "../../core/files/test_files_support.h"
#include "app/gui_test_env.h"
#include "app/main_window.h"

#include "acquisition/ring_pressure.h"
#include "catalogs/saved_bindings.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/setup_file.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/caption_box.h"
#include "charttools/signal_box.h"
#include "files/data_file_reader.h"
#include "files/panel_defaults.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_tabs.h"
#include "osc/chart_view.h"
#include "osc/osc_document.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "settings/recent_files.h"
#include "shell/progress_dialog.h"
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace rizud {
namespace {

using test::EventCounter;
using test::TempFolder;

// Fixture for the file tests, built on test::SimulatorTest, whose sim member the tests use to give
// channels their signal sources. Its two static helpers drive one acquisition to its end with
// fatal assertions, so they return void; a caller that must stop on their failure wraps them in
// ASSERT_NO_FATAL_FAILURE.
class OscFileTest : public test::SimulatorTest {
protected:
    // Keeps the Qt event loop running while it polls done, so signals queued by the acquisition
    // are delivered; gives false once ms milliseconds pass without done holding.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        return QTest::qWaitFor(done, ms);
    }

    // One oscilloscope frame recorded on the simulator, as F10 takes it.
    static void recordFrame(TfmOsc& panel)
    {
        // Created before F10 is pressed, so the wait below can count the stop of the acquisition
        // that F10 starts, however quickly it ends.
        EventCounter events;
        key(panel, Qt::Key_F10);
        // At least one stop is enough here; a timeout after five seconds ends the helper with a
        // fatal failure.
        ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] > 0; }));
        // Later checks treat dsOscMemory as the source a recorded frame leaves behind, so a frame
        // that ends on any other source fails here.
        ASSERT_EQ(panel.session().dataSource(), dsOscMemory);
    }

    // A short recorder run on the simulator, stopped by releasing Run.
    static void recordRun(OscSession& run)
    {
        // Created before pressRun for the same reason as in recordFrame.
        EventCounter events;
        run.pressRun();
        // qWait keeps processing events, so the recorder runs for about 600 ms before Run is
        // released.
        QTest::qWait(600);
        run.releaseRun();
        // Exactly one stop is required: a second AcquisitionStopped event during the wait makes
        // the condition false for good, and the helper fails on timeout.
        ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
        // A finished recorder run leaves its data in the swap file, which the save tests then read
        // through run.swapPath().
        ASSERT_EQ(run.dataSource(), dsRecSwap);
    }
};

// The process's descriptors that still hold the deleted file at this canonical path.
int deletedFileHandles(const std::string& canonicalPath)
{
    // Each entry of /proc/self/fd on Linux is a link to what that descriptor refers to; for a file
    // that was unlinked while open, the link target is its old path with " (deleted)" added, which
    // is the form matched here.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // read_symlink reports through ec instead of throwing, so an entry that cannot be read is
        // skipped rather than ending the count.
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
        // The comparison is a plain string match, so canonicalPath must already be absolute and
        // resolved, as the /proc links show it.
        if (!ec && target.string() == canonicalPath + " (deleted)")
            ++count;
    }
    return count;
}

// 800 bytes, 2 × 2 × 200, for the two enabled channels and the 200-sample frame that writeOscFile
// declares. Kept at namespace scope so the pointer stored in the request stays valid through
// WriteDataFile.
std::vector<uint8_t> g_frameSamples = test::patternBytes(2 * 2 * 200, 5);

// An oscilloscope file (channels 0 and 3, 200 samples) with the panel's defaults; edit
// changes the request before it is written.
std::string writeOscFile(const TempFolder& dir, const std::string& name,
                         const std::function<void(DataFileWriteRequest&)>& edit = {})
{
    // Only channels 0 and 3 are enabled, so a file written here holds two channel records, in that
    // order.
    AcquisitionParams p;
    p.enabled[0] = p.enabled[3] = 1;
    p.rate = 1000;
    // The request starts from the panel's defaults, so every field not set below is what a panel
    // would write.
    DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Osc, 5);
    r.fileName = dir.path(name);
    r.frameSetup = test::frameSetup(200);
    r.frameSamples = g_frameSamples.data();
    r.frameSampleBytes = g_frameSamples.size();
    // At rate 1000, 200 samples span (200 − 1) / 1000 = 0.199 s, which is exactly the distance
    // from −0.05 to 0.149.
    setViewRange(r, -0.05, 0.149, 0);
    // edit runs last, so a test can override any default or the view range set above.
    if (edit)
        edit(r);
    RecordingState state;
    // dsOscMemory is the source recordFrame leaves a panel on, so the file is written as a saved
    // oscilloscope frame would be.
    state.source = dsOscMemory;
    std::string error;
    // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
    // returning void; on failure the name is still returned and the caller's read fails.
    EXPECT_TRUE(WriteDataFile(r, state, error)) << error;
    return r.fileName;
}

// A recorder file (channels 1 and 2 at 1 kHz) saved from a swap file, as a recording is.
std::string writeStreamFile(const TempFolder& dir, const std::string& name, uint32_t count,
                            std::vector<uint8_t>& stream)
{
    AcquisitionParams p;
    // Channels 1 and 2 are enabled here, unlike the frame files, and the sample rate is 1000.
    p.enabled[1] = p.enabled[2] = 1;
    p.rate = 1000;
    DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Stream, 30);
    r.fileName = dir.path(name);
    r.streamSetup = test::streamSetup(count);
    // The third argument is the run time in days: count / 1000 / 86400 is count samples at 1 kHz,
    // so 1800000 samples give 1800 s, which the resave test expects to see shown as thirty
    // minutes.
    setViewRange(r, 0, (count - 1) / 1000.0, count / 1000.0 / 86400);
    r.view.ViewWidth = 0.001;
    // stream is both written to the swap file and handed back, so a caller can compare the bytes
    // the file stores with what the recording held.
    stream = test::patternBytes(r.streamSetup.StreamBytes, 9);
    test::writeAll(dir.path("Swap.swp"), stream);
    RecordingState state;
    state.source = dsRecSwap;
    // With dsRecSwap and this swap file name, WriteDataFile takes the stream from Swap.swp, as
    // storedStream later confirms byte for byte.
    state.swapFileName = dir.path("Swap.swp");
    std::string error;
    EXPECT_TRUE(WriteDataFile(r, state, error)) << error;
    return r.fileName;
}

// Reads the header only to learn where the data lies, then slices those bytes from the raw file,
// so the result is the stored stream exactly as on disk; the offset and length must lie within the
// file.
std::vector<uint8_t> storedStream(const std::string& fileName)
{
    DataFileContent c;
    std::string error;
    EXPECT_TRUE(ReadDataFile(fileName, c, error)) << error;
    const auto bytes = test::readAll(fileName);
    return {bytes.begin() + std::ptrdiff_t(c.dataOffset),
            bytes.begin() + std::ptrdiff_t(c.dataOffset + c.dataBytes)};
}

ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    // Gives 0 when stat fails, such as for a missing file; the tests compare inodes to tell a file
    // renamed over the target from one rewritten in place.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Snapshot of what a panel shows and holds: the first series' points, the navigation bar's range
// and view, the model's captions of channels 0 and 1, trigger, rate and length, and the first axis
// tool's span. Comparing two snapshots shows whether a save and open, or a failed open, changed
// anything.
struct ShownState {
    std::vector<double> x, y;
    double rangeMin = 0, rangeMax = 0, viewPos = 0, viewWidth = 0;
    int zoomStep = 0;
    QString caption0, caption1;
    uint8_t triggerSource = 0;
    bool triggerOn = false, rising = true;
    double triggerLevel = 0, rate = 0;
    int64_t length = 0;
    double axisMax = 0, axisMin = 0;
};

// Copies every value out of the panel, so the snapshot stays as taken while the panel goes on
// changing or is destroyed.
ShownState shownState(TfmOsc& panel)
{
    ShownState s;
    const ChartSeries* series = test::chartViewOf(panel)->series(0);
    s.x = series->xValues();
    s.y = series->yValues();
    const TChartScrollControlBar* bar = test::chartViewOf(panel)->navBar();
    s.rangeMin = bar->RangeMin();
    s.rangeMax = bar->RangeMax();
    s.viewPos = bar->ViewPos();
    s.viewWidth = bar->ViewWidth();
    s.zoomStep = bar->ZoomStep();
    const OscModel& m = panel.model();
    s.caption0 = m.channel(0).caption;
    s.caption1 = m.channel(1).caption;
    s.triggerSource = m.triggerSource();
    s.triggerOn = m.triggerOn();
    s.rising = m.triggerRising();
    s.triggerLevel = m.triggerLevel();
    s.rate = m.rate();
    s.length = m.length();
    s.axisMax = test::chartViewOf(panel)->axisTool(0)->Maximum();
    s.axisMin = test::chartViewOf(panel)->axisTool(0)->Minimum();
    return s;
}

// The first window lives in its own block so it is closed and destroyed before the second window
// opens the same file; prompts outlives both and carries the recorded dialogs across.
TEST_F(OscFileTest, SaveNewAndOpenFromTheCommandLineShowTheSameRecording)
{
    // Channels 0 and 1 get different signals, so a reopened file with the channels swapped or
    // mixed fails the sample comparison.
    sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 500.0));
    sim->setSource(1, std::make_shared<sim::DcSource>(-1.5));
    const QString home = test::freshProgramFolder("osc_file_roundtrip");
    const QString file = home + QStringLiteral("rec.qx");
    test::RecordedPrompts prompts;
    ShownState saved;
    {
        TfmMain window;
        window.setMessageSink([](const QString&, const QString&) {});
        window.show();
        TfmOsc& panel = *window.oscPanel();
        // Each setting below is checked again after the file is reopened in the second window.
        test::useChannels(panel, {0, 1});
        OscModel& m = panel.model();
        m.setRate(50000);
        // The length is typed as text, as a user enters it; the assertion on 2000 points below
        // shows it was taken.
        m.typeLength(QStringLiteral("2000"));
        m.setCaption(1, QStringLiteral("Датчик №2 (ДПКВ)"));
        ASSERT_TRUE(m.setTriggerSource(0));
        m.setTriggerRising(false);
        m.setTriggerLevel(0.5);
        m.setKnob(0, 5);
        recordFrame(panel);
        TChartScrollControlBar* bar = test::chartViewOf(panel)->navBar();
        // Zooming in and scrolling move the view off its full range; the check on viewWidth below
        // makes sure of that, so an unsaved view cannot match by chance.
        bar->ZoomIn();
        bar->ScrollLines(3);
        saved = shownState(panel);
        ASSERT_EQ(saved.x.size(), 2000u);
        ASSERT_LT(saved.viewWidth, 1.0);

        // The queued name answers the save dialog; proposedNames records the name the dialog was
        // first offered, which is the Data folder under the fresh program folder.
        prompts.saveNames << file;
        panel.fileSave();
        EXPECT_EQ(prompts.proposedNames, QStringList{home + QStringLiteral("Data/Безымянный")});
        // Any text shown as a message would mean the save reported a problem.
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(' ').toStdString();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("DU Dod Aduzi - rec.qx"));
        ASSERT_FALSE(recentFiles().files().empty());
        EXPECT_EQ(recentFiles().files().front(), file.toStdString());

        // Saved: New asks nothing and clears.
        panel.fileNew();
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(test::chartViewOf(panel)->series(0)->count(), 0u);
        EXPECT_EQ(panel.session().dataSource(), dsNone);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("DU Dod Aduzi - Безымянный"));
        window.close();
    }
    // The file is passed as the window's command-line list; the checks follow with no events
    // processed, so the file has to be open by the time show returns.
    TfmMain window({file});
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    TfmOsc& panel = *window.oscPanel();
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(' ').toStdString();
    const ShownState opened = shownState(panel);
    // Samples are compared exactly, and view values with EXPECT_DOUBLE_EQ, which allows four units
    // in the last place for doubles carried through the file.
    EXPECT_EQ(opened.x, saved.x);
    EXPECT_EQ(opened.y, saved.y);
    EXPECT_DOUBLE_EQ(opened.rangeMin, saved.rangeMin);
    EXPECT_DOUBLE_EQ(opened.rangeMax, saved.rangeMax);
    EXPECT_DOUBLE_EQ(opened.viewPos, saved.viewPos);
    EXPECT_DOUBLE_EQ(opened.viewWidth, saved.viewWidth);
    EXPECT_EQ(opened.zoomStep, saved.zoomStep);
    EXPECT_EQ(opened.caption0, saved.caption0);
    // Checked against the literal as well, so a caption lost both in the snapshot and in the file
    // cannot pass.
    EXPECT_EQ(opened.caption1, QStringLiteral("Датчик №2 (ДПКВ)"));
    EXPECT_EQ(opened.triggerSource, 0);
    EXPECT_TRUE(opened.triggerOn);
    EXPECT_FALSE(opened.rising);
    EXPECT_DOUBLE_EQ(opened.triggerLevel, 0.5);
    EXPECT_DOUBLE_EQ(opened.rate, saved.rate);
    EXPECT_EQ(opened.length, 2000);
    EXPECT_DOUBLE_EQ(opened.axisMax, saved.axisMax);
    EXPECT_DOUBLE_EQ(opened.axisMin, saved.axisMin);
    EXPECT_EQ(panel.session().dataSource(), dsOscMemory);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DU Dod Aduzi - rec.qx"));
    EXPECT_EQ(recentFiles().files().front(), file.toStdString());
    window.close();
}

// With a sensor bound the trigger marker is stored in the sensor's units; rizud-cli, binding the
// channel from the same setup, writes the same header for the volts the panel triggers on.
TEST_F(OscFileTest, TriggerLevelIsStoredInTheBoundSensorsUnitsAsTheCommandLineWritesIt)
{
    // Only channel 0 carries a signal, and only channel 0 is used below.
    sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 500.0));
    const QString home = test::freshProgramFolder("osc_file_sensor_trigger");
    const std::string folder = home.toStdString();
    // 0..100 bar over 0.5..4.5 V: 25 bar a volt, -12.5 bar at 0 V.
    TSensorData pressure = untitledSensor();
    pressure.Name = "pressure";
    pressure.SensorID = "00112233445566778899AABBCCDDEEFF";
    pressure.Visible = true;
    pressure.Conversion = uint8_t(SensorConversion::Linear);
    pressure.MinIn = 0;
    pressure.MaxIn = 100;
    pressure.MinOut = 0.5;
    pressure.MaxOut = 4.5;
    pressure.Dimension = "bar";
    TCategorys catalog(1);
    catalog[0].Sensors = {pressure};
    std::string error;
    ASSERT_TRUE(writeSensorCatalog(catalog, folder + "Sensors.sns", error)) << error;
    // The setup entry numbered 1 binds the sensor; the assertion after useChannels shows that this
    // entry is channel 0 in the panel.
    ASSERT_TRUE(writeSetupFile(folder + "Sensors.cfg", {{1, pressure.SensorID, allCategories()}},
                               SetupKind::Sensor, error))
        << error;
    const QString file = home + QStringLiteral("sensor.qx");
    test::RecordedPrompts prompts;
    // Filled from the panel's trigger settings after the frame, so the command-line request below
    // is built from the very values sent to the instrument.
    AcquisitionParams asked; // what the panel hands the instrument
    {
        TfmMain window;
        window.setMessageSink([](const QString&, const QString&) {});
        window.show();
        TfmOsc& panel = *window.oscPanel();
        test::useChannels(panel, {0});
        OscModel& m = panel.model();
        ASSERT_EQ(m.channel(0).sensor.SensorID, pressure.SensorID);
        ASSERT_TRUE(m.setTriggerSource(0));
        // The level is set in the sensor's units: 10 bar.
        m.setTriggerLevel(10);
        recordFrame(panel);
        const OscModel::TriggerSetting t = m.TriggerParams();
        // 10 bar in volts: (10 + 12.5) / 25 = 0.9 V, the level the instrument is asked to trigger
        // on.
        EXPECT_DOUBLE_EQ(t.level, 0.9);
        asked.enabled[0] = 1;
        asked.trigger = t.type;
        asked.triggerChannel = 0;
        asked.rising = t.rising;
        asked.level = t.level;
        prompts.saveNames << file;
        panel.fileSave();
        window.close();
    }
    DataFileContent content;
    ASSERT_TRUE(ReadDataFile(file.toStdString(), content, error)) << error;
    // The file keeps the level in bar, 10, not the 0.9 V sent to the instrument.
    EXPECT_DOUBLE_EQ(content.view.TriggerLevel, 10);
    ASSERT_FALSE(content.channels.empty());
    EXPECT_EQ(fileString(content.channels[0].SourceId), pressure.SensorID);

    // Built only from the volts and the setup saved in the same folder, the request must convert
    // the level back to the same bar value and keep the same trigger direction and channel.
    const DataFileWriteRequest cli =
        panelDefaultRequest(asked, DataFileMode::Osc, 30, savedChannelSensors(folder));
    EXPECT_DOUBLE_EQ(cli.view.TriggerLevel, content.view.TriggerLevel);
    EXPECT_EQ(cli.view.TriggerFalling, content.view.TriggerFalling);
    EXPECT_EQ(cli.view.TriggerChannel, content.view.TriggerChannel);
    EXPECT_EQ(fileString(cli.channels[0].SourceId), pressure.SensorID);
}

// Each close below asks once about the unsaved frame; the answer decides whether the window
// closes.
TEST_F(OscFileTest, ExitAsksAboutAnUnsavedRecordingAndYesSavesItFirst)
{
    const QString home = test::freshProgramFolder("osc_file_exit");
    test::RecordedPrompts prompts;
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    recordFrame(*window.oscPanel());

    // Cancel refuses the close outright, and no save is tried.
    prompts.answers = {PromptService::Answer::Cancel};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompts.questions.size(), 1);

    // "Да" with the save dialog cancelled: nothing saved, the window stays.
    prompts.answers = {PromptService::Answer::Yes};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());

    // With Yes and a name queued for the save dialog, the frame is saved and the close goes
    // through; three closes asked three questions in all.
    prompts.answers = {PromptService::Answer::Yes};
    prompts.saveNames << home + QStringLiteral("last.qx");
    EXPECT_TRUE(window.close());
    EXPECT_EQ(prompts.questions.size(), 3);
    DataFileContent c;
    std::string error;
    // The saved file must read back without error.
    EXPECT_TRUE(ReadDataFile((home + QStringLiteral("last.qx")).toStdString(), c, error)) << error;
}

TEST_F(OscFileTest, BadFilesShowTheReadErrorAndLeaveAnUnsavedRecordingAsItWas)
{
    // Both damaged files derive from one good file written with the panel's defaults.
    TempFolder dir;
    const std::string good = writeOscFile(dir, "good.qx");
    std::vector<uint8_t> bytes = test::readAll(good);
    std::vector<uint8_t> wrong = bytes;
    // Changing the third byte is enough for the reader to reject the file as not a data file, the
    // first case's message.
    wrong[2] = '_';
    test::writeAll(dir.path("wrong.qx"), wrong);
    // Cut inside the channel table.
    test::writeAll(dir.path("cut.qx"), {bytes.begin(), bytes.begin() + 8 + 8 + 104 + 8 + 20});
    const std::string wrongName = dir.path("wrong.qx");
    const std::string cutName = dir.path("cut.qx");
    // Each case pairs a file with the start of the message its open must show; the cut case stops
    // after the written count, since the rest of the text follows with the full size.
    const struct {
        std::string file;
        QString text;
    } cases[] = {
        {wrongName, QStringLiteral("Не поддерживаемый формат выбранного файла:\r\n") +
                        QString::fromStdString(wrongName) +
                        QStringLiteral("\r\nВозможно, файл поврежден либо создан другим "
                                       "приложением.\r\nПричина: это не файл с данными о "
                                       "сигнале (*.qx).")},
        {cutName,
         QStringLiteral("Не удалось произвести чтение данных из выбранного файла:\r\n") +
             QString::fromStdString(cutName) +
             QStringLiteral("\r\nВозможно, файл поврежден либо занят другим приложением.\r\n"
                            "Пожалуйста, закройте другие приложения и повторите попытку.\r\n"
                            "Причина: файл обрезан, записано %1 из ")
                 .arg(8 + 8 + 104 + 8 + 20)},
    };

    // A fresh frame recorded before the opens gives the unsaved recording that each failed open
    // must leave in place.
    sim->setSource(0, std::make_shared<sim::SineSource>(3.0, 200.0));
    auto panel = test::makePanel("osc_file_bad");
    test::useChannels(*panel, {0, 2});
    recordFrame(*panel);
    const ShownState before = shownState(*panel);
    test::RecordedPrompts prompts;
    for (const auto& k : cases) {
        // Both files are put on the recent list before each open; after the failure only the good
        // one must remain, so a failed open drops its own file from the list.
        recentFiles().add(good);
        recentFiles().add(k.file);
        prompts.captions.clear();
        prompts.texts.clear();
        // openFile reports the failure by returning false, with exactly one error box under the
        // read error caption.
        EXPECT_FALSE(panel->openFile(QString::fromStdString(k.file)));
        EXPECT_EQ(prompts.captions, QStringList{QStringLiteral("Ошибка чтения")});
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_TRUE(prompts.texts[0].startsWith(k.text)) << prompts.texts[0].toStdString();
        // A damaged file can offer its readable part, but these files have no whole part to offer,
        // so no question is asked.
        EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing whole to offer";
        EXPECT_EQ(recentFiles().files(), std::vector<std::string>{good}) << k.file;
        const ShownState after = shownState(*panel);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(panel->session().dataSource(), dsOscMemory);
        // Channel 2 was switched on by useChannels; the failed open must not replace the panel's
        // channel setup either.
        EXPECT_TRUE(panel->model().channel(2).on);
        EXPECT_TRUE(panel->document()->unsaved());
        // Removed so that the next case adds it again and the list check holds for that case
        // alone.
        recentFiles().remove(good);
    }

    // The unsaved recording is offered for saving before New drops it.
    prompts.answers = {PromptService::Answer::Cancel, PromptService::Answer::No};
    panel->fileNew();
    EXPECT_EQ(prompts.questions, QStringList{QStringLiteral(
                                     "Данные не сохранены.\r\nСохранить их перед продолжением?")});
    EXPECT_EQ(test::chartViewOf(*panel)->series(0)->yValues(), before.y);
    // With no open name queued, the dialog gives no file and the frame is left as it was.
    panel->fileOpen(); // "Нет": the dialog comes, answered with no file
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(panel->session().dataSource(), dsOscMemory);
    panel->fileNew(); // still unsaved: asked again, "Нет" by default
    EXPECT_EQ(prompts.questions.size(), 3);
    EXPECT_EQ(panel->session().dataSource(), dsNone);
}

TEST_F(OscFileTest, ACutRecordingOpensOnlyAsItsReadablePartAndIsNotSavedOverUnasked)
{
    TempFolder dir;
    std::vector<uint8_t> stream;
    const std::string whole = writeStreamFile(dir, "whole.qx", 1000, stream);
    const std::vector<uint8_t> bytes = test::readAll(whole);
    // The stream is the last part of the file, so its start is the file size minus the stream
    // size.
    const size_t dataStart = bytes.size() - stream.size();
    const std::string cut = dir.path("cut.qx");
    // The cut keeps the whole header and the first 1000 bytes of the stream.
    const std::vector<uint8_t> cutBytes(bytes.begin(), bytes.begin() + long(dataStart + 1000));
    test::writeAll(cut, cutBytes);
    const QString cutName = QString::fromStdString(cut);

    auto panel = test::makePanel("osc_file_cut");
    test::RecordedPrompts prompts;
    // Refused whole: the read message with its cause, and the offer of the readable part.
    prompts.answers = {PromptService::Answer::No};
    // No refuses the readable part, so nothing opens and the session's source stays dsNone.
    EXPECT_FALSE(panel->openFile(cutName));
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(
        QStringLiteral("Причина: файл обрезан, записано %1 из %2 байт.")
            .arg(cutBytes.size())
            .arg(bytes.size())))
        << prompts.questions[0].toStdString();
    // The question alone carries the cause; no separate error box is shown.
    EXPECT_TRUE(prompts.captions.isEmpty()) << "the question said it all";
    EXPECT_EQ(panel->session().dataSource(), dsNone);

    // Opened: the 332 samples a channel that 1000 bytes hold whole, marked damaged.
    QString caption;
    bool damaged = false;
    // The lambda records the name and damaged flag of the latest documentChanged signal, so each
    // check reads the state last announced.
    QObject::connect(panel->document(), &OscDocument::documentChanged,
                     [&](const QString& name, bool d) {
                         caption = name;
                         damaged = d;
                     });
    prompts.answers = {PromptService::Answer::Yes};
    // Yes opens the readable part from the file itself, as dsRecFile, and the opened file counts
    // as saved, since it matches what is on disk.
    ASSERT_TRUE(panel->openFile(cutName));
    EXPECT_EQ(caption, cutName);
    EXPECT_TRUE(damaged);
    EXPECT_TRUE(panel->session().damaged());
    EXPECT_EQ(panel->session().dataSource(), dsRecFile);
    EXPECT_FALSE(panel->document()->unsaved());
    const TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    // At 1 kHz, 332 samples span (332 − 1) / 1000 = 0.331 s, which is the width of the range the
    // bar shows.
    EXPECT_NEAR(bar->RangeMax() - bar->RangeMin(), (332 - 1) / 1000.0, 1e-9);

    // Over the original only when confirmed; elsewhere without a question, whole again.
    prompts.questions.clear();
    prompts.answers = {PromptService::Answer::No};
    // Saving onto the damaged file asks first; No refuses, and the bytes on disk stay exactly as
    // they were.
    EXPECT_FALSE(panel->document()->saveWholeTo(cutName));
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(cutName));
    EXPECT_EQ(test::readAll(cut), cutBytes);
    const QString copy = QString::fromStdString(dir.path("rescued.qx"));
    // Another name is saved to without a question; the question count stays at 1.
    ASSERT_TRUE(panel->document()->saveWholeTo(copy)) << prompts.texts.join(' ').toStdString();
    EXPECT_EQ(prompts.questions.size(), 1);
    // After this save the session's damaged flag is off and the document has signalled damaged as
    // false.
    EXPECT_FALSE(panel->session().damaged());
    EXPECT_FALSE(damaged);
    const std::vector<uint8_t> rescued = storedStream(copy.toStdString());
    // The copy stores all 1000 bytes of the cut stream, as the cut file held them.
    EXPECT_EQ(rescued, std::vector<uint8_t>(stream.begin(), stream.begin() + 1000));
}

TEST_F(OscFileTest, RunAsksBeforeItReplacesAnUnsavedRecorderRecordingOnly)
{
    sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 50.0));
    auto panel = test::makePanel("osc_file_run_asks");
    test::RecordedPrompts prompts;
    test::useChannels(*panel, {0});
    OscSession& run = panel->session();
    // Oscilloscope frames are replaced by the next run without a question.
    recordFrame(*panel);
    recordFrame(*panel);
    // Switching to the recorder makes the next run produce a recording that counts as unsaved.
    panel->model().setMode(mmRec);
    panel->model().setRate(20000);
    ASSERT_NO_FATAL_FAILURE(recordRun(run));
    EXPECT_TRUE(prompts.questions.isEmpty());
    const std::vector<uint8_t> recorded = test::readAll(run.swapPath());
    ASSERT_FALSE(recorded.empty());

    // "Отмена" keeps the recording and starts nothing; the button stays up.
    prompts.answers = {PromptService::Answer::Cancel};
    // F9 with the recorder run unsaved asks the save question; Cancel leaves Run up, the source on
    // the swap file, and the swap bytes unchanged.
    key(*panel, Qt::Key_F9);
    EXPECT_EQ(prompts.questions, QStringList{QStringLiteral(
                                     "Данные не сохранены.\r\nСохранить их перед продолжением?")});
    EXPECT_FALSE(run.runDown());
    EXPECT_FALSE(test::findByName<QToolButton>(*panel, "btRun")->isChecked());
    EXPECT_EQ(run.dataSource(), dsRecSwap);
    EXPECT_EQ(test::readAll(run.swapPath()), recorded);

    // "Нет": the run replaces it.
    prompts.answers = {PromptService::Answer::No};
    // No lets the run start over the old recording.
    key(*panel, Qt::Key_F9);
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_TRUE(run.runDown());
    run.releaseRun();
    // The run is stopped and the wait lasts until the session and its engine are idle, so the test
    // ends with nothing running.
    EXPECT_TRUE(waitFor([&] { return !run.active() && !run.engineBusy(); }));
}

TEST_F(OscFileTest, ARecorderRunWhoseRingFellBehindEndsWithTheWarningBox)
{
    // The simulator delivers as fast as it is read, a 1 MiB ring and a writer held to 2 MB/s:
    // the reader has to wait for room, and the run's end says so once.
    sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 50.0));
    // Without real-time pacing the simulator delivers as fast as it is read, which together with
    // the throttled writer fills the ring.
    sim->setRealTime(false);
    // The third argument is the ring size given in the comment above: 1 << 20 bytes.
    auto panel = test::makePanel("osc_file_ring", {}, size_t(1) << 20);
    test::RecordedPrompts prompts;
    test::useChannels(*panel, {0, 1});
    panel->model().setMode(mmRec);
    // Two channels at 250000 samples a second outpace the 2e6 bytes a second the writer is held to
    // below.
    panel->model().setRate(250000);
    OscSession& run = panel->session();
    run.recorder().setWriterThrottle(2e6);
    ASSERT_TRUE(run.pressRun());
    // Run is released only after the reader has waited for room at least once, so the warning has
    // something to report.
    ASSERT_TRUE(waitFor([&] { return run.recorder().ringPressure().fullWaits > 0; }));
    run.releaseRun();
    // Ten seconds are allowed here, twice the default wait, since a throttled writer needs time to
    // drain the ring.
    ASSERT_TRUE(waitFor([&] { return !run.active() && !run.engineBusy(); }, 10000));
    ASSERT_EQ(prompts.captions, QStringList{QStringLiteral("Предупреждение")})
        << prompts.texts.join(' ').toStdString();
    // The expected text comes from ringPressureText on the same counters, so the check holds
    // whatever the counts turned out to be.
    EXPECT_EQ(prompts.texts[0].toStdString(), ringPressureText(run.recorder().ringPressure()));
    EXPECT_EQ(run.dataSource(), dsRecSwap) << "the recording itself is kept";

    // A writer that keeps up: no box.
    sim->setRealTime(true);
    run.recorder().setWriterThrottle(0);
    prompts.captions.clear();
    // The earlier run left an unsaved recording, so the next Run asks; No lets it start, as in the
    // test before.
    prompts.answers = {PromptService::Answer::No};
    ASSERT_NO_FATAL_FAILURE(recordRun(run));
    EXPECT_TRUE(prompts.captions.isEmpty()) << prompts.texts.join(' ').toStdString();
}

TEST_F(OscFileTest, ReadDataFileModeDecidesWhatIsApplied)
{
    TempFolder dir;
    const TColor colour = 0x00123456;
    // The file sets values of each group the read mode can include or leave out: rate, grid,
    // colour and width, besides caption and span.
    const std::string file = writeOscFile(dir, "mode.qx", [&](DataFileWriteRequest& r) {
        r.view.RateKnob = 20000;
        TFileChannelRecord& c = r.channels[0];
        setFileString(c.Caption, "Свеча №1");
        c.Maximum = 4;
        c.Minimum = -1;
        c.Visible[3] = 0; // grid
        c.Color = colour;
        c.SeriesWidth = 3;
    });
    // All sixteen values of the mode are tried, each on a fresh panel, so nothing applied by one
    // case carries into the next.
    for (TReadDataFileSet set = 0; set < 16; ++set) {
        auto panel = test::makePanel("osc_file_mode");
        const double rate = panel->model().rate();
        TAxisControlToolEx* tool = test::chartViewOf(*panel)->axisTool(0);
        // The axis tool's own colour is taken before the open, as the value expected when the
        // colour is left out.
        const TColor ownColour = tool->Color();
        panel->document()->setReadDataFileMode(set);
        ASSERT_TRUE(panel->openDataFile(QString::fromStdString(file)))
            << panel->errorText().toStdString();
        // Three bits are read out of set; each decides one group: rmReadPrm the rate, rmAxisAddPrm
        // the grid the file hides, rmAxisSecPrm colour and series width.
        const bool prm = set & readDataFileBit(rmReadPrm);
        const bool add = set & readDataFileBit(rmAxisAddPrm);
        const bool sec = set & readDataFileBit(rmAxisSecPrm);
        EXPECT_EQ(panel->model().rate(), prm ? 20000 : rate) << set;
        EXPECT_EQ(tool->VisibleGrid(), !add) << set;
        EXPECT_EQ(tool->Color(), sec ? colour : ownColour) << set;
        // A fresh panel's series width is 1, so width 3 can only come from the file.
        EXPECT_EQ(tool->SeriesWidth(), sec ? 3 : 1) << set;
        // Caption, axis span, mode and the 200 samples of channel 3 are applied whatever the mode
        // holds.
        EXPECT_EQ(panel->model().channel(0).caption, QStringLiteral("Свеча №1")) << set;
        EXPECT_EQ(tool->Maximum(), 4) << set;
        EXPECT_EQ(tool->Minimum(), -1) << set;
        EXPECT_EQ(panel->model().mode(), mmOsc);
        EXPECT_EQ(test::chartViewOf(*panel)->series(3)->count(), 200u);
    }
}

TEST_F(OscFileTest, DamagedValuesAreClampedAndUnplacedBoxesStayHidden)
{
    TempFolder dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value written below is out of range or contradicts another, and each is checked after
    // the open.
    const std::string file = writeOscFile(dir, "damaged.qx", [&](DataFileWriteRequest& r) {
        r.view.RateKnob = -3;
        r.view.TriggerChannel = 77;
        r.view.TriggerOn = 1;
        r.view.ViewPos = nan;
        r.activeTab = 200;
        r.channels[0].Maximum = nan;
        r.channels[0].StartPosition = 80;
        r.channels[0].EndPosition = 20;
        r.channels[0].Visible[1] = 1; // signal box wanted, but never placed
        r.channels[3].Visible[1] = 1;
        r.channels[3].SignalBoxPlace.Left = 0.5;
        r.channels[3].SignalBoxPlace.Top = 0.25;
        r.channels[3].SignalBoxOptions = 0;
    });
    auto panel = test::makePanel("osc_file_damaged");
    // The rate before the open is kept, since a knob of −3 is not applied.
    const double rate = panel->model().rate();
    ASSERT_TRUE(panel->openDataFile(QString::fromStdString(file)))
        << panel->errorText().toStdString();
    EXPECT_EQ(panel->model().rate(), rate);
    // Trigger channel 77 does not exist, so the trigger stays off although the file has it on.
    EXPECT_FALSE(panel->model().triggerOn());
    // Tab 200 does not exist; the first tab is shown.
    EXPECT_EQ(test::findByName<QTabWidget>(*panel, "pcChannels")->currentIndex(), 0);
    const TAxisControlToolEx* ch0 = test::chartViewOf(*panel)->axisTool(0);
    // A NaN maximum leaves the axis at ±5.
    EXPECT_EQ(ch0->Maximum(), 5);
    EXPECT_EQ(ch0->Minimum(), -5);
    // A start of 80 with an end of 20 is not kept; the axis uses 0 to 100.
    EXPECT_EQ(ch0->StartPosition(), 0);
    EXPECT_EQ(ch0->EndPosition(), 100);
    // Channel 0's signal box is visible in the file but has no place, so it stays hidden, while
    // channel 3's placed box is shown.
    EXPECT_FALSE(ch0->VisibleSignalBox());
    EXPECT_TRUE(test::chartViewOf(*panel)->axisTool(3)->VisibleSignalBox());
    // A NaN view position fails any comparison, so this check also rules out NaN reaching the bar.
    EXPECT_GE(test::chartViewOf(*panel)->navBar()->ViewPos(), 0.0);
}

TEST_F(OscFileTest, BoxesTakeTheirPlacesAsFractionsOfTheChartTheyOpenOn)
{
    TempFolder dir;
    // Channel 3's signal box is placed as fractions of the chart, with a fixed size in pixels, and
    // caption alignment 1.
    const std::string file = writeOscFile(dir, "boxes.qx", [](DataFileWriteRequest& r) {
        TFileChannelRecord& c = r.channels[3];
        c.Visible[1] = 1;
        c.SignalBoxOptions = soMaximum | soDC;
        c.SignalBoxPlace.Left = 0.5;
        c.SignalBoxPlace.Top = 0.25;
        c.SignalBoxPlace.Width = 120;
        c.SignalBoxPlace.Height = 40;
        c.Alignment = 1;
    });
    // Two panel sizes show that the place scales with the chart rather than keeping fixed pixels.
    for (const QSize size : {QSize(900, 600), QSize(1300, 900)}) {
        auto panel = test::makePanel("osc_file_boxes");
        panel->resize(size);
        panel->show();
        // Events are processed after show so the layout gives the chart its size before the file
        // is opened.
        QApplication::processEvents();
        ASSERT_TRUE(panel->openDataFile(QString::fromStdString(file)));
        const QSize chart = test::chartViewOf(*panel)->chart()->size();
        const TAxisControlToolEx* tool = test::chartViewOf(*panel)->axisTool(3);
        const TAxisSignalBox* box = tool->SignalBox();
        EXPECT_TRUE(tool->VisibleSignalBox());
        EXPECT_EQ(box->Options(), soMaximum | soDC);
        // The fraction times the chart's width, rounded by nearbyint: a chart 700 pixels wide puts
        // the box's left edge at 350.
        EXPECT_EQ(box->LeftEx(), long(std::nearbyint(0.5 * chart.width()))) << chart.width();
        EXPECT_EQ(box->TopEx(), long(std::nearbyint(0.25 * chart.height()))) << chart.height();
        EXPECT_EQ(tool->CaptionBox()->Alignment(), caVertical);

        // Saved again, the box keeps its proportions.
        ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(dir.path("again.qx"))));
        DataFileContent c;
        std::string error;
        ASSERT_TRUE(ReadDataFile(dir.path("again.qx"), c, error)) << error;
        // Only the two enabled channels are stored, so channel 3's record is the second.
        ASSERT_EQ(c.channels.size(), 2u);
        // The tolerance is one pixel expressed as a fraction of the chart.
        EXPECT_NEAR(c.channels[1].SignalBoxPlace.Left, 0.5, 1.0 / chart.width());
        EXPECT_NEAR(c.channels[1].SignalBoxPlace.Top, 0.25, 1.0 / chart.height());
        EXPECT_EQ(c.channels[1].SignalBoxOptions, soMaximum | soDC);
        // Channel 0's hidden box is stored with −1 as its place.
        EXPECT_EQ(c.channels[0].SignalBoxPlace.Left, -1) << "the hidden box has no place";
    }
}

// Catches the progress dialog as it shows and, when asked, presses its "Отмена".
class ProgressWatch : public QObject {
public:
    // The filter is installed on the application, so it sees the events of every object, including
    // a progress dialog created during a save; the destructor removes it so later tests run
    // without it.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Show events of a TProgressDialog are looked at; all other events pass by untouched.
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<TProgressDialog*>(watched)) {
                ++shown;
                caption = dialog->lbCaption()->text();
                modal = dialog->isModal();
                // The cancel button is clicked as soon as the dialog shows, before the save it
                // belongs to can finish.
                if (cancel)
                    dialog->btCancel()->click();
            }
        // Returning false lets every event, the Show included, reach its target as usual.
        return false;
    }
    int shown = 0;
    bool cancel = false;
    bool modal = false;
    QString caption;
};

TEST_F(OscFileTest, ResavingGoesThroughTmpAndCancelLeavesNoFileAndTheOldOneIntact)
{
    TempFolder dir;
    std::vector<uint8_t> stream;
    // 1800000 samples make a stream over 5 MiB, and each save of it shows the progress dialog,
    // which watch.shown counts.
    const std::string big = writeStreamFile(dir, "big.qx", 1800000, stream); // 5.1 MiB
    ASSERT_GT(stream.size(), 5u * 1024 * 1024);
    auto panel = test::makePanel("osc_file_resave");
    test::RecordedPrompts prompts;
    ASSERT_TRUE(panel->openFile(QString::fromStdString(big)));
    ASSERT_EQ(panel->session().dataSource(), dsRecFile);
    EXPECT_EQ(panel->model().mode(), mmRec);
    EXPECT_GT(test::chartViewOf(*panel)->series(1)->count(), 0u);
    // 1800000 samples at 1 kHz are 1800 s, shown as thirty minutes.
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbRunTime")->text(),
              QStringLiteral("[ 00:30:00:000 ]"));
    const std::vector<uint8_t> original = test::readAll(big);
    // The inode tells whether a later save rewrote the file in place or put a new file in its
    // place.
    const ino_t oldInode = inodeOf(big);

    ProgressWatch watch;
    watch.cancel = true;
    // Both saves are cancelled from their dialog: one onto the open file, one to a new name;
    // neither may leave a .tmp file behind.
    for (const std::string& target : {big, dir.path("copy.qx")}) {
        EXPECT_FALSE(panel->document()->saveWholeTo(QString::fromStdString(target)));
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    }
    EXPECT_EQ(watch.shown, 2);
    EXPECT_TRUE(watch.modal);
    EXPECT_EQ(watch.caption, QStringLiteral("Идет сохранение данных…"));
    // A cancelled save shows no message.
    EXPECT_TRUE(prompts.texts.isEmpty()) << "a cancelled save is no failure to report";
    EXPECT_FALSE(std::filesystem::exists(dir.path("copy.qx")));
    // The cancelled save onto the open file leaves it unchanged, both its bytes and its inode.
    EXPECT_EQ(test::readAll(big), original);
    EXPECT_EQ(inodeOf(big), oldInode);

    watch.cancel = false;
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(big)))
        << prompts.texts.join(' ').toStdString();
    EXPECT_EQ(watch.shown, 3);
    // A completed save onto the open file replaces it with a new inode.
    EXPECT_NE(inodeOf(big), oldInode) << "written beside as .tmp, then renamed over";
    EXPECT_FALSE(std::filesystem::exists(big + ".tmp"));
    EXPECT_EQ(storedStream(big), stream);
    EXPECT_EQ(panel->session().dataSource(), dsRecFile);
    // The recording stays open from the same path after the save.
    EXPECT_EQ(panel->document()->recording().openFileName, big);
    // The reopened file is the recording now: saving a copy of it reads from it.
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(dir.path("copy.qx"))));
    EXPECT_EQ(storedStream(dir.path("copy.qx")), stream);
}

TEST_F(OscFileTest, AFrameFileShowsItsStoredFrameAndTheFrameTheBarMovesTo)
{
    TempFolder dir;
    AcquisitionParams p;
    p.enabled[0] = p.enabled[3] = 1;
    p.rate = 1000;
    DataFileWriteRequest r = panelDefaultRequest(p, DataFileMode::Frames, 5);
    r.fileName = dir.path("frames.qx");
    const std::vector<uint8_t> store = test::frameStore(3, 100, r.frameIndex);
    r.frameIndex.CurrentFrame = 2;
    r.frameSetup = test::frameSetup(102);
    setViewRange(r, -0.05, 0.051, 0.3 / 86400);
    test::writeAll(dir.path("Swap.swp"), store);
    RecordingState state;
    state.source = dsFrameSwap;
    state.swapFileName = dir.path("Swap.swp");
    std::string error;
    ASSERT_TRUE(WriteDataFile(r, state, error)) << error;

    auto panel = test::makePanel("osc_file_frames");
    test::RecordedPrompts prompts;
    ASSERT_TRUE(panel->openFile(QString::fromStdString(r.fileName)));
    EXPECT_EQ(panel->session().dataSource(), dsFrameFile);
    EXPECT_EQ(panel->model().mode(), mmFrame);
    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    EXPECT_EQ(bar->CurrentFrame(), 2u);
    EXPECT_EQ(bar->FrameCount(), 3u);
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbRunTime")->text(),
              QStringLiteral("[ 00:00:00:300 ]"));
    // Frame k holds 100 + 2k samples per channel.
    EXPECT_EQ(test::chartViewOf(*panel)->series(3)->count(), 102u);
    bar->SetCurrentFrame(3);
    EXPECT_EQ(test::chartViewOf(*panel)->series(3)->count(), 104u);

    // Saved whole, the copy holds the same frames with the frame shown now.
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(dir.path("copy.qx"))));
    DataFileContent c;
    ASSERT_TRUE(ReadDataFile(dir.path("copy.qx"), c, error)) << error;
    EXPECT_EQ(c.frameIndex.CurrentFrame, 3u);
    EXPECT_EQ(storedStream(dir.path("copy.qx")), store);
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(OscFileTest, ASavedRecorderRunTakesThePlaceOfTheSwapFile)
{
    sim->setSource(0, std::make_shared<sim::SineSource>(2.0, 50.0));
    auto panel = test::makePanel("osc_file_swap_save");
    test::RecordedPrompts prompts;
    test::useChannels(*panel, {0, 1});
    panel->model().setMode(mmRec);
    panel->model().setRate(20000);
    OscSession* run = &panel->session();
    ASSERT_NO_FATAL_FAILURE(recordRun(*run));
    const std::string swap = run->swapPath();
    // Resolved now, while the swap exists: std::filesystem::canonical fails on a missing path, and
    // the /proc links compared later show resolved paths.
    const std::string swapTarget = std::filesystem::canonical(swap).string();
    const std::vector<uint8_t> recorded = test::readAll(swap);
    ASSERT_FALSE(recorded.empty());
    // The finished run is an unsaved recording in the swap file.
    EXPECT_TRUE(panel->document()->unsaved());

    TempFolder dir;
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(dir.path("rec.qx"))))
        << prompts.texts.join(' ').toStdString();
    // After the save the swap file is gone and the recording is the saved file, now counted as
    // saved.
    EXPECT_FALSE(std::filesystem::exists(swap));
    // Deleted but still open, the swap file would keep its disk space until the next run.
    EXPECT_EQ(deletedFileHandles(swapTarget), 0);
    EXPECT_EQ(run->dataSource(), dsRecFile);
    EXPECT_FALSE(panel->document()->unsaved());
    EXPECT_EQ(storedStream(dir.path("rec.qx")), recorded);
    EXPECT_GT(test::chartViewOf(*panel)->series(0)->count(), 0u) << "shown from the saved file";
    // Saved again elsewhere, the copy is read from the saved file.
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(dir.path("copy.qx"))));
    EXPECT_EQ(storedStream(dir.path("copy.qx")), recorded);

    // The next run records into a new swap file and shows it live as before.
    ASSERT_NO_FATAL_FAILURE(recordRun(*run));
    const std::vector<uint8_t> next = test::readAll(swap);
    ASSERT_FALSE(next.empty());
    // Points of the new run are shown on the chart, as with the first run.
    EXPECT_GT(test::chartViewOf(*panel)->series(0)->count(), 0u) << "shown from the new swap file";
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(dir.path("next.qx"))));
    EXPECT_EQ(storedStream(dir.path("next.qx")), next);
    // The swap path exists again, so a descriptor still on the first deleted swap would show as
    // deleted; none may.
    EXPECT_EQ(deletedFileHandles(swapTarget), 0);
}

TEST_F(OscFileTest, SavingOntoTheSwapFileIsRefusedByIdentity)
{
    // A recording in the swap file: saving onto the swap through another name for it fails.
    TempFolder dir;
    auto panel = test::makePanel("osc_file_swap");
    // The panel's own swap file name, onto which the stream is written so the document has a
    // recording in it without a run.
    const std::string swap = panel->document()->recording().swapFileName;
    std::vector<uint8_t> stream;
    // Called for the stream bytes it fills; those bytes become the swap's content.
    writeStreamFile(dir, "rec.qx", 1000, stream);
    test::writeAll(swap, stream);
    const std::string alias = dir.path("alias.swp");
    // The symbolic link gives the swap a second name, so a check by name alone cannot notice that
    // it is the same file.
    ASSERT_EQ(::symlink(swap.c_str(), alias.c_str()), 0);
    test::RecordedPrompts prompts;
    // Setting the source makes the document treat the swap file as the current recording.
    panel->session().setDataSource(dsRecSwap);
    // Saving to the alias is refused with the write error caption, and the swap keeps its bytes.
    EXPECT_FALSE(panel->document()->saveWholeTo(QString::fromStdString(alias)));
    ASSERT_EQ(prompts.captions, QStringList{QStringLiteral("Ошибка записи")});
    EXPECT_TRUE(prompts.texts.front().startsWith(
        QStringLiteral("Не возможно произвести запись данных в текущий временный файл:")));
    EXPECT_EQ(test::readAll(swap), stream);
}

} // namespace
} // namespace rizud
