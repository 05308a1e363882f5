// The chart panel's drawing: min/max columns, axis geometry, keys, translucent fills.
#include "qt_test_app.h"

#include "chart/alpha_fill.h"
#include "chart/chart_panel.h"
#include "chart/key_codes.h"

#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace rizud {
namespace {

// A chart without labels: the plot is (10, 10) .. (409, 209).
class SeriesDrawTest : public ::testing::Test {
protected:
    // Margins of 10 on a 420 x 220 widget leave the plot at x 10..409 and y 10..209; the bottom
    // axis and both grids are off and the frame is white, so red pixels can come only from the
    // series.
    void SetUp() override
    {
        chart.resize(420, 220);
        chart.setPlotMargins(QMargins(10, 10, 10, 10));
        chart.bottomAxis()->setVisible(false);
        chart.bottomAxis()->setGridVisible(false);
        chart.leftAxis()->setMinMax(-1, 1);
        chart.leftAxis()->setGridVisible(false);
        chart.setFrameColor(rgbColor(255, 255, 255));
    }
    // Columns of the plot holding a pixel of the series colour at or above row 'row'.
    int columnsReaching(const QImage& image, int row) const
    {
        // Counts columns, not pixels, so a vertical run of red in one column adds just one; x runs
        // 11..408 inside the plot edges, and since rows grow downward, y from 10 to row covers
        // values at or above the row's level.
        int n = 0;
        for (int x = 11; x < 409; ++x) {
            for (int y = 10; y <= row; ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) { // red
                    ++n;
                    break;
                }
        }
        return n;
    }
    ChartPanel chart;
};

TEST_F(SeriesDrawTest, ASingleSpikeAmongAMillionPointsIsDrawn)
{
    // A million points over about 400 columns puts thousands of points in each pixel column; the
    // single 0.9 sample must still reach the 0.8 row in exactly one column.
    const size_t n = 1000000;
    std::vector<double> x(n), y(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<double>(i);
    y[654321] = 0.9;
    ChartSeries* s = chart.addSeries();
    s->setColor(rgbColor(255, 0, 0));
    s->setData(std::move(x), std::move(y));
    chart.bottomAxis()->setMinMax(0, n - 1);
    const QImage image = chart.renderImage();
    const int spikeRow = chart.leftAxis()->calcPosValue(0.8);
    EXPECT_EQ(columnsReaching(image, spikeRow), 1);
    const int spikeX = chart.bottomAxis()->calcPosValue(654321);
    bool found = false;
    // One pixel either side absorbs rounding between the axis mapping and the column the spike was
    // drawn in.
    for (int dx = -1; dx <= 1; ++dx)
        found |= (image.pixel(spikeX + dx, spikeRow) & 0xFFFFFF) == 0xFF0000;
    EXPECT_TRUE(found);
    // The zero line runs across the whole plot.
    const int zeroRow = chart.leftAxis()->calcPosValue(0);
    int zero = 0;
    for (int px = 11; px < 409; ++px)
        zero += (image.pixel(px, zeroRow) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(zero, 390);
}

TEST_F(SeriesDrawTest, EnvelopeColumnsDrawTheSamePeaks)
{
    // Four hundred low/high pairs from -0.1 to 0.1, except a high of 0.9 at index 123, so exactly
    // one column rises above 0.8 while the band's top at 0.1 reaches the 0.09 row in nearly every
    // column.
    std::vector<double> lo(400, -0.1), hi(400, 0.1);
    hi[123] = 0.9;
    ChartSeries* s = chart.addSeries();
    s->setColor(rgbColor(255, 0, 0));
    s->setEnvelope(0, 1, lo, hi);
    chart.bottomAxis()->setMinMax(0, 400);
    const QImage image = chart.renderImage();
    EXPECT_EQ(columnsReaching(image, chart.leftAxis()->calcPosValue(0.8)), 1);
    EXPECT_GT(columnsReaching(image, chart.leftAxis()->calcPosValue(0.09)), 390);
}

TEST_F(SeriesDrawTest, FewPointsAreJoinedAndOnlyTheVisibleRangeIsDrawn)
{
    ChartSeries* s = chart.addSeries();
    s->setColor(rgbColor(255, 0, 0));
    // Four points 10 apart are far fewer than the columns, so they are joined by lines; this is
    // why a red pixel is expected where the first segment crosses zero.
    s->setData({0, 10, 20, 30}, {-0.5, 0.5, -0.5, 0.95});
    chart.bottomAxis()->setMinMax(0, 20); // the peak at 30 lies outside
    const QImage image = chart.renderImage();
    EXPECT_EQ(columnsReaching(image, chart.leftAxis()->calcPosValue(0.9)), 0);
    // The rising line from (0, -0.5) to (10, 0.5) crosses zero near x = 5.
    const int x5 = chart.bottomAxis()->calcPosValue(5);
    const int y0 = chart.leftAxis()->calcPosValue(0);
    bool hit = false;
    for (int dy = -2; dy <= 2; ++dy)
        hit |= (image.pixel(x5, y0 + dy) & 0xFFFFFF) == 0xFF0000;
    EXPECT_TRUE(hit);
    // An inactive series draws nothing anywhere from the top of the plot to its bottom row, 209.
    s->setActive(false);
    EXPECT_EQ(columnsReaching(chart.renderImage(), 209), 0);
}

// Positions 25 and 75 give the axis the band from a quarter to three quarters of the plot height,
// its start being 10 + round((height - 1) * 0.25). The maximum maps to the start pixel and the
// minimum to the end, and inverting swaps them; the other side moves the axis line from the plot's
// left edge to its right edge after a layout.
TEST(ChartAxis, CustomAxisMapsItsBandOfThePlot)
{
    ChartPanel chart;
    chart.resize(300, 220);
    chart.setPlotMargins(QMargins(10, 10, 10, 10));
    chart.bottomAxis()->setVisible(false);
    ChartAxis* axis = chart.addCustomAxis();
    axis->setLabelsVisible(false);
    axis->setPositions(25, 75);
    axis->setMinMax(-10, 10);
    chart.updateLayout();
    const QRect plot = chart.plotRect();
    EXPECT_EQ(plot.top(), 10);
    EXPECT_EQ(axis->startPixel(), 10 + static_cast<int>(std::lround((plot.height() - 1) * 0.25)));
    EXPECT_EQ(axis->calcPosValue(10), axis->startPixel());
    EXPECT_EQ(axis->calcPosValue(-10), axis->endPixel());
    // The band is about 100 pixels for 20 units, or 0.2 per pixel, so a value taken to a pixel and
    // back may be off by that much.
    EXPECT_NEAR(axis->calcPosPoint(axis->calcPosValue(3.0)), 3.0, 0.2);
    EXPECT_EQ(axis->axisLinePos(), plot.left());
    axis->setInverted(true);
    EXPECT_EQ(axis->calcPosValue(10), axis->endPixel());
    axis->setOtherSide(true);
    chart.updateLayout();
    EXPECT_EQ(axis->axisLinePos(), chart.plotRect().right());
}

TEST(ChartPanel, DrawingOrderDoesNotRenumberTheAxisList)
{
    ChartPanel chart;
    ChartAxis* a = chart.addCustomAxis();
    ChartAxis* b = chart.addCustomAxis();
    chart.moveAxisToTop(a);
    EXPECT_EQ(chart.axisDrawOrder().back(), a);
    // Moving an axis to the top changes only the drawing order: the two custom axes keep indices 6
    // and 7 in the axis list.
    EXPECT_EQ(chart.axisIndex(a), 6);
    EXPECT_EQ(chart.axisIndex(b), 7);
}

TEST(ChartPanel, InvalidationLockKeepsTheImage)
{
    ChartPanel chart;
    chart.resize(100, 80);
    // renderCount counts full redraws; while the lock is on, a new axis range must not cause one,
    // and after unlocking, the explicit invalidate causes exactly one more.
    chart.composeFrame();
    const int renders = chart.renderCount();
    chart.setInvalidationLocked(true);
    chart.bottomAxis()->setMinMax(5, 6);
    chart.composeFrame();
    EXPECT_EQ(chart.renderCount(), renders);
    chart.setInvalidationLocked(false);
    chart.invalidateChart();
    chart.composeFrame();
    EXPECT_EQ(chart.renderCount(), renders + 1);
}

TEST(KeyCodes, QtKeysBecomeVirtualKeyShortcuts)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        TShortCut expected;
    };
    // Each expected value holds the key code in the low byte and the modifiers in high bits (Shift
    // 0x2000, Ctrl 0x4000, Alt 0x8000), so Ctrl+C is 0x4000 + 0x43 = 0x4043 and Ctrl+Alt+Up is
    // 0xC026.
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, 0x4043},
        {0x0421, Qt::ControlModifier, 0x4043}, // Cyrillic Es on the C key
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, 0xC026},
        {Qt::Key_0, Qt::ShiftModifier | Qt::AltModifier, 0xA030},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 0x406B},
        {Qt::Key_Equal, Qt::AltModifier, 0x80BB},
        {Qt::Key_Backslash, Qt::ControlModifier, 0x40DC},
        {Qt::Key_PageUp, Qt::ControlModifier, 0x4021},
        {Qt::Key_F5, Qt::NoModifier, 0x74},
        {Qt::Key_Shift, Qt::ShiftModifier, 0x2010},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortCutOf(c.key, c.mods), c.expected) << std::hex << c.key;
    EXPECT_EQ(shortCutText(0xC026), QStringLiteral("Ctrl+Alt+Up"));
    EXPECT_EQ(shortCutText(0xA030), QStringLiteral("Shift+Alt+0"));
    EXPECT_EQ(shortCutText(0x806D), QStringLiteral("Alt+Num -"));
}

