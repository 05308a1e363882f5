// The analysis window on recordings of the simulated engine: the offline run gives what
// rizud-cli gives on the same file, a long one shows its progress and stops, the report and
// its copy, the online run through the oscilloscope's session, and the window's own keys.

#include "../osc/osc_test_support.h"
#include "analysis/analysis_texts.h"
#include "app/gui_test_env.h"
#include "base/cp1251.h"
#include "base/ini_file.h"
#include "engine_recording.h"
#include "osc/osc_model.h"
#include "osc/osc_panel.h"
#include "osc/osc_session.h"
#include "sec/sec_control_panel.h"
#include "sec/sec_result_panel.h"
#include "sec/sec_runner.h"
#include "sec/sec_settings_keeper.h"
#include "sec/sec_toolbar.h"
#include "sec/sec_window.h"
#include "shell/progress_dialog.h"
#include "sim/engine/engine_model.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <fstream>

namespace rizud {
namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

bool startsWith(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// rizud-cli analyze --json on the file, in the same program folder.
nlohmann::json cliAnalysis(const std::string& file)
{
    const QString cli = qEnvironmentVariable("RIZUD_CLI");
    if (cli.isEmpty())
        return {};
    QProcess process;
    process.start(
        cli, {QStringLiteral("analyze"), QStringLiteral("--json"), QString::fromStdString(file)});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return nlohmann::json::parse(process.readAllStandardOutput().toStdString(), nullptr, false);
}

class SecWindowTest : public test::SimulatorTest {
protected:
    // The oscilloscope panel on its own program folder and the analysis window beside it.
    void makeWindows(const char* folder)
    {
        osc = test::makePanel(folder);
        home = QString::fromStdString(osc->session().swapPath()).section(QLatin1Char('/'), 0, -2) +
               QLatin1Char('/');
        sec = std::make_unique<TfmSec>(*osc, keeper);
        sec->resize(1200, 800);
        // The engine's clamp is on the logic input.
        sec->controlPanel()->cbChTrigger()->setCurrentIndex(kLogicChannel);
    }
    std::string openRecording(const char* name, const test::EngineRecording& recording)
    {
        const std::string path = (home + QString::fromUtf8(name)).toStdString();
        EXPECT_TRUE(test::writeEngineRecording(path, recording));
        EXPECT_TRUE(osc->openDataFile(QString::fromStdString(path)))
            << osc->errorText().toStdString();
        return path;
    }
    const std::vector<std::string>& lines() { return sec->runner().results().lines(); }
    QToolButton* calc() { return sec->controlPanel()->btCalc(); }

    test::RecordedPrompts prompts;
    SecSettingsKeeper keeper;
    std::unique_ptr<TfmOsc> osc;
    std::unique_ptr<TfmSec> sec;
    QString home;
};

// A simulated 4-cylinder engine at 800 rpm whose cylinder 3 misfires every third cycle: the
// window's cycles, speeds and misfires are rizud-cli's, with and without the delivered pickup
// bound to the channel.
TEST_F(SecWindowTest, OfflineRunMatchesTheCommandLine)
{
    if (qEnvironmentVariableIsEmpty("RIZUD_CLI"))
        GTEST_SKIP() << "RIZUD_CLI names no rizud-cli";
    makeWindows("sec_offline");
    for (const char* sensor : {"", "BD19A90F641843CC8CC6CF26CFF84CAB"}) {
        SCOPED_TRACE(sensor);
        test::EngineRecording recording;
        recording.sensorId = sensor;
        const std::string file = openRecording("engine.qx", recording);
        EXPECT_EQ(osc->model().channel(0).sensor.SensorID, sensor);

        ASSERT_TRUE(sec->offlineAvailable());
        EXPECT_EQ(calc()->text(), u("Анализ"));
        EXPECT_FALSE(calc()->isCheckable());
        calc()->click();

        ASSERT_GE(lines().size(), 2u);
        EXPECT_TRUE(startsWith(lines().front(), std::string("{i} ") + sec_text::kStartLine));
        EXPECT_TRUE(startsWith(lines().back(), std::string("{i} ") + sec_text::kEndLine))
            << lines().back();
        ASSERT_TRUE(sec->runner().resultsPresent());
        const TSecondaryCalcPrm& p = sec->runner().prm();

        const nlohmann::json cli = cliAnalysis(file);
        ASSERT_TRUE(cli.is_object());
        ASSERT_EQ(p.cycles.size(), cli["cycles"].size());
        for (size_t i = 0; i < p.cycles.size(); ++i) {
            EXPECT_DOUBLE_EQ(p.cycles[i].speed, cli["cycles"][i]["speed"].get<double>()) << i;
            const auto working = cli["cycles"][i]["working"].get<std::vector<int32_t>>();
            EXPECT_TRUE(std::equal(working.begin(), working.end(), p.cycles[i].working.begin()))
                << i;
        }
        ASSERT_EQ(cli["slots"].size(), size_t(p.snap.cylinders));
        for (int k = 0; k < p.snap.cylinders; ++k) {
            EXPECT_EQ(p.misfires[size_t(k)], cli["slots"][size_t(k)]["misfires"].get<uint32_t>());
            // Only cylinder 3 (order 1-3-4-2: slot 1) misfires.
            if (p.snap.order[size_t(k)] == 3)
                EXPECT_GT(p.misfires[size_t(k)], 0u);
            else
                EXPECT_EQ(p.misfires[size_t(k)], 0u) << "slot " << k;
        }
        EXPECT_GE(p.cycles.size(), 20u);

        // The speed display shows the displayed cycle's speed.
        const QString rpm = sec->toolbar().pnRPM()->text();
        EXPECT_NEAR(rpm.section(QLatin1Char(' '), 0, 0).toDouble(), 800.0, 4.0)
            << rpm.toStdString();
        EXPECT_TRUE(rpm.endsWith(u("об/мин")));
    }
}

// Above 1,000,000 samples the progress dialog shows; while it does, Open and Run do nothing,
// and "Остановить" ends the run without its end line.
TEST_F(SecWindowTest, LongRunShowsProgressAndStops)
{
    makeWindows("sec_progress");
    test::EngineRecording recording;
    recording.seconds = 20; // 5,000,000 samples
    const std::string file = openRecording("long.qx", recording);
    test::EngineRecording other;
    other.seconds = 1;
    ASSERT_TRUE(
        test::writeEngineRecording((home + QStringLiteral("other.qx")).toStdString(), other));

    struct Seen {
        QString caption, button;
        bool runRefused = false;
        bool openAsked = true;
    } seen;
    struct ShowWatch : QObject {
        std::function<void(TProgressDialog*)> shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* d = qobject_cast<TProgressDialog*>(o))
                    shown(d);
            return false;
        }
    } watch;
    watch.shown = [&](TProgressDialog* d) {
        seen.caption = d->lbCaption()->text();
        seen.button = d->btCancel()->text();
        prompts.openNames = {home + QStringLiteral("other.qx")};
        osc->fileOpen();
        seen.openAsked = prompts.openNames.isEmpty();
        seen.runRefused = !osc->session().pressRun();
        d->btCancel()->click();
    };
    qApp->installEventFilter(&watch);
    calc()->click();
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(seen.caption, u("Идет анализ…"));
    EXPECT_EQ(seen.button, u("Остановить"));
    EXPECT_FALSE(seen.openAsked);
    EXPECT_TRUE(seen.runRefused);
    EXPECT_FALSE(osc->session().active());
    EXPECT_EQ(osc->session().fileName().toStdString(), file);
    ASSERT_FALSE(lines().empty());
    EXPECT_TRUE(startsWith(lines().front(), std::string("{i} ") + sec_text::kStartLine));
    for (const std::string& line : lines())
        EXPECT_FALSE(line.find(sec_text::kEndLine) != std::string::npos) << line;
    // The recording is free again once the run has stopped.
    EXPECT_FALSE(osc->session().held());
}

