// The bar's axis labels and title on its chart: decimal labels with a prefix, time of day,
// degrees with cycles, the switch to time of day by span, and the owner's label hook.

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "navbar/scroll_control_bar.h"
#include "qt_test_app.h"

#include <cmath>

namespace rizud {
namespace {

struct LabelsFixture : ::testing::Test {
    QWidget window;
    ChartPanel* chart = new ChartPanel(&window);
    TChartScrollControlBar* bar = new TChartScrollControlBar(&window);
    AxisLabelSettings labels;

    void SetUp() override
    {
        window.resize(500, 340);
        chart->setGeometry(0, 0, 500, 320);
        bar->setGeometry(0, 320, 500, 18);
        bar->SetChart(chart);
        labels.name = "Время";
        labels.dimension = "с";
        window.show();
        chart->updateLayout();
    }
    ChartAxis* axis() { return chart->bottomAxis(); }
    QString label(double value) { return chart->axisLabel(*axis(), value, axis()->increment()); }
    void show(double lo, double hi)
    {
        bar->SetAxisLabels(labels);
        bar->SetRange(WindowMode::Centre, lo, hi);
        chart->updateLayout();
    }
};

TEST_F(LabelsFixture, DecimalLabelsTakeThePrefixOfTheWindow)
{
    show(0, 0.004);
    EXPECT_EQ(axis()->title(), QStringLiteral("Время, мс"));
    EXPECT_EQ(label(0), QStringLiteral("0"));
    EXPECT_EQ(label(0.002), QStringLiteral("2"));
    EXPECT_EQ(label(0.004), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(axis()->increment(), 0.005 / 20);
    EXPECT_EQ(bar->FormatValue(0.0025, true, false), QStringLiteral("2.5 мс"));
    // Zooming out by range changes prefix and title with it.
    bar->SetRange(WindowMode::Centre, 0, 40);
    EXPECT_EQ(axis()->title(), QStringLiteral("Время, с"));
    EXPECT_EQ(label(20), QStringLiteral("20"));
}

TEST_F(LabelsFixture, OwnerHookChangesTheValueBeforeItIsFormatted)
{
    show(0, 0.004);
    bar->SetOnGetLabelValue([](double& v) { v += 0.001; });
    EXPECT_EQ(label(0.002), QStringLiteral("3"));
    // Only the bottom axis is the bar's.
    EXPECT_EQ(chart->axisLabel(*chart->leftAxis(), 2, 1), QStringLiteral("2"));
}

TEST_F(LabelsFixture, TimeOfDayOverTwoDays)
{
    labels.format = AxisFormat::afDateTime;
    show(0, 2 * 86400);
    EXPECT_EQ(axis()->title(), QStringLiteral("Время"));
    EXPECT_DOUBLE_EQ(axis()->increment(), 21600);
    EXPECT_EQ(label(86400 + 3600), QStringLiteral("02/01:00"));
    // Crowded labels take a multiple of the increment, so they stay on its grid.
    const double step = axis()->labelStep(90);
    EXPECT_GT(step, 21600);
    EXPECT_DOUBLE_EQ(std::fmod(step, 21600), 0);
    EXPECT_EQ(bar->FormatValue(3 * 3600 + 62, false, true), QStringLiteral("03:01:02"));
}

TEST_F(LabelsFixture, JumpToTimeOfDayFromTheGivenSpan)
{
    labels.enableJmpTime = true;
    labels.rangeJmpTime = 300;
    show(0, 1000);
    EXPECT_EQ(bar->LabelChoice().format, AxisFormat::afDateTime);
    EXPECT_EQ(label(600), QStringLiteral("00:10"));
    EXPECT_EQ(axis()->title(), QStringLiteral("Время"));
    bar->SetZoomStep(kZoomOneToOne - 2); // 200 s of the 1000 shown
    EXPECT_EQ(bar->LabelChoice().format, AxisFormat::afNorm);
    EXPECT_EQ(axis()->title(), QStringLiteral("Время, с"));
    EXPECT_EQ(label(500), QStringLiteral("500"));
}

TEST_F(LabelsFixture, DegreesRestartWithACycleNumber)
{
    labels.format = AxisFormat::afDegree;
    labels.degreePeriod = 720;
    labels.dimension.clear();
    show(0, 720);
    EXPECT_EQ(label(0), QStringLiteral("1:0°"));
    EXPECT_EQ(label(720), QStringLiteral("2:0°"));
    EXPECT_EQ(label(180), QStringLiteral("1:180°"));
}

} // namespace
} // namespace rizud
