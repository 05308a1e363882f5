// Axis names that settings store, series look-up and the text table on the clipboard.
#include "qt_test_app.h"

#include "chart/chart_panel.h"
#include "charttools/chart_helpers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rizud {
namespace {

// Custom axes are named by their creation index and the fixed axes by their side, so the names can
// be stored and turned back into the same axis pointers.
TEST(ChartHelpers, AxisNamesRoundTripAndAreCaseSensitive)
{
    ChartPanel chart;
    ChartAxis* c0 = chart.addCustomAxis();
    ChartAxis* c1 = chart.addCustomAxis();
    EXPECT_EQ(GetAxisName(&chart, c0), QStringLiteral("Custom Axis 0"));
    EXPECT_EQ(GetAxisName(&chart, c1), QStringLiteral("Custom Axis 1"));
    EXPECT_EQ(GetAxisName(&chart, chart.bottomAxis()), QStringLiteral("Bottom Axis"));
    EXPECT_EQ(GetAxisName(&chart, chart.leftAxis()), QStringLiteral("Left Axis"));
    // The depth axis gets an empty name, as does any axis when no chart is given.
    EXPECT_EQ(GetAxisName(&chart, chart.axis(ChartAxisKind::Depth)), QString());
    EXPECT_EQ(GetAxisName(nullptr, c0), QString());
    chart.moveAxisToTop(c0); // drawing order must not rename
    // c0 was moved to the top, yet index 1 still resolves to c1.
    EXPECT_EQ(FindAxisByName(&chart, QStringLiteral("Custom Axis 1")), c1);
    EXPECT_EQ(FindAxisByName(&chart, QStringLiteral("Bottom Axis")), chart.bottomAxis());
    // Look-up is case sensitive: the lower-case spelling finds nothing rather than the bottom
    // axis.
    EXPECT_EQ(FindAxisByName(&chart, QStringLiteral("bottom axis")), nullptr);
    // Only two custom axes exist, so index 2 names no axis.
    EXPECT_EQ(FindAxisByName(&chart, QStringLiteral("Custom Axis 2")), nullptr);
    EXPECT_EQ(FindAxisByName(nullptr, QStringLiteral("Bottom Axis")), nullptr);
    ChartPanel other;
    EXPECT_EQ(GetAxisName(&other, c0), QString()); // not an axis of that chart
}

TEST(ChartHelpers, ActiveSeriesListKeepsOrderAndSkipsExcluded)
{
    ChartPanel chart;
    ChartSeries* a = chart.addSeries();
    ChartSeries* b = chart.addSeries();
    ChartSeries* c = chart.addSeries();
    ChartSeries* d = chart.addSeries();
    c->setActive(false);
    // c is inactive and is skipped; the others keep the order in which addSeries created them.
    EXPECT_EQ(ActiveSeriesList(&chart), (std::vector<ChartSeries*>{a, b, d}));
    // The second argument excludes b as well as the inactive c.
    EXPECT_EQ(ActiveSeriesList(&chart, {b}), (std::vector<ChartSeries*>{a, d}));
}

TEST(ChartHelpers, CopyTextTablePutsTheTableOnTheClipboard)
{
    ChartPanel chart;
    ChartSeries* s = chart.addSeries();
    s->setTitle(QStringLiteral("U1"));
    s->setData({0, 1, 2, 3}, {10, 11, 12, 13});
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    // The x range 0.5 .. 2.5 takes in the points at x 1 and 2, so their values 11 and 12 are in
    // the table.
    CopyTextTable({s}, QStringLiteral("t"), true, 24, true, 0.5, 2.5);
    const QString text = QGuiApplication::clipboard()->text();
    // The title opens the text, followed by a space.
    EXPECT_TRUE(text.startsWith(QStringLiteral("t "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("U1")));
    EXPECT_TRUE(text.contains(QStringLiteral("12")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));

    // A range no series reaches still replaces the clipboard's text, with nothing.
    CopyTextTable({s}, QStringLiteral("t"), true, 24, true, 100, 200);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // An empty series list leaves the clipboard untouched, unlike a range with no points, which
    // empties it.
    CopyTextTable({}, QStringLiteral("t"), true, 24, true, 0, 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

} // namespace
} // namespace rizud