// The report: proposed as "Безымянный" in "Report/" with no file open; its lines keep their
// prefixes; the copy is the same text.
TEST_F(SecWindowTest, ReportAndCopyHoldThePrefixedLines)
{
    makeWindows("sec_report");
    // Nothing recorded, and the negative input on a channel that is off: the start checks
    // refuse an online run, which gives a line to report.
    osc->model().setChannelOn(7, false);
    sec->controlPanel()->cbChNegative()->setCurrentIndex(7);
    EXPECT_TRUE(sec->controlPanel()->channelFrameRed(0));
    calc()->click();
    EXPECT_FALSE(osc->session().active());
    ASSERT_FALSE(lines().empty());
    EXPECT_TRUE(sec->resultPanelShown());
    EXPECT_TRUE(startsWith(lines().front(), "(!) "));

    const QString report = home + QStringLiteral("Report/Безымянный.txt");
    prompts.saveNames = {report};
    sec->resultPanel()->button(2)->click();
    ASSERT_EQ(prompts.proposedNames.size(), 1);
    EXPECT_EQ(prompts.proposedNames[0], home + QStringLiteral("Report/Безымянный"));
    std::ifstream in(report.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string expected;
    for (const std::string& line : lines())
        expected += line + "\r\n";
    EXPECT_EQ(cp1251ToUtf8(bytes), expected);

    sec->resultPanel()->button(1)->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);

    // With a file open, its name is proposed.
    test::EngineRecording recording;
    recording.seconds = 1.5;
    openRecording("Запись.qx", recording);
    sec->resultPanel()->button(2)->click();
    ASSERT_EQ(prompts.proposedNames.size(), 2);
    EXPECT_EQ(prompts.proposedNames[1].toStdString(),
              (home + QStringLiteral("Report/Запись")).toStdString());
}

