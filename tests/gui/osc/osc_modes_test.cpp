// The frame and recorder modes of the panel on the simulated instrument: the frame history
// and its navigation, the recorder stream from the swap file, and mode changes during a run.

#include "osc_test_support.h"

#include "acquisition/frame_view.h"
#include "acquisition/recorder.h"
#include "chart/chart_series.h"
#include "device/calibration.h"
#include "files/data_file_reader.h"
#include "files/recording_series.h"
#include "navbar/frame_panel.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_tabs.h"
#include "osc/chart_view.h"
#include "osc/osc_document.h"
#include "osc/osc_model.h"
#include "osc/osc_session.h"
#include "osc/run_control.h"
#include "osc/time_base_panel.h"
#include "sim/signal_sources.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace rizud {
namespace {

using test::EventCounter;

// Fixture on top of the simulator base class (which supplies `sim`), with helpers to wait on the
// event loop, read chart series and stored frames, and parse the run-time label.
class OscModesTest : public test::SimulatorTest {
protected:
    // Keeps the Qt event loop running until `done` returns true or `ms` passes, and returns
    // whether `done` held; the default allows 10 s.
    static bool waitFor(const std::function<bool()>& done, int ms = 10000)
    {
        return QTest::qWaitFor(done, ms);
    }
    static std::vector<double> values(const ChartSeries* s)
    {
        // The result is sized from `count()` first and filled by index, so an empty series gives
        // an empty vector.
        std::vector<double> y(s->count());
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = s->yValue(i);
        return y;
    }
    // Channel 0's values of stored frame k as the chart would show them.
    static std::vector<double> storedFrame(OscSession& run, uint32_t k)
    {
        TAdcFrameSetup setup{};
        std::vector<uint8_t> samples;
        // A failed load is only recorded as a test failure; the function goes on and converts
        // whatever `setup` and `samples` hold.
        EXPECT_TRUE(run.frameStore().LoadFrame(k, setup, samples));
        const auto series =
            frameToSeries(setup, samples.data(), samples.size(), ChannelConversions{});
        // If the conversion yields no series, an empty vector is returned so comparisons fail
        // instead of indexing past the end.
        return series.empty() ? std::vector<double>{} : series[0].y;
    }
    // Seconds shown by lbRunTime ("[ hh:mm:ss:zzz ]").
    static double shownRunTime(const QLabel* label)
    {
        // The pattern is anchored at both ends, so any extra text fails the match; each group has
        // a fixed width: two digits, or three for milliseconds.
        const QRegularExpression form(QStringLiteral(R"(^\[ (\d\d):(\d\d):(\d\d):(\d\d\d) \]$)"));
        const auto m = form.match(label->text());
        // On a failed match the captures are empty and convert to 0, so the function returns 0
        // after reporting the label text.
        EXPECT_TRUE(m.hasMatch()) << label->text().toStdString();
        // For example, "[ 01:01:01:500 ]" gives 3600 + 60 + 1 + 500 / 1000.0 = 3661.5 seconds.
        return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt() +
               m.captured(4).toInt() / 1000.0;
    }
};

// Table of `runTimeText` cases. 3.0004 s rounds down to 000 ms, and 59.9996 s rounds up and
// carries into the minute. Negative and NaN inputs show as zero.
TEST(RunTimeText, HoursMinutesSecondsAndMilliseconds)
{
    const struct {
        double seconds;
        const char* text;
    } rows[] = {{0, "[ 00:00:00:000 ]"},       {3.0004, "[ 00:00:03:000 ]"},
                {59.9996, "[ 00:01:00:000 ]"}, {3661.5, "[ 01:01:01:500 ]"},
                {-1, "[ 00:00:00:000 ]"},      {NAN, "[ 00:00:00:000 ]"}};
    for (const auto& r : rows)
        EXPECT_EQ(runTimeText(r.seconds).toStdString(), r.text) << r.seconds;
}

TEST_F(OscModesTest, FrameHistoryKeepsAnOlderFrameShownFollowsTheNewestAndPlaysFromFrameOne)
{
    // Noise makes every frame different from the others.
    sim->setSource(0, std::make_shared<sim::NoiseSource>(0.0, 2.0, 7));
    // Records the prompts the panel shows; the last step of the test checks the single question
    // asked by New.
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_frames");
    test::useChannels(*panel, {0});
    // 100000 samples per second with a length of 1000 gives 1000 samples per frame, i.e. 10 ms per
    // frame.
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    OscSession* run = &panel->session();
    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    const ChartSeries* shown = test::chartViewOf(*panel)->series(0);
    // Counts window events by kind; used here to wait for the single AcquisitionStopped.
    EventCounter events;

    // F6 selects frame mode, F9 starts a run, F11 stops it and F5 asks for the oscilloscope mode.
    key(*panel, Qt::Key_F6);
    ASSERT_EQ(panel->model().mode(), mmFrame);
    EXPECT_TRUE(test::findByName<QToolButton>(*panel, "btRunSingle")->isHidden());
    EXPECT_FALSE(test::findByName<QLabel>(*panel, "lbRunTime")->isHidden());
    key(*panel, Qt::Key_F9);
    // Checked straight after the key press, so the start takes effect synchronously.
    ASSERT_TRUE(run->runDown());
    EXPECT_EQ(run->dataSource(), dsFrameSwap);
    // A frame run holds the mode buttons.
    EXPECT_FALSE(test::findByName<QToolButton>(*panel, "btOsc")->isEnabled());
    // Asking for the oscilloscope mode during a frame run leaves the mode unchanged.
    key(*panel, Qt::Key_F5);
    EXPECT_EQ(panel->model().mode(), mmFrame);
    QToolButton* onOff = test::findByName<QToolButton>(*panel, "btOnOffCh0");
    // The channel on/off button ignores the mouse while the run lasts.
    EXPECT_TRUE(onOff->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Frames are numbered from 1; waiting for six guarantees that frame 5 exists before selecting
    // it.
    ASSERT_TRUE(waitFor([&] { return run->frames().count >= 6; }));
    EXPECT_EQ(bar->CurrentFrame(), bar->FrameCount()) << "the newest frame is followed";
    // Choosing a frame other than the last one stops the view from following the newest frame.
    bar->SetCurrentFrame(5);
    const std::vector<double> fifth = values(shown);
    ASSERT_EQ(fifth.size(), 1000u);
    EXPECT_EQ(fifth, storedFrame(*run, 5));
    ASSERT_TRUE(waitFor([&] { return run->frames().count >= 12; }));
    EXPECT_EQ(bar->CurrentFrame(), 5u);
    EXPECT_EQ(values(shown), fifth) << "frame 5 stays while recording goes on";
    // The frame panel reads "current / count".
    EXPECT_EQ(bar->framePanel()->text().toStdString(), "5 / " + std::to_string(bar->FrameCount()));

    // Back on the last frame the newest is followed again.
    bar->SetCurrentFrame(bar->FrameCount());
    ASSERT_TRUE(waitFor([&] { return run->frames().count >= 20; }));
    // Stops the run; exactly one AcquisitionStopped event must arrive.
    key(*panel, Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    // The stop lands before a further frame is written, so exactly 20 frames are kept.
    ASSERT_EQ(run->frames().count, 20u);
    EXPECT_EQ(bar->framePanel()->text(), QStringLiteral("20 / 20"));
    EXPECT_EQ(values(shown), storedFrame(*run, 20));
    // The noise source makes the last frame differ from frame 5.
    EXPECT_NE(storedFrame(*run, 20), fifth);
    EXPECT_EQ(run->dataSource(), dsFrameSwap);
    EXPECT_TRUE(test::findByName<QToolButton>(*panel, "btOsc")->isEnabled());
    EXPECT_FALSE(onOff->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Twenty frames of 10 ms each.
    EXPECT_NEAR(shownRunTime(test::findByName<QLabel>(*panel, "lbRunTime")), 0.2, 0.0015);

    // Play from the last frame starts again at frame 1 and stops at the last one.
    auto* play = bar->findChild<QToolButton*>(QStringLiteral("sbFramePlay"));
    ASSERT_TRUE(play && play->isEnabled());
    // Logs the current frame on every `frameShown` signal, so the played order can be checked.
    std::vector<uint32_t> played;
    QObject::connect(run, &OscSession::frameShown, [&] { played.push_back(bar->CurrentFrame()); });
    // The click jumps to frame 1 at once, before any event-loop turn.
    play->click();
    EXPECT_TRUE(bar->Playing());
    EXPECT_EQ(bar->CurrentFrame(), 1u);
    EXPECT_EQ(values(shown), storedFrame(*run, 1));
    // Playback ends by itself on the last frame; the wait is limited to 5 s.
    ASSERT_TRUE(waitFor([&] { return !bar->Playing(); }, 5000));
    EXPECT_EQ(bar->CurrentFrame(), 20u);
    // Expected order: 1, 2, …, 20, each shown exactly once.
    std::vector<uint32_t> expected(20);
    for (uint32_t k = 0; k < 20; ++k)
        expected[k] = k + 1;
    EXPECT_EQ(played, expected);

    // The frame edit takes ten digits; a number past the count shows the last frame.
    bar->SetCurrentFrame(3);
    TPanelCSCB* framePanel = bar->framePanel();
    // A double click opens the edit, pre-filled with the current frame number.
    QTest::mouseDClick(framePanel, Qt::LeftButton);
    TEditCSCB* edit = framePanel->edit();
    ASSERT_TRUE(edit->isVisibleTo(framePanel));
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    edit->clear();
    // The eleventh digit is refused. The ten-digit value 1234567890 exceeds the count of 20, so
    // frame 20 is shown.
    QTest::keyClicks(edit, QStringLiteral("12345678901"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(bar->CurrentFrame(), 20u);
    edit->clear();
    // "0" lies below the first frame and clamps to 1. Typing "7" after it makes "07", which
    // selects frame 7.
    QTest::keyClicks(edit, QStringLiteral("0"));
    EXPECT_EQ(bar->CurrentFrame(), 1u);
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(bar->CurrentFrame(), 7u);
    EXPECT_EQ(values(shown), storedFrame(*run, 7));
    // Return closes the edit.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisibleTo(framePanel));

    // Holding "next" repeats it after 400 ms, then every 80 ms.
    auto* next = bar->findChild<QToolButton*>(QStringLiteral("sbFrameNext"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->autoRepeatDelay(), 400);
    EXPECT_EQ(next->autoRepeatInterval(), 80);
    // Starting from frame 1 makes the number of repeats readable from the frame number.
    bar->SetCurrentFrame(1);
    QTest::mousePress(next, Qt::LeftButton);
    // 300 ms is shorter than the 400 ms delay, so no step has happened yet.
    QTest::qWait(300);
    EXPECT_EQ(bar->CurrentFrame(), 1u) << "no repeat before the initial delay";
    // The button is held for 800 ms in all. After the 400 ms delay that is about 400 / 80 = 5
    // repeats; the bounds 3 to 9 leave room for timer jitter.
    QTest::qWait(500);
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_GE(bar->CurrentFrame(), 3u);
    EXPECT_LE(bar->CurrentFrame(), 9u);

    // New forgets the history and its swap file, once the user lets it go unsaved.
    panel->fileNew();
    // Exactly one question about the unsaved history is asked.
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(bar->FrameCount(), 0u);
    EXPECT_TRUE(bar->framePanel()->text().isEmpty());
    // The swap file is deleted along with the history.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(run->swapPath())));
}

TEST_F(OscModesTest, FrameHistoryStopsAtTheSwapLimitWithTheTemporaryFileMessage)
{
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_frames_limit");
    test::useChannels(*panel, {0});
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    OscSession* run = &panel->session();
    EventCounter events;
    // Room for three frames of one channel (a setup record and 2000 sample bytes each).
    const uint64_t frameBytes = sizeof(TAdcFrameSetup) + 2000;
    // The limit is 3.5 frames, so the fourth frame does not fit. Each frame is 2000 bytes, i.e.
    // 1000 samples of 2 bytes, plus its setup record.
    run->frameStore().setSizeLimit(3 * frameBytes + frameBytes / 2);

    key(*panel, Qt::Key_F6);
    key(*panel, Qt::Key_F9);
    // The run ends by itself when the swap write fails; no stop key is pressed.
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    EXPECT_FALSE(run->runDown());
    EXPECT_EQ(run->frames().count, 3u);
    EXPECT_EQ(test::chartViewOf(*panel)->navBar()->framePanel()->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(run->dataSource(), dsFrameSwap) << "the frames recorded stay";
    // The swap file holds exactly three whole frames, with no part of the fourth.
    EXPECT_EQ(QFileInfo(QString::fromStdString(run->swapPath())).size(), qint64(3 * frameBytes));
    // Exactly one message box appears. Its caption and text must match verbatim, including the
    // CRLF breaks and the swap path.
    ASSERT_EQ(prompts.captions.size(), 1);
    EXPECT_EQ(prompts.captions[0], QStringLiteral("Аварийное завершение процесса регистрации"));
    EXPECT_EQ(prompts.texts[0],
              QStringLiteral("Не удалось произвести запись во временный файл:\r\n") +
                  QString::fromStdString(run->swapPath()) +
                  QStringLiteral("\r\nВозможно, недостаточно свободного пространства на диске, "
                                 "на котором установлено приложение.\r\nПожалуйста, увеличьте "
                                 "свободное пространство на диске или перенесите приложение на "
                                 "другой диск."));
}

TEST_F(OscModesTest, RecorderStreamsThreeChannelsIntoTheSwapAndShowsTheSimulatorsValues)
{
    // Slow signals: one step of time changes them by far less than a converter count.
    sim::RampSource ramp(-4.0, 4.0, 0.5);
    sim::SineSource sine(5.0, 1.0);
    // The sources are built from copies of `ramp` and `sine`, so the test can evaluate the same
    // `voltageAt` later.
    sim->setSource(0, std::make_shared<sim::RampSource>(ramp));
    sim->setSource(1, std::make_shared<sim::SineSource>(sine));
    sim->setSource(2, std::make_shared<sim::DcSource>(2.5));
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_recorder");
    test::useChannels(*panel, {0, 1, 2});
    // F7 selects the recorder; the rate is set in that mode and must be kept at 50000.
    key(*panel, Qt::Key_F7);
    ASSERT_EQ(panel->model().mode(), mmRec);
    panel->model().setRate(50000);
    ASSERT_EQ(panel->model().rate(), 50000);
    OscSession* run = &panel->session();
    EventCounter events;

    // The clock starts right after the run starts, so the recording lasts about 3 s of wall time.
    QElapsedTimer clock;
    key(*panel, Qt::Key_F9);
    clock.start();
    ASSERT_TRUE(run->runDown());
    EXPECT_EQ(run->dataSource(), dsRecSwap);
    EXPECT_TRUE(run->recorder().active());
    // The label is read only after the first data arrives.
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::NewData] > 0; }));
    EXPECT_GT(shownRunTime(test::findByName<QLabel>(*panel, "lbRunTime")), 0.0)
        << "the time grows while recording";
    // Sleeps for whatever remains of the 3 s, clamped at zero if that time has already passed.
    QTest::qWait(int(std::max<qint64>(0, 3000 - clock.elapsed())));
    key(*panel, Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return events.counts[WindowEvent::AcquisitionStopped] == 1; }));
    // A normal recorder run shows no message.
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join("|").toStdString();

    // The setup of the stream as it was recorded; the following checks compare it with the swap
    // file and the label.
    const TAdcStreamSetup& s = run->recorder().workingSetup();
    EXPECT_EQ(run->dataSource(), dsRecSwap);
    EXPECT_EQ(run->recorder().swapPath(), run->swapPath());
    // The swap file size equals the stream byte count in the setup.
    EXPECT_EQ(QFileInfo(QString::fromStdString(run->swapPath())).size(), qint64(s.StreamBytes));
    ASSERT_EQ(s.ChannelCount, 3);
    EXPECT_NEAR(shownRunTime(test::findByName<QLabel>(*panel, "lbRunTime")), 3.0, 0.1);
    // The label follows the sample count, not the wall clock. For example, 150000 samples at 50000
    // per second give exactly 3.000 s.
    EXPECT_NEAR(shownRunTime(test::findByName<QLabel>(*panel, "lbRunTime")), s.SampleCount / s.Rate,
                0.001);

    // The view shows the end of the recording, decoded from the swap file.
    const TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    EXPECT_EQ(bar->AxisType(), atRec);
    // The view position and width are fractions of the recording, and the view ends at 1.0.
    EXPECT_NEAR(bar->ViewPos() + bar->ViewWidth(), 1.0, 1e-9);
    const double t0 = double(s.PreTrigger) / s.Rate; // stream time of x = 0
    for (int ch = 0; ch < 3; ++ch) {
        const ChartSeries* series = test::chartViewOf(*panel)->series(ch);
        // The chart holds at least one window of points.
        ASSERT_GE(series->count(), size_t(s.WindowLength)) << ch;
        // The last point lies at the last sample's stream time minus t0. For 150000 samples at
        // 50000 per second that is 149999 / 50000 = 2.99998 s minus t0.
        EXPECT_NEAR(series->xValue(series->count() - 1), (s.SampleCount - 1) / s.Rate - t0, 1e-9);
        // Gains are per left-justified 16-bit count; the converter resolves 12 bits.
        const double count = 16 * std::fabs(workingCalibration().GainA[s.Range[ch]][0]);
        for (size_t i = 0; i < series->count(); ++i) {
            const double t = series->xValue(i) + t0;
            const double expected = ch == 0 ? ramp.voltageAt(t) : ch == 1 ? sine.voltageAt(t) : 2.5;
            // The tolerance is two converter steps per point.
            ASSERT_NEAR(series->yValue(i), expected, 2 * count) << ch << " " << i;
        }
    }
}

TEST_F(OscModesTest, AModeChangeDuringAnOscilloscopeRunGoesOnInTheNewMode)
{
    auto panel = test::makePanel("osc_mode_change");
    test::useChannels(*panel, {0});
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    OscSession* run = &panel->session();
    EventCounter events;

    key(*panel, Qt::Key_F9);
    // Two frames must be shown before the mode change is tried.
    ASSERT_TRUE(waitFor([&] { return run->framesShown() >= 2; }));
    // The oscilloscope run leaves the mode buttons free.
    ASSERT_TRUE(test::findByName<QToolButton>(*panel, "btFrame")->isEnabled());
    // F6 during an oscilloscope run switches straight into a frame run, with no stop.
    key(*panel, Qt::Key_F6);
    ASSERT_TRUE(waitFor([&] { return run->runDown() && run->frames().count >= 2; }));
    EXPECT_EQ(run->dataSource(), dsFrameSwap);
    // During the frame run, the recorder button is also held.
    EXPECT_FALSE(test::findByName<QToolButton>(*panel, "btRec")->isEnabled());

    // From the frames back to the oscilloscope only after a stop; then on to the recorder.
    key(*panel, Qt::Key_F11);
    // Waits until the session is idle, so the mode change that follows is accepted.
    ASSERT_TRUE(waitFor([&] { return !run->active(); }));
    key(*panel, Qt::Key_F5);
    key(*panel, Qt::Key_F9);
    // An oscilloscope run draws its data from memory.
    ASSERT_TRUE(
        waitFor([&] { return run->dataSource() == dsOscMemory && run->framesShown() > 0; }));
    // The stop count is noted first, so the recorder's own stop can be told apart.
    const int stopsBefore = events.counts[WindowEvent::AcquisitionStopped];
    // F7 during the oscilloscope run moves into a recorder run, and the run button stays checked.
    key(*panel, Qt::Key_F7);
    ASSERT_TRUE(waitFor([&] { return run->recorder().active(); }));
    EXPECT_TRUE(test::findByName<QToolButton>(*panel, "btRun")->isChecked());
    EXPECT_EQ(run->dataSource(), dsRecSwap);
    ASSERT_TRUE(
        waitFor([&] { return shownRunTime(test::findByName<QLabel>(*panel, "lbRunTime")) > 0.1; }));
    key(*panel, Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] {
        return !run->recorder().active() &&
               events.counts[WindowEvent::AcquisitionStopped] > stopsBefore;
    }));
    // After the stop, the recorder stream stays as the data source.
    EXPECT_FALSE(run->runDown());
    EXPECT_EQ(run->dataSource(), dsRecSwap);
    EXPECT_GT(run->recorder().workingSetup().SampleCount, 0u);
}

