// Renders a chart with several channel axes, long series and boxes, and writes it as PNG,
// SVG and EMF (into $RIZUD_TEST_TMP, or $RIZUD_CHART_DEMO when set) for a look by eye.
#include "qt_test_app.h"

#include "chart/chart_export.h"
#include "chart/chart_panel.h"
#include "charttools/box_tool.h"
#include "charttools/chart_helpers.h"

#include <QDir>
#include <QPainter>

#include <cmath>
#include <memory>

namespace rizud {
namespace {

// Alpha is masked off on both sides, and the scan returns at the first matching pixel.
bool hasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    }
    return false;
}

// Four channels each get a band of about 23 % with 1 % gaps. Odd channels go on the other side,
// and only the first shows its grid. Every series uses the same 200000-point time base from 0 to
// 0.1 s.
TEST(ChartDemo, SeveralAxesSeriesAndBoxesRender)
{
    ChartPanel chart;
    chart.resize(960, 540);
    chart.bottomAxis()->setMinMax(0, 0.1);
    chart.bottomAxis()->setTitle(QStringLiteral("Время, с"));
    const TColor colours[] = {rgbColor(220, 0, 0), rgbColor(0, 140, 0), rgbColor(0, 0, 220),
                              rgbColor(170, 0, 170)};
    const size_t n = 200000;
    auto x = std::make_shared<std::vector<double>>(n);
    for (size_t i = 0; i < n; ++i)
        (*x)[i] = 0.1 * static_cast<double>(i) / (n - 1);
    for (int ch = 0; ch < 4; ++ch) {
        ChartAxis* axis = chart.addCustomAxis();
        axis->setPositions(ch * 25 + 1, ch * 25 + 24);
        axis->setMinMax(-10, 10);
        axis->setColor(colours[ch]);
        axis->setGridVisible(ch == 0);
        axis->setOtherSide(ch % 2 == 1);
        ChartSeries* s = chart.addSeries();
        s->setTitle(QStringLiteral("Канал %1").arg(ch + 1));
        s->setVerticalAxis(axis);
        s->setColor(colours[ch]);
        std::vector<double> y(n);
        for (size_t i = 0; i < n; ++i) {
            const double t = (*x)[i];
            // In 0.1 s, channel 0 is a 50 Hz sine of amplitude 8 with five periods. Channel 1 is a
            // ±6 square with twelve periods. Channel 2 is a ±9 sawtooth with eight periods.
            // Channel 3 is a small ripple with a 9.5 spike every 20000 samples, ten spikes in all.
            switch (ch) {
            case 0:
                y[i] = 8 * std::sin(2 * M_PI * 50 * t);
                break;
            case 1:
                y[i] = std::fmod(t * 120, 1.0) < 0.5 ? 6 : -6;
                break;
            case 2:
                y[i] = 9 * (std::fmod(t * 80, 1.0) * 2 - 1);
                break;
            default:
                y[i] = (i % 20000 == 0 ? 9.5 : 0.5 * std::sin(i * 0.37));
                break;
            }
        }
        // All four series share the x vector through one shared_ptr. Each series takes its y
        // vector by move.
        s->setSharedData(x, std::move(y));
    }
    // The first box keeps the default background. The second blends yellow at 50 % for real. The
    // third fakes 70 % against the chart colour and draws a label after its rect.
    TBoxToolEx solid, glass, faked;
    solid.SetParentChart(&chart);
    solid.SetLeftEx(120);
    solid.SetTopEx(40);
    solid.SetSize(140, 50);
    glass.SetParentChart(&chart);
    glass.SetLeftEx(420);
    glass.SetTopEx(150);
    glass.SetSize(200, 90);
    glass.SetBgColor(rgbColor(255, 255, 0));
    glass.SetBgTransparency(50);
    glass.SetRectColor(rgbColor(0, 0, 0));
    faked.SetParentChart(&chart);
    faked.SetLeftEx(700);
    faked.SetTopEx(380);
    faked.SetSize(160, 60);
    faked.SetBgColor(rgbColor(0, 120, 255));
    faked.SetBgPseudoTrans(true);
    faked.SetBgTransparency(70);
    faked.OnAfterDrawRect = [](TCustomBoxToolEx*, QPainter& canvas, TRect& r) {
        canvas.setPen(Qt::black);
        DrawRotatedText(canvas, QStringLiteral("Блок"), r.toQRect(), 0, Qt::AlignCenter);
    };

    // Each channel colour must appear somewhere in the bitmap. Fixed pixels check the plain box
    // background and the faked blend.
    const QImage image = chartBitmap(chart);
    for (const TColor c : colours)
        EXPECT_TRUE(hasColour(image, qRgb(redOf(c), greenOf(c), blueOf(c))));
    EXPECT_EQ(image.pixel(150, 60) | 0xFF000000u, qRgb(255, 255, 225)); // clInfoBk, solid
    EXPECT_EQ(image.pixel(705, 385) | 0xFF000000u,
              qRgb(178, 214, 255)); // mixed with white at 70 %, halves to even

    // The output folder is RIZUD_CHART_DEMO, then RIZUD_TEST_TMP, then the system temp folder. The
    // folder is created if it is missing.
    QString dir = QString::fromLocal8Bit(qgetenv("RIZUD_CHART_DEMO"));
    if (dir.isEmpty())
        dir = QString::fromLocal8Bit(qgetenv("RIZUD_TEST_TMP"));
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    QString error;
    // The file extension selects the format. On failure the error text is added to the message.
    for (const char* ext : {"png", "svg", "emf"})
        EXPECT_TRUE(saveChartPicture(chart, dir + "/chart-demo." + ext, error))
            << error.toStdString();
}

} // namespace
} // namespace rizud