// An online run from idle starts a recorder run through the session and stops it again; the
// drawing lock holds while it runs; the recording stays shown afterwards.
TEST_F(SecWindowTest, OnlineRunFromIdleStartsAndStopsTheRecording)
{
    makeWindows("sec_online");
    sim::EngineConfig config;
    std::string error;
    ASSERT_TRUE(sim::parseEngineSpec("cylinders=4,rpm=1500", config, error));
    auto model = std::make_shared<sim::EngineModel>(config, 30.0);
    sim->setSource(0, sim::makeEngineInputSource(model, 0));
    sim->setSource(8, sim::makeEngineSyncSource(model));
    // The clamp's input must be recorded: switched off (as outside the recorder mode), its list
    // is framed red.
    EXPECT_TRUE(sec->controlPanel()->channelFrameRed(2));
    osc->model().setMode(mmRec);
    osc->model().setRate(125000);
    osc->model().setChannelOn(kLogicChannel, true);
    // The clamp gives 5 V pulses: a 5 V range and a 2.5 V threshold, as for a bound clamp.
    osc->model().setKnob(kLogicChannel, 5);
    osc->model().setLogicThreshold(2.5);
    EXPECT_FALSE(sec->controlPanel()->channelFrameRed(2));
    SecSettings settings;
    settings.lockDraw = true;
    keeper.setSettings(settings);

    ASSERT_FALSE(sec->offlineAvailable());
    EXPECT_TRUE(calc()->isCheckable());
    EXPECT_EQ(calc()->text(), u("Пуск"));
    calc()->click();
    ASSERT_TRUE(sec->runner().onlineActive()) << (lines().empty() ? "" : lines().back());
    EXPECT_EQ(osc->model().mode(), mmRec);
    EXPECT_TRUE(osc->session().active());
    EXPECT_EQ(calc()->text(), u("Стоп"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return osc->drawingLocked(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sec->runner().prm().cycles.size() >= 3; }, 20000))
        << lines().back() << "; sparks " << sec->runner().prm().inputs[0].sparks.size()
        << ", clamp samples high " << sec->runner().prm().sync.totalHigh;

    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    EXPECT_TRUE(sec->panelKeyDown(&f11));
    EXPECT_FALSE(sec->runner().onlineActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !osc->session().active(); }, 5000));
    EXPECT_FALSE(osc->drawingLocked());
    EXPECT_EQ(osc->session().dataSource(), dsRecSwap);
    EXPECT_NE(osc->shownStream(), nullptr);
    EXPECT_TRUE(startsWith(lines().back(), std::string("{i} ") + sec_text::kEndLine));
    EXPECT_TRUE(sec->runner().resultsPresent());
    for (const TCycleRec& c : sec->runner().prm().cycles) {
        if (c.speed > 0)
            EXPECT_NEAR(c.speed, 1500, 15);
    }
    // The recording now shown is analysed offline.
    EXPECT_TRUE(sec->offlineAvailable());
    EXPECT_EQ(calc()->text(), u("Анализ"));
}

// The window's keys of "Sec": views, switches and the control panel come back.
TEST_F(SecWindowTest, WindowStateSurvivesARestart)
{
    makeWindows("sec_state");
    IniFile store;
    sec->toolbar().setView(SecView::Raster);
    sec->toolbar().btLineChart->setChecked(true);
    sec->controlPanel()->cbIgnitionType()->setCurrentIndex(1);
    sec->controlPanel()->cbCylinderOrder()->setEditText(QStringLiteral("1-5-3-6-2-4"));
    sec->writeState(store);
    sec = std::make_unique<TfmSec>(*osc, keeper);
    sec->readState(store);
    EXPECT_EQ(sec->toolbar().view(), SecView::Raster);
    EXPECT_TRUE(sec->toolbar().btLineChart->isChecked());
    EXPECT_EQ(sec->controlPanel()->controls().ignitionType, IgnitionType::Dis);
    EXPECT_EQ(sec->controlPanel()->snapshot().cylinders, 6);
    EXPECT_FALSE(sec->controlPanel()->orderFrameRed());
}

} // namespace
} // namespace rizud