TEST_F(OscModesTest, FreshFrameHistoryAndRecorderStreamSaveWholeAndReadBack)
{
    sim->setSource(0, std::make_shared<sim::NoiseSource>(0.0, 2.0, 11));
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_modes_save");
    // The saved files go into the swap file's folder.
    const std::string folder =
        QFileInfo(QString::fromStdString(panel->session().swapPath())).absolutePath().toStdString();
    test::useChannels(*panel, {0});
    panel->model().setRate(100000);
    panel->model().typeLength(QStringLiteral("1000"));
    OscSession* run = &panel->session();
    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();

    key(*panel, Qt::Key_F6);
    key(*panel, Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return run->frames().count >= 4; }));
    key(*panel, Qt::Key_F11);
    // Both the session and the engine must be idle before saving.
    ASSERT_TRUE(waitFor([&] { return !run->active() && !run->engineBusy(); }));
    const uint32_t frames = run->frames().count;
    // Frame 3 is taken from the swap before the save, to compare with the file afterwards.
    const std::vector<double> third = storedFrame(*run, 3);
    // The current frame, 2, must be written into the file's frame index.
    bar->SetCurrentFrame(2);
    EXPECT_TRUE(panel->document()->unsaved());
    const std::string framesFile = folder + "/frames.qx";
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(framesFile)))
        << prompts.texts.join("|").toStdString();
    DataFileContent content;
    std::string error;
    ASSERT_TRUE(ReadDataFile(framesFile, content, error)) << error;
    EXPECT_EQ(content.mode, DataFileMode::Frames);
    EXPECT_EQ(content.frameIndex.frameCount(), frames);
    EXPECT_EQ(content.frameIndex.CurrentFrame, 2u);
    // Duration is stored in days. Times 86400 it is seconds; for example, 4 frames of 10 ms give
    // 0.04 s.
    EXPECT_NEAR(content.view.Duration * 86400, frames * 0.01, 1e-9);
    // After the save the frames come from the file.
    EXPECT_EQ(run->dataSource(), dsFrameFile);
    bar->SetCurrentFrame(3);
    // Frame 3 read from the saved file equals frame 3 from the swap.
    EXPECT_EQ(values(test::chartViewOf(*panel)->series(0)), third);

    // A constant level is used for the recorder part.
    sim->setSource(0, std::make_shared<sim::DcSource>(1.0));
    key(*panel, Qt::Key_F7);
    key(*panel, Qt::Key_F9);
    ASSERT_TRUE(
        waitFor([&] { return shownRunTime(test::findByName<QLabel>(*panel, "lbRunTime")) > 0.3; }));
    key(*panel, Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return !run->active() && !run->engineBusy(); }));
    // A copy of the setup, kept to compare with what the file reports.
    const TAdcStreamSetup recorded = run->recorder().workingSetup();
    ASSERT_GT(recorded.SampleCount, 0u);
    EXPECT_TRUE(panel->document()->unsaved()) << "a recorder stream is a recording too";
    const std::string streamFile = folder + "/stream.qx";
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(streamFile)))
        << prompts.texts.join("|").toStdString();
    ASSERT_TRUE(ReadDataFile(streamFile, content, error)) << error;
    EXPECT_EQ(content.mode, DataFileMode::Stream);
    EXPECT_EQ(content.streamSetup.SampleCount, recorded.SampleCount);
    EXPECT_EQ(content.streamSetup.StreamBytes, recorded.StreamBytes);
    // The stream duration in the file, in days, converts to SampleCount / Rate seconds.
    EXPECT_NEAR(content.view.Duration * 86400, recorded.SampleCount / recorded.Rate, 1e-9);
    EXPECT_EQ(run->dataSource(), dsRecFile);
}