// X key codes of the US keys the cases below sit on.
enum ScanCode : quint32 {
    kScan2 = 11,
    kScan3 = 12,
    kScanQ = 24,
    kScanY = 29,
    kScanBracket = 34,
    kScanA = 38,
    kScanGrave = 49,
    kScanZ = 52,
    kScanC = 54,
    kScanM = 58,
    kScanComma = 59,
    kScanPeriod = 60,
    kScanSlash = 61,
    kScanF5 = 71,
    kScanUp = 111
};

// For a non-Latin character the shortcut is the US key at the event's scan code; Latin letters and
// digits keep their own key even when it sits on another scan code, and without a known scan code
// the character alone decides.
TEST(KeyCodes, EventsMatchByPhysicalKeyUnderAnyLayout)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scanCode;
        TShortCut expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Case cases[] = {
        // Russian layout: the character differs, the shortcut is the Latin key's.
        {0x0421, ctrl, kScanC, 0x4043},                   // С: Ctrl+C
        {0x0424, ctrl, kScanA, 0x4041},                   // Ф: Ctrl+A
        {0x042C, Qt::AltModifier, kScanM, 0x804D},        // Ь: Alt+M
        {0x0419, ctrl | shift, kScanQ, 0x6051},           // Й: Shift+Ctrl+Q
        {0x0411, ctrl, kScanComma, 0x40BC},               // Б sits on the comma key
        {0x042E, ctrl, kScanPeriod, 0x40BE},              // Ю on the period key
        {0x0425, ctrl, kScanBracket, 0x40DB},             // Х on the left bracket
        {0x0401, ctrl, kScanGrave, 0x40C0},               // Ё on the grave key
        {Qt::Key_QuoteDbl, ctrl | shift, kScan2, 0x6032}, // Shift+2 types a quote
        {0x2116, shift, kScan3, 0x2033},                  // Shift+3 types the numero sign
        {Qt::Key_Period, ctrl, kScanSlash, 0x40BF},       // the period sits on the slash key
        // Latin layouts keep their letters and digits; other keys are unchanged.
        {Qt::Key_C, ctrl, kScanC, 0x4043},
        {Qt::Key_Z, ctrl, kScanY, 0x405A}, // German Z on the US Y key
        {Qt::Key_Comma, ctrl, kScanComma, 0x40BC},
        {Qt::Key_F5, Qt::NoModifier, kScanF5, 0x74},
        {Qt::Key_Up, ctrl, kScanUp, 0x4026},
        // No or unknown scan code: the key itself decides.
        {0x0421, ctrl, 0, 0x4043},
        {0x042F, ctrl, 200, 0x405A}, // Я
        {Qt::Key_QuoteDbl, shift, 0, 0x20DE},
    };
    for (const Case& c : cases) {
        // The scan code goes into the native scan code argument; the native virtual key and native
        // modifiers are left at 0.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.scanCode, 0, 0);
        EXPECT_EQ(shortCutOf(event), c.expected) << std::hex << c.key << ' ' << c.scanCode;
    }
    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, kScanZ, 0, 0);
    EXPECT_EQ(shortCutOf(keypad), 0x6B); // a keypad key never takes a letter's place
}

