// The panel's crank-angle ruler: its button, the view it follows, the auto-fit and its
// messages, the marker read-out while it shows, and its record in data files.
#include "osc_test_support.h"

#include "../../core/files/test_files_support.h"

#include "axislabels/marker_readout.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/marker_tool.h"
#include "charttools/ruler_marker_box.h"
#include "charttools/ruler_vt_tool.h"
#include "files/panel_defaults.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_markers.h"
#include "osc/chart_view.h"
#include "osc/marker_readouts.h"
#include "osc/osc_document.h"
#include "osc/osc_model.h"
#include "osc/osc_ruler.h"
#include "osc/osc_session.h"
#include "osc/osc_texts.h"
#include "sim/engine/engine_model.h"
#include "sim/signal_sources.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>

namespace rizud {
namespace {

using test::EventCounter;

class OscRulerTest : public test::SimulatorTest {
protected:
    // One oscilloscope frame of channel 1 at 100 kHz, as F10 takes it.
    void recordFrame(TfmOsc& panel)
    {
        test::useChannels(panel, {0});
        panel.model().setRate(100000);
        panel.model().typeLength(QStringLiteral("20000"));
        EventCounter events;
        key(panel, Qt::Key_F10);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return events.counts[WindowEvent::AcquisitionStopped] > 0; }, 10000));
        ASSERT_EQ(panel.session().dataSource(), dsOscMemory);
    }
    // A four-cylinder engine at 3000 rpm on input 1: a spark every 10 ms, seen negative.
    void engineOnChannel1()
    {
        sim::EngineConfig config;
        config.rpmStart = config.rpmEnd = 3000;
        sim->setSource(
            0, sim::makeEngineInputSource(std::make_shared<sim::EngineModel>(config, 60.0), 0));
    }
    static double timeOf(const TRulerToolEx& r, double fraction)
    {
        return r.SigMin() + fraction * (r.SigMax() - r.SigMin());
    }
    static double fractionOf(const TRulerToolEx& r, double time)
    {
        return (time - r.SigMin()) / (r.SigMax() - r.SigMin());
    }
    // Times of the spark peaks in a series (the largest excursions below zero, 2 ms apart).
    static std::vector<double> sparkPeaks(const ChartSeries& s)
    {
        const std::vector<double>& x = s.xValues();
        const std::vector<double>& y = s.yValues();
        double deepest = 0;
        for (double v : y)
            deepest = std::min(deepest, v);
        std::vector<double> peaks;
        for (size_t i = 1; i + 1 < s.count(); ++i) {
            if (y[i] > 0.5 * deepest || y[i] > y[i - 1] || y[i] > y[i + 1])
                continue;
            if (!peaks.empty() && x[i] - peaks.back() < 2e-3)
                continue;
            peaks.push_back(x[i]);
        }
        return peaks;
    }
};