TEST_F(OscModesTest, ARecorderStoppedBeforeItsTriggerLeavesNothingAndNoErrorBox)
{
    sim->setSource(0, std::make_shared<sim::DcSource>(0.0));
    test::RecordedPrompts prompts;
    auto panel = test::makePanel("osc_rec_no_trigger");
    test::useChannels(*panel, {0});
    OscModel& model = panel->model();
    key(*panel, Qt::Key_F7);
    model.setRate(50000);
    // The trigger is on channel 0 at 0.5 V, while the input stays at 0 V, so the trigger never
    // fires.
    ASSERT_TRUE(model.setTriggerSource(0));
    model.setTriggerLevel(0.5);
    OscSession* run = &panel->session();
    EventCounter events;

    key(*panel, Qt::Key_F9);
    // The recorder is active right after the start, even while it waits for the trigger.
    ASSERT_TRUE(run->recorder().active());
    QTest::qWait(300);
    key(*panel, Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return !run->recorder().active() && !run->active(); }));
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join("|").toStdString();
    // With no trigger, no data source remains.
    EXPECT_EQ(run->dataSource(), dsNone);
    EXPECT_EQ(test::findByName<QLabel>(*panel, "lbRunTime")->text(),
              QStringLiteral("[ 00:00:00:000 ]"));
    // No data event ever arrives.
    EXPECT_EQ(events.counts[WindowEvent::NewData], 0);
}

} // namespace
} // namespace rizud
