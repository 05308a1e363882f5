// The panel's chart showing a recorder stream: a live one is followed at its end, moving
// between the recorder's bursts, held as soon as the user scrolls back and followed again once
// the view reaches the end; an opened file lands on the channels' series.

#include "acquisition/stream_pack.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/signal_box.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"
#include "osc/recorder_view.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace rizud {
namespace {

constexpr double kRate = 10000;
constexpr uint32_t kPre = 200;
constexpr uint32_t kTotal = 40000;

// One channel whose sample i reads 2i mod 4096 volts (even: a B sample's lowest bit is the
// logic input's).
TAdcStreamSetup rampSetup()
{
    TAdcStreamSetup s{};
    s.ChannelCount = 1;
    s.Enabled[0] = 1;
    for (int i = 0; i < 8; ++i) {
        s.GainA[i] = s.GainB[i] = 1.0 / 16;
        s.OffsetA[i] = s.OffsetB[i] = 0;
    }
    s.Rate = kRate;
    s.PreTrigger = kPre;
    s.WindowLength = 1000;
    s.StepBytes = 3;
    s.StepBytesPlus = 5;
    s.PairBytesPlus = 5;
    s.TransferBytes = 256;
    s.StreamBytes = kTotal / 2 * 3 + 2;
    s.SampleCount = kTotal;
    return s;
}

std::string streamFile(const char* name, const std::vector<uint16_t>& values)
{
    const std::vector<uint8_t> bytes = packStreamSamples(values);
    static QTemporaryDir dir;
    const std::string path = dir.filePath(QLatin1String(name)).toStdString();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

std::string rampFile(const char* name)
{
    std::vector<uint16_t> values(kTotal);
    for (uint32_t i = 0; i < kTotal; ++i)
        values[i] = uint16_t(2 * i % 4096);
    return streamFile(name, values);
}

// The first half reads `low`, the second `high` (volts at the ramp's gain).
std::string stepFile(const char* name, uint16_t low, uint16_t high)
{
    std::vector<uint16_t> values(kTotal, low);
    std::fill(values.begin() + kTotal / 2, values.end(), high);
    return streamFile(name, values);
}

// A recording in progress over a file that holds it all: the test says how much has arrived.
class GrowingSource : public StreamViewSource {
public:
    explicit GrowingSource(const std::string& path, TAdcStreamSetup setup = rampSetup())
        : m_setup(setup)
    {
        m_fd = ::open(path.c_str(), O_RDONLY);
        m_overview.reset(m_setup);
    }
    ~GrowingSource() override { ::close(m_fd); }
    void grow(uint32_t samples)
    {
        const uint64_t bytes = bytesFor(samples);
        std::vector<uint8_t> part(bytes - m_fed);
        EXPECT_EQ(::pread(m_fd, part.data(), part.size(), off_t(m_fed)), ssize_t(part.size()));
        m_overview.append(part.data(), part.size());
        m_fed = bytes;
        m_available = samples;
    }
    const TAdcStreamSetup& setup() const override { return m_setup; }
    uint64_t availableSamples() const override { return m_available; }
    const StreamOverview& overview() const override { return m_overview; }
    bool overviewSettled() const override { return false; }
    bool live() const override { return true; }
    void prepareRequest(TStreamReadRequest& r) const override
    {
        r.Setup = &m_setup;
        r.SourceKind = StreamSource::File;
        r.FileHandle = m_fd;
        r.DataOffset = 0;
        r.FileBytes = uint32_t(bytesFor(m_available));
        r.TotalSamples = m_available;
    }

private:
    static uint64_t bytesFor(uint32_t samples) { return (samples + 1) / 2 * 3 + 2; }
    TAdcStreamSetup m_setup;
    StreamOverview m_overview;
    int m_fd = -1;
    uint64_t m_fed = 0;
    uint32_t m_available = 0;
};

double valueOf(uint32_t sample)
{
    return double(2 * sample % 4096);
}

double timeOf(uint32_t sample)
{
    return (double(sample) - kPre) / kRate;
}

struct Panel {
    OscModel model;
    OscChartView view{model, nullptr};
    RecorderView& recorder = *view.recorderView();
    ChartAxis& time = *view.chart()->bottomAxis();
    Panel() { view.resize(900, 400); }
    // The newest sample the channel's series holds.
    double lastY() const
    {
        const ChartSeries* s = view.series(0);
        return s->count() ? s->yValue(s->count() - 1) : -1;
    }
};

// Runs the event loop until done() holds or ms have passed; whether it holds.
bool waitFor(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(5);
    return done();
}

TEST(RecorderView, LiveViewFollowsHoldsAndFollowsAgain)
{
    Panel p;
    auto owned = std::make_unique<GrowingSource>(rampFile("live.bin"));
    GrowingSource& source = *owned;
    source.grow(5000);
    p.recorder.showSource(std::move(owned));
    EXPECT_TRUE(p.recorder.following());
    EXPECT_NEAR(p.time.maximum(), timeOf(4999), 1e-9);
    EXPECT_EQ(p.lastY(), valueOf(4999));

    // One burst (a tenth of a second) is shown over several frames, each a little further,
    // never past what arrived, until the view stands at its end.
    std::vector<double> ends;
    QObject::connect(&p.recorder, &RecorderView::seriesChanged,
                     [&] { ends.push_back(p.time.maximum()); });
    source.grow(6000);
    p.recorder.liveChanged();
    ASSERT_TRUE(waitFor([&] { return !ends.empty() && ends.back() >= timeOf(5999) - 1e-9; }));
    EXPECT_GE(ends.size(), 3u);
    EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
    EXPECT_LE(ends.back(), timeOf(5999) + 1e-9);
    EXPECT_EQ(p.lastY(), valueOf(5999));
    // A stream that stops growing is not redrawn, and reports crowding in redraw once.
    const size_t settled = ends.size();
    QTest::qWait(4 * RecorderView::kLiveIntervalMs);
    EXPECT_EQ(ends.size(), settled);
    for (uint32_t n = 6100; n <= 7000; n += 100) {
        source.grow(n);
        p.recorder.liveChanged();
    }
    EXPECT_LE(ends.size(), settled + 1);
    ASSERT_TRUE(waitFor([&] { return ends.back() >= timeOf(6999) - 1e-9; }));

    // A scroll back holds the view where the user put it; the range takes in what arrives.
    p.view.navBar()->ScrollPages(-2);
    EXPECT_FALSE(p.recorder.following());
    const double heldMin = p.time.minimum(), heldMax = p.time.maximum();
    EXPECT_LT(heldMax, timeOf(6999));
    source.grow(9000);
    p.recorder.liveChanged();
    QTest::qWait(2 * RecorderView::kLiveIntervalMs);
    EXPECT_NEAR(p.time.minimum(), heldMin, 1e-9);
    EXPECT_NEAR(p.time.maximum(), heldMax, 1e-9);
    EXPECT_NEAR(p.view.navBar()->RangeMax(), timeOf(8999), 1e-9);
    const ChartSeries* s = p.view.series(0);
    ASSERT_GT(s->count(), 0u);
    EXPECT_LE(s->xValue(0), heldMin);
    EXPECT_GE(s->xValue(s->count() - 1), heldMax);
    EXPECT_LT(s->xValue(s->count() - 1), timeOf(8999));

    // Back at the end, it follows again up to the newest data.
    p.view.navBar()->ScrollToEnd();
    EXPECT_TRUE(p.recorder.following());
    source.grow(12000);
    p.recorder.liveChanged();
    EXPECT_TRUE(waitFor([&] { return p.time.maximum() >= timeOf(11999) - 1e-9; }));
    EXPECT_NEAR(p.time.maximum(), timeOf(11999), 1e-9);
    EXPECT_EQ(p.lastY(), valueOf(11999));
}

TEST(RecorderView, OpenedFileFillsTheChannelsSeries)
{
    Panel p;
    const std::string path = rampFile("file.bin");
    const TAdcStreamSetup setup = rampSetup();
    ASSERT_TRUE(p.view.showRecorderFile(path, setup, 0, setup.StreamBytes));
    EXPECT_FALSE(p.recorder.following());
    // The whole recording: min/max columns once the overview is there.
    p.view.navBar()->SetViewWindow(0, 1);
    QTRY_VERIFY(p.recorder.source()->overviewSettled() && !p.recorder.pending());
    const ChartSeries* s = p.view.series(0);
    ASSERT_TRUE(s->isEnvelope());
    EXPECT_NEAR(p.time.minimum(), timeOf(0), 1e-9);
    EXPECT_NEAR(p.time.maximum(), timeOf(kTotal - 1), 1e-9);
    // The ramp wraps every 2048 samples, well within the columns' span.
    double lo = 1e9, hi = -1e9;
    for (size_t i = 0; i < s->count(); ++i) {
        double a = 0, b = 0;
        s->extremes(i, i + 1, a, b);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4094);
    EXPECT_EQ(p.view.series(1)->count(), 0u); // channel 1 is not in the stream

    // At 1:1 the window's samples, point by point.
    p.view.navBar()->SetZoomStep(kZoomOneToOne);
    p.view.navBar()->ScrollToStart();
    ASSERT_FALSE(s->isEnvelope());
    EXPECT_DOUBLE_EQ(s->xValue(0), timeOf(0));
    for (size_t i = 0; i < s->count(); ++i)
        ASSERT_EQ(s->yValue(i), valueOf(uint32_t(i))) << i;
    EXPECT_GE(s->count(), 1000u);

    p.view.clear();
    EXPECT_FALSE(p.recorder.active());
    EXPECT_EQ(s->count(), 0u);
}

// The numbers the box shows, maximum, minimum, constant and variable, as drawn.
std::vector<QString> boxNumbers(const TAxisSignalBox& box)
{
    std::vector<QString> out;
    for (const auto& line : box.Lines())
        out.push_back(line.sorted.sign + line.sorted.number);
    return out;
}

TSignalStats numbersOf(const TAxisSignalBox& box)
{
    box.UpdateNumbers();
    return box.Numbers();
}

TEST(RecorderView, SignalBoxCountsTheWholeStreamNotTheWindow)
{
    Panel p;
    TAdcStreamSetup setup = rampSetup();
    for (int i = 0; i < 8; ++i)
        setup.GainA[i] = setup.GainB[i] = 1.0 / 32; // 2 reads 1 V, 6 reads 3 V
    ASSERT_TRUE(p.view.showRecorderFile(stepFile("step.bin", 2, 6), setup, 0, setup.StreamBytes));
    TAxisSignalBox& box = *p.view.axisTool(0)->SignalBox();
    QTRY_VERIFY(p.recorder.source()->overviewSettled());
    // Zoomed into the first half: the series hold only 1 V.
    p.view.navBar()->SetZoomStep(kZoomOneToOne);
    p.view.navBar()->ScrollToStart();
    const ChartSeries* s = p.view.series(0);
    ASSERT_FALSE(s->isEnvelope());
    double lo = 0, hi = 0;
    s->extremes(0, s->count(), lo, hi);
    ASSERT_EQ(hi, 1.0);
    EXPECT_EQ(boxNumbers(box), (std::vector<QString>{"3.000", "1.000", "2.000", "1.000"}));

    // The channel's sensor folds the numbers as it folds the series; a falling one swaps the
    // extremes.
    TSensorData falling;
    falling.Conversion = uint8_t(SensorConversion::Linear);
    falling.MinIn = 0;
    falling.MaxIn = 100;
    falling.MinOut = 5;
    falling.MaxOut = 1; // units = 125 - 25 * volts
    p.model.applySensor(0, falling);
    s->extremes(0, s->count(), lo, hi);
    ASSERT_NEAR(hi, 100, 1e-9);
    const TSignalStats folded = numbersOf(box);
    EXPECT_NEAR(folded.NumberMax, 100, 1e-9);
    EXPECT_NEAR(folded.NumberMin, 50, 1e-9);
    EXPECT_NEAR(folded.NumberDC, 75, 1e-9);
    EXPECT_NEAR(folded.NumberAC, 25, 1e-9);

    // No stream any more: the box reads the (now empty) series again.
    p.view.clear();
    EXPECT_EQ(numbersOf(box), TSignalStats{});
}

TEST(RecorderView, SignalBoxFollowsAGrowingLiveStream)
{
    Panel p;
    auto owned = std::make_unique<GrowingSource>(stepFile("live-step.bin", 2, 6));
    GrowingSource& source = *owned;
    source.grow(kTotal / 4);
    p.recorder.showSource(std::move(owned));
    TAxisSignalBox& box = *p.view.axisTool(0)->SignalBox();
    EXPECT_EQ(numbersOf(box), (TSignalStats{2, 2, 2, 0}));
    source.grow(kTotal);
    p.recorder.liveChanged();
    const TSignalStats grown = numbersOf(box);
    EXPECT_EQ(grown.NumberMax, 6);
    EXPECT_EQ(grown.NumberMin, 2);
    // The overview may lag the stream by less than one bucket of the second half.
    EXPECT_GT(grown.NumberDC, 3.99);
    EXPECT_LE(grown.NumberDC, 4.0);
    EXPECT_GT(grown.NumberAC, 1.99);
}

} // namespace
} // namespace rizud