TEST_F(OscRulerTest, ButtonShowsTheRulerRecentredInTheView)
{
    auto panel = test::makePanel("ruler_button");
    panel->show();
    recordFrame(*panel);
    OscRuler& r = panel->ruler();
    QToolButton* button = test::findByName<QToolButton>(*panel, "btRulerVt");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(r.ruler()->Visible());
    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    bar->SetViewWindow(0.5, 0.25);
    button->click();
    EXPECT_TRUE(r.ruler()->Visible());
    EXPECT_TRUE(button->isChecked());
    // The default span (0.8 of the view) around the view's middle, as fractions of the range.
    EXPECT_NEAR(r.ruler()->StartPosition(), 0.5 + 0.25 * 0.1, 1e-9);
    EXPECT_NEAR(r.ruler()->EndPosition(), 0.5 + 0.25 * 0.9, 1e-9);
    // Its marker box sticks over its left end.
    panel->repaint();
    const TRect box = r.ruler()->MarkerBox()->BoxRect();
    EXPECT_EQ(box.Left, r.ruler()->BoxRect().Left);
    EXPECT_EQ(box.Bottom, r.ruler()->BoxRect().Top);
    // Scrolling keeps it on its signal moments.
    bar->SetViewWindow(0.25, 0.25);
    panel->repaint();
    EXPECT_NEAR(r.ruler()->StartPosition(), 0.525, 1e-9);
    // Shown again after hiding: recentred in the view it is shown in, the span kept.
    button->click();
    EXPECT_FALSE(r.ruler()->Visible());
    button->click();
    EXPECT_NEAR(r.ruler()->StartPosition(), 0.25 + 0.25 * 0.1, 1e-9);
    EXPECT_NEAR(r.ruler()->EndPosition(), 0.25 + 0.25 * 0.9, 1e-9);
    // Its own "hide" lets the button up.
    r.ruler()->SetVisible(false);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(OscRulerTest, AutoFitLandsOnTheSparksOfASimulatedEngine)
{
    engineOnChannel1();
    auto panel = test::makePanel("ruler_fit");
    panel->show();
    panel->model().setInverted(0, true);
    recordFrame(*panel);
    OscRuler& r = panel->ruler();
    r.buttonClicked(true);
    const ChartSeries& series = *test::chartViewOf(*panel)->series(0);
    const std::vector<double> peaks = sparkPeaks(series);
    ASSERT_GE(peaks.size(), 6u);
    const double a = peaks[1], b = peaks[5]; // one cycle of cylinder 1's firing slot
    ASSERT_NEAR(b - a, 0.04, 1e-3);
    // Dropped by hand a few milliseconds off both sparks.
    r.ruler()->SetRulerPositions(fractionOf(*r.ruler(), b - 0.0025),
                                 fractionOf(*r.ruler(), a + 0.003));
    panel->repaint();
    ASSERT_GE(r.prepareChannelMenu(), 1);
    ASSERT_TRUE(r.channelItem(0)->isVisible());
    EXPECT_EQ(r.channelItem(0)->text(), panel->model().channel(0).caption);
    test::RecordedPrompts prompts;
    r.channelItem(0)->trigger();
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
    // The burn behind each breakdown lifts the peak run's centroid a few samples after it.
    EXPECT_NEAR(timeOf(*r.ruler(), r.ruler()->StartPosition()), a, 50e-6);
    EXPECT_NEAR(timeOf(*r.ruler(), r.ruler()->EndPosition()), b, 50e-6);

    // The read-out's speed now follows the ruler: 720 degrees in 40 ms is 3000 rpm.
    MarkerReadouts* readouts = test::findByName<MarkerReadouts>(*panel, "gbMarkers");
    ASSERT_NE(readouts, nullptr);
    const double rulerSeconds = timeOf(*r.ruler(), r.ruler()->EndPosition()) -
                                timeOf(*r.ruler(), r.ruler()->StartPosition());
    const double rate = r.degreesPerSecond();
    EXPECT_NEAR(rate, 720 / rulerSeconds, 1e-6);
    EXPECT_NEAR(rate / 6, 3000, 10);
    readouts->setEquivalentBand(EquivalentBand::Rpm);
    OscChartMarkers* markers = panel->findChild<OscChartMarkers*>();
    ASSERT_NE(markers, nullptr);
    const double interval = std::abs(markers->marker2()->Value() - markers->marker1()->Value());
    EXPECT_NEAR(readouts->effectiveRpmAngle(), rate * interval, 1e-6);
    QLabel* speed = test::findByName<QLabel>(*panel, "lbFrec");
    EXPECT_EQ(speed->text().toStdString(), equivalentRpmText(interval, rate * interval));
    // Hidden, the read-out takes the fixed angle again.
    r.buttonClicked(false);
    EXPECT_EQ(readouts->effectiveRpmAngle(), readouts->equivRpmAngle());
}

TEST_F(OscRulerTest, TheThreeAutoFitMessages)
{
    const QString caption = osc_text::qt(osc_text::AutoFitCaption);
    auto panel = test::makePanel("ruler_messages");
    panel->show();
    OscRuler& r = panel->ruler();
    r.buttonClicked(true);
    {
        // Nothing recorded: no channel to offer.
        test::RecordedPrompts prompts;
        r.channelMenuRequested(QPoint(10, 10));
        EXPECT_FALSE(r.channelMenu()->isVisible());
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.captions.front(), caption);
        EXPECT_EQ(prompts.texts.front(), osc_text::qt(osc_text::AutoFitNoData));
    }
    // A flat signal has no maxima.
    sim->setSource(0, std::make_shared<sim::DcSource>(0.5));
    recordFrame(*panel);
    r.buttonClicked(true);
    const double start = r.ruler()->StartPosition(), end = r.ruler()->EndPosition();
    {
        test::RecordedPrompts prompts;
        r.AutoFitRuler(0);
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.texts.front(), osc_text::qt(osc_text::AutoFitNoMaxima));
        EXPECT_EQ(r.ruler()->StartPosition(), start);
        EXPECT_EQ(r.ruler()->EndPosition(), end);
    }
    {
        // The left end before the first sample, the right one inside the data.
        test::RecordedPrompts prompts;
        r.ruler()->SetRulerPositions(0.5, -0.1);
        r.AutoFitRuler(0);
        ASSERT_EQ(prompts.texts.size(), 1);
        EXPECT_EQ(prompts.captions.front(), caption);
        EXPECT_EQ(prompts.texts.front(), osc_text::qt(osc_text::AutoFitOutside));
        EXPECT_EQ(r.ruler()->StartPosition(), -0.1);
    }
}