TEST(AlphaFill, MixesEachChannelWithThePixelsBelow)
{
    // The last argument is the percent of the pixel below that is kept: 50 gives about the mean of
    // each channel, 100 leaves the image as it was, and 0 paints the colour solid. The rectangle
    // with swapped corners still covers 0,0 to 10,8, but not column 15.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    image.setPixel(5, 5, qRgb(0, 100, 200));
    AlphaFill(image, QRect(QPoint(10, 8), QPoint(0, 0)), rgbColor(255, 0, 0), 50); // reversed
    EXPECT_EQ(image.pixel(2, 2) | 0xFF000000u, qRgb(254, 127, 127));
    EXPECT_EQ(image.pixel(5, 5) | 0xFF000000u, qRgb(127, 50, 100));
    EXPECT_EQ(image.pixel(15, 5) | 0xFF000000u, qRgb(255, 255, 255)); // outside
    AlphaFill(image, QRect(0, 0, 20, 10), rgbColor(0, 0, 0), 100);    // nothing
    EXPECT_EQ(image.pixel(15, 5) | 0xFF000000u, qRgb(255, 255, 255));
    AlphaFill(image, QRect(0, 0, 20, 10), rgbColor(0, 0, 255), 0); // solid
    EXPECT_EQ(image.pixel(15, 5) | 0xFF000000u, qRgb(0, 0, 255));
}

} // namespace
} // namespace rizud