TEST_F(OscRulerTest, ChannelMenuNamesTheChannels)
{
    auto panel = test::makePanel("ruler_menu");
    recordFrame(*panel);
    OscRuler& r = panel->ruler();
    panel->model().setCaption(0, QStringLiteral("Катушка & свеча %1"));
    panel->model().setCaption(1, QStringLiteral("Мой канал"));
    EXPECT_EQ(r.prepareChannelMenu(), 1) << "only channel 1 holds points";
    EXPECT_EQ(r.channelItem(0)->text(), QStringLiteral("Катушка && свеча %1"));
    EXPECT_EQ(r.channelItem(0)->toolTip(),
              osc_text::qt(osc_text::RulerChannelHint).arg(QStringLiteral("Катушка & свеча %1")));
    EXPECT_EQ(r.channelItem(1)->toolTip(),
              osc_text::qt(osc_text::RulerNamedChannelHint).arg(QStringLiteral("Мой канал")));
    EXPECT_FALSE(r.channelItem(1)->isVisible());
    panel->model().setCaption(2, QString());
    r.prepareChannelMenu();
    EXPECT_EQ(r.channelItem(2)->text(), panel->model().defaultCaption(2));
}

TEST_F(OscRulerTest, RecordsWithoutAPlaceKeepTheRulerMovableAndItsBoxStuck)
{
    auto panel = test::makePanel("ruler_places");
    OscRuler& r = panel->ruler();
    // What recordings made without the window carry, now and before the ruler was kept.
    TFileRulerRecord placeholder = defaultRulerRecord();
    placeholder.RulerPlace = placeholder.RulerMarkerPlace = unplacedBox();
    for (const TFileRulerRecord& record : {defaultRulerRecord(), placeholder}) {
        r.applyFileRecord(record);
        EXPECT_TRUE(r.ruler()->EnabledMove());
        EXPECT_TRUE(r.ruler()->EnabledSize());
        EXPECT_TRUE(r.ruler()->MarkerBox()->SnapToRect());
        EXPECT_TRUE(r.ruler()->MarkerBox()->EnabledMove());
        EXPECT_EQ(r.ruler()->ValveAngles().oc, 40);
    }
}

TEST_F(OscRulerTest, TheRulerSurvivesSaveAndReopenAndTheReadModeDecides)
{
    auto panel = test::makePanel("ruler_save");
    panel->show();
    recordFrame(*panel);
    OscRuler& r = panel->ruler();
    TChartScrollControlBar* bar = test::chartViewOf(*panel)->navBar();
    bar->SetViewWindow(0.25, 0.5);
    r.buttonClicked(true);
    r.ruler()->SetRulerPositions(0.6, 0.35);
    r.ruler()->SetScaleRange(900, -180);
    r.ruler()->SetValveAngles({35, 15, 25, 45});
    r.ruler()->SetDeadPointVisible(false);
    r.ruler()->MarkerBox()->SetAlign(TBoxAlign::baVertical);
    panel->repaint();
    const test::TempFolder dir;
    const std::string file = dir.path("ruler.qx");
    ASSERT_TRUE(panel->document()->saveWholeTo(QString::fromStdString(file)));

    auto reopened = test::makePanel("ruler_reopen");
    reopened->show();
    ASSERT_TRUE(reopened->openFile(QString::fromStdString(file)));
    const TRulerVtToolEx* again = reopened->ruler().ruler();
    EXPECT_TRUE(again->Visible());
    EXPECT_TRUE(test::findByName<QToolButton>(*reopened, "btRulerVt")->isChecked());
    // The file's view comes back, and with it the ruler's place in it.
    EXPECT_NEAR(again->StartPosition(), 0.35, 1e-9);
    EXPECT_NEAR(again->EndPosition(), 0.6, 1e-9);
    EXPECT_EQ(again->Minimum(), -180);
    EXPECT_EQ(again->Maximum(), 900);
    EXPECT_EQ(again->ValveAngles().oc, 35);
    EXPECT_EQ(again->ValveAngles().cc, 45);
    EXPECT_FALSE(again->DeadPointVisible());
    EXPECT_EQ(again->MarkerBox()->Align(), TBoxAlign::baVertical);

    // Without rmOscRuler the file's ruler is not applied.
    auto plain = test::makePanel("ruler_unread");
    plain->document()->setReadDataFileMode(readDataFileBit(rmReadPrm));
    ASSERT_TRUE(plain->openFile(QString::fromStdString(file)));
    EXPECT_FALSE(plain->ruler().ruler()->Visible());
    EXPECT_EQ(plain->ruler().ruler()->Minimum(), 0);
}

} // namespace
} // namespace rizud
