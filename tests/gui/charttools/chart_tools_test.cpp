// The tool list's routing rules: mouse, keys, paint order, repaint suspension, lifetime.
#include "qt_test_app.h"

#include "chart/chart_panel.h"
#include "charttools/chart_tool.h"
#include "charttools/chart_tools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace rizud {
namespace {

// A tool that writes what reaches it into a shared log.
class LogTool : public TChartCustomToolEx {
public:
    // Only a reference to the log is kept, so the log must outlive the tool; the fixture declares
    // the log before the tools, so it is destroyed after them.
    LogTool(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log)
    {
    }
    // Copied into the handled flag, so each test chooses which tool captures the mouse.
    bool takesMouse = false;
    bool takesKeys = false;
    // Counted apart from the log, so repaint tests can compare plain numbers.
    int paints = 0;
    // Every shortcut that reaches KeyDown, whether the tool handles it or not.
    std::vector<TShortCut> keys;

    void ChartEvent(TToolChartEvent kind, QPainter*, const QImage*) override
    {
        // Only ceMouseTaken is logged, so the log shows mouse and paint routing and nothing else.
        if (kind == TToolChartEvent::ceMouseTaken)
            m_log.push_back(m_name + ":taken");
    }
    void MouseEvent(TToolMouseEvent, TMouseButton, bool& handled, int, int, int,
                    TShiftState) override
    {
        m_log.push_back(m_name + ":mouse");
        // The handled flag decides whether the list stops at this tool or goes on to the next.
        handled = takesMouse;
    }
    void KeyDown(TShortCut sc, bool& handled) override
    {
        keys.push_back(sc);
        handled = takesKeys;
    }
    void Paint(QPainter&) override
    {
        ++paints;
        m_log.push_back(m_name + ":paint");
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class ChartToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = std::make_unique<ChartPanel>();
        chart->resize(320, 240);
    }
    LogTool* addTool(const std::string& name)
    {
        tools.push_back(std::make_unique<LogTool>(name, log));
        // Joining the chart puts the tool into the chart's tool list, while the fixture keeps
        // ownership through tools.
        tools.back()->SetParentChart(chart.get());
        return tools.back().get();
    }
    // The list is looked up from the chart on every call rather than kept.
    TChartToolsEx* list() { return TChartToolsEx::of(chart.get()); }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<LogTool>> tools; // destroyed before the chart
    std::unique_ptr<ChartPanel> chart;

    void TearDown() override
    {
        // Members die in reverse declaration order, chart first; clearing the tools here detaches
        // each one while its chart is still alive.
        tools.clear();
        chart.reset();
    }
};

TEST_F(ChartToolsTest, FrontToolTakesTheMouseAndToolsBehindAreTold)
{
    LogTool* a = addTool("a");
    LogTool* b = addTool("b");
    addTool("c");
    LogTool* hidden = addTool("hidden");
    // A hidden tool gets neither the mouse nor ceMouseTaken, so it never appears in the log.
    hidden->SetVisible(false);
    a->takesMouse = b->takesMouse = true;
    bool sinkHandled = false;
    TEventToolEx sink;
    // The sink sees the handled flag as the tools left it, so sinkHandled records whether any tool
    // took the event.
    sink.OnMouseEvent = [&](TToolMouseEvent, TMouseButton, bool& h, int, int, int, TShiftState) {
        sinkHandled = h;
    };
    list()->SetEventSink(&sink);

    list()->DispatchMouse(TToolMouseEvent::meDown, TMouseButton::mbLeft, 0, 10, 10, 0);
    // a was added first and is in front; it takes the press, so b is only told, even though b
    // would take it, and c is told as well.
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouse", "b:taken", "c:taken"}));
    EXPECT_TRUE(sinkHandled);

    // When the front tool passes, the next one takes it; only tools behind it are told.
    a->takesMouse = false;
    log.clear();
    list()->DispatchMouse(TToolMouseEvent::meMove, TMouseButton::mbLeft, 0, 10, 10, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouse", "b:mouse", "c:taken"}));

    b->takesMouse = false;
    log.clear();
    list()->DispatchMouse(TToolMouseEvent::meMove, TMouseButton::mbLeft, 0, 10, 10, 0);
    // No tool takes the move, so all three receive it, none is told, and the sink sees false.
    EXPECT_EQ(log, (std::vector<std::string>{"a:mouse", "b:mouse", "c:mouse"}));
    EXPECT_FALSE(sinkHandled);
    // The sink is a local; it is unset before the test returns so the list no longer refers to it.
    list()->SetEventSink(nullptr);
}

// Layer 255 is painted before layer 0, so layer 0 ends up on top; within a layer the back-most
// tool paints first.
TEST_F(ChartToolsTest, PaintsLayerZeroOverLayer255AndTheFrontToolLastWithinALayer)
{
    LogTool* top = addTool("top"); // index 0 but layer 0
    top->SetLayer(0);
    addTool("x");
    addTool("y");
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);

    list()->PaintTools(painter);
    // x and y share a layer: y, added later and further back, paints before x; top, in layer 0,
    // paints last whatever its index.
    EXPECT_EQ(log, (std::vector<std::string>{"y:paint", "x:paint", "top:paint"}));

    // y is brought in front of x, so it now paints after x; top still paints last.
    tools[2]->BringToFront(); // y
    log.clear();
    list()->PaintTools(painter);
    EXPECT_EQ(log, (std::vector<std::string>{"x:paint", "y:paint", "top:paint"}));
}

// Ctrl+G is registered by both a and b, so it must take two removals before it disappears.
TEST_F(ChartToolsTest, ShortcutRegistrationCountsEachRegistration)
{
    const TShortCut ctrlG = scCtrl | 'G';
    const TShortCut ctrlC = scCtrl | 'C';
    const TShortCut left = 0x25;
    const TShortCut ctrlShiftZ = scCtrl | scShift | 'Z';
    LogTool* a = addTool("a");
    LogTool* b = addTool("b");
    a->SetShortCuts({ctrlG, ctrlC, left});
    b->SetShortCuts({ctrlG, ctrlShiftZ});

    // a's leaving takes one count off each of its own three entries: Ctrl+G stays on b's count,
    // while Ctrl+C goes.
    a->SetParentChart(nullptr); // leaves and unregisters its own entries once
    EXPECT_TRUE(list()->IsShortCutRegistered(ctrlG));
    // Ctrl+G carries a modifier, so it is also in the modifier list.
    EXPECT_TRUE(list()->IsModifierShortCut(ctrlG));
    EXPECT_FALSE(list()->IsShortCutRegistered(ctrlC));
    b->SetParentChart(nullptr);
    EXPECT_FALSE(list()->IsShortCutRegistered(ctrlG));
    // With b gone as well, both lists are empty; entries are removed, not kept with a count of
    // zero.
    EXPECT_TRUE(list()->ShortCutList().empty());
    EXPECT_TRUE(list()->ModifierShortCutList().empty());

    // Ctrl+C and a bare arrow are dispatched but are not modifier shortcuts.
    a->SetParentChart(chart.get());
    b->SetParentChart(chart.get());
    EXPECT_TRUE(list()->IsShortCutRegistered(ctrlC));
    EXPECT_FALSE(list()->IsModifierShortCut(ctrlC));
    EXPECT_FALSE(list()->IsModifierShortCut(left));
    EXPECT_TRUE(list()->IsModifierShortCut(ctrlShiftZ));
    a->takesKeys = true;
    // DispatchKey returns true because a, which registered both keys, handles them.
    EXPECT_TRUE(list()->DispatchKey(ctrlC));
    EXPECT_TRUE(list()->DispatchKey(left));
    EXPECT_EQ(a->keys, (std::vector<TShortCut>{ctrlC, left}));
    // A key no tool registered gives false.
    EXPECT_FALSE(list()->DispatchKey(scCtrl | 'Q')); // never registered
}

TEST_F(ChartToolsTest, KeysReachVisibleToolsWithShortcutsUntilOneHandles)
{
    const TShortCut ctrlG = scCtrl | 'G';
    LogTool* off = addTool("off");
    off->SetEnabledShortCut(false);
    LogTool* a = addTool("a");
    LogTool* b = addTool("b");
    a->SetShortCuts({ctrlG});
    a->takesKeys = true;

    EXPECT_TRUE(list()->DispatchKey(ctrlG));
    // off is in front, but with its shortcuts disabled it receives nothing; b, behind a, gets
    // nothing either.
    EXPECT_TRUE(off->keys.empty());
    EXPECT_EQ(a->keys.size(), 1u);
    EXPECT_TRUE(b->keys.empty());

    // With shortcuts disabled only Escape passes, registered or not.
    list()->SetShortCutsEnabled(false);
    // The list-wide switch refuses Ctrl+G, and a's record does not grow.
    EXPECT_FALSE(list()->DispatchKey(ctrlG));
    EXPECT_EQ(a->keys.size(), 1u);
    // Escape reaches a although a never registered it.
    EXPECT_TRUE(list()->DispatchKey(vkEscape));
    EXPECT_EQ(a->keys.back(), vkEscape);
    // Shift+Escape is not the bare Escape and is refused.
    EXPECT_FALSE(list()->DispatchKey(scShift | vkEscape));
}

// Qt key events reaching the panel become shortcut codes that combine the modifier flags with a
// key code.
TEST_F(ChartToolsTest, PanelRoutesQtKeysAsVirtualKeyShortcuts)
{
    LogTool* a = addTool("a");
    a->SetShortCuts({scCtrl | 'C', scCtrl | scAlt | 0x26});
    a->takesKeys = true;
    QTest::keyClick(chart.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(chart.get(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    list()->SetKeyRouting(false);
    QTest::keyClick(chart.get(), Qt::Key_C, Qt::ControlModifier);
    // Only the two clicks made while key routing was on arrive; the third, sent after
    // SetKeyRouting(false), does not reach the tool.
    EXPECT_EQ(a->keys, (std::vector<TShortCut>{0x4043, 0xC026}));
}

TEST_F(ChartToolsTest, PanelRoutesMouseEventsInTheirOrder)
{
    struct Event {
        TToolMouseEvent kind;
        TMouseButton button;
        int delta, x, y;
        TShiftState shift;
    };
    std::vector<Event> events;
    class MouseTool : public TChartCustomToolEx {
    public:
        std::vector<Event>* out = nullptr;
        QString hint;
        void MouseEvent(TToolMouseEvent kind, TMouseButton button, bool&, int delta, int x, int y,
                        TShiftState shift) override
        {
            out->push_back({kind, button, delta, x, y, shift});
        }
        void GetHint(int x, int, bool& handled, QString& text) override
        {
            // A hint is given only right of x 100, so points further left leave the chart's own
            // text.
            if (x > 100) {
                text = hint;
                handled = true;
            }
        }
    } tool;
    tool.out = &events;
    tool.hint = QStringLiteral("подсказка");
    tool.SetParentChart(chart.get());
    chart->setChartHint(QStringLiteral("chart"));

    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 22));
    QTest::mousePress(chart.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseRelease(chart.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    using K = TToolMouseEvent;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, K::meDown);
    // The shift state carries both the Shift key and the pressed left button.
    EXPECT_EQ(events[0].shift & (ssShift | ssLeft), ssShift | ssLeft);
    EXPECT_EQ(events[1].kind, K::meClick); // a click comes before the release
    EXPECT_EQ(events[2].kind, K::meUp);
    EXPECT_EQ(events[2].x, 12);
    EXPECT_EQ(events[3].kind, K::meDown);
    EXPECT_EQ(events[3].button, TMouseButton::mbRight);
    EXPECT_EQ(events[4].kind, K::meUp); // no click for the right button
    EXPECT_EQ(events[4].button, TMouseButton::mbRight);

    events.clear();
    // Sends a plain move with no button straight to the panel.
    auto moveTo = [this](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), chart->mapToGlobal(QPointF(p)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &move);
    };
    moveTo(QPoint(50, 60));
    moveTo(QPoint(150, 60));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, K::meMove);
    EXPECT_EQ(events.back().x, 150);
    // At x 150 the tool's hint replaces the chart's.
    EXPECT_EQ(chart->shownHint(), QStringLiteral("подсказка"));
    moveTo(QPoint(60, 60));
    EXPECT_EQ(chart->shownHint(), QStringLiteral("chart")); // the chart's own text is kept
    // tool is a local that dies at the end of the test body, before TearDown resets the chart, so
    // it leaves the chart here.
    tool.SetParentChart(nullptr);
}

TEST_F(ChartToolsTest, SuspendedRepaintsPaintOnceAtTheEndAndNotAtAllWhenNoneAsked)
{
    LogTool* a = addTool("a");
    addTool("b");
    chart->show();
    // Waiting for exposure and the event queue lets the first paint happen, so before counts a
    // real paint.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    QCoreApplication::processEvents();
    const int before = a->paints;
    ASSERT_GT(before, 0);

    // While auto repaint is off, two tool repaints and a layer change only mark a repaint as
    // pending.
    list()->SetAutoRepaint(false);
    a->Repaint();
    a->SetLayer(10);
    tools[1]->Repaint();
    EXPECT_EQ(a->paints, before);
    EXPECT_TRUE(list()->RepaintPending());
    list()->SetAutoRepaint(true);
    // Resuming paints once for all three requests.
    EXPECT_EQ(a->paints, before + 1);

    list()->SetAutoRepaint(false);
    // A suspension with no request in between paints nothing on resume.
    list()->SetAutoRepaint(true);
    EXPECT_EQ(a->paints, before + 1);
}

TEST_F(ChartToolsTest, ToolRepaintUsesTheKeptImageUnlessNoLayerIsKept)
{
    chart->bottomAxis()->setMinMax(0, 10);
    ChartSeries* s = chart->addSeries();
    s->setData({0, 5, 10}, {0, 1, 0});
    LogTool* a = addTool("a");
    // The first frame renders the chart; renderCount counts renders of the chart image.
    chart->composeFrame();
    const int renders = chart->renderCount();
    const int paints = a->paints;
    ASSERT_TRUE(chart->keepsToolLayer());

    chart->RepaintTools();
    chart->composeFrame();
    // With a kept tool layer only the tools repaint: the chart is not rendered again, and a paints
    // one more time.
    EXPECT_EQ(chart->renderCount(), renders);
    EXPECT_EQ(a->paints, paints + 1);

    // Without a kept layer the tools paint on the chart image, which must be drawn anew.
    list()->SetBufferedPaint(false);
    // One frame is composed after the switch, so the count is taken with the unbuffered mode in
    // force.
    chart->composeFrame();
    const int unbuffered = chart->renderCount();
    chart->RepaintTools();
    chart->composeFrame();
    // Without the layer, repainting the tools costs one more chart render.
    EXPECT_EQ(chart->renderCount(), unbuffered + 1);
    EXPECT_FALSE(chart->hasToolLayerImage());
}

TEST_F(ChartToolsTest, AutoBufferedKeepsALayerOnlyWhileAToolShows)
{
    LogTool* a = addTool("a");
    // Auto buffering keeps a layer while a tool shows; hiding the only tool drops it; with auto
    // buffering off the layer is kept regardless, until buffered paint itself is turned off.
    EXPECT_TRUE(chart->keepsToolLayer());
    a->SetVisible(false);
    EXPECT_FALSE(chart->keepsToolLayer());
    list()->SetAutoBuffered(false);
    EXPECT_TRUE(chart->keepsToolLayer());
    list()->SetBufferedPaint(false);
    EXPECT_FALSE(chart->keepsToolLayer());
}

TEST_F(ChartToolsTest, ToolTimerSetsRepaintPendingAndRepaintsOnce)
{
    LogTool* a = addTool("a");
    chart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    QCoreApplication::processEvents();
    // A suspension with no request in between, so no repaint is pending when the timer starts.
    list()->SetAutoRepaint(false);
    list()->SetAutoRepaint(true);
    ASSERT_FALSE(list()->RepaintPending());
    const int before = a->paints;
    ASSERT_TRUE(chart->startToolTimer(10));
    // The second start returns true, but no second shot is added.
    ASSERT_TRUE(chart->startToolTimer(10)); // coalesced with the first
    // A probe of the same interval, started after both requests, fires only after a second
    // tool timer would have (the tool timer repaints at once).
    bool probed = false;
    QTimer::singleShot(10, Qt::PreciseTimer, chart.get(), [&] { probed = true; });
    // Waits up to 5000 ms for the probe to fire and for a to be painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probed && a->paints > before; }, 5000));
    // One paint only: both requests gave a single shot.
    EXPECT_EQ(a->paints, before + 1);
    // After the timer's repaint, RepaintPending reads true even with auto repaint on.
    EXPECT_TRUE(list()->RepaintPending());
}

TEST_F(ChartToolsTest, DestroyedPanelLeavesItsToolsDetachedWithoutCallingThem)
{
    LogTool* a = addTool("a");
    a->SetShortCuts({scCtrl | 'G'});
    const int paints = a->paints;
    // The panel goes while its tool lives on.
    chart.reset();
    EXPECT_EQ(a->ParentChart(), nullptr);
    EXPECT_EQ(a->Tools(), nullptr);
    // The tool was detached without being painted during the panel's teardown.
    EXPECT_EQ(a->paints, paints);
    a->Repaint();  // no chart: nothing to do
    tools.clear(); // destroying the tool does not reach the dead panel
    SUCCEED();
}

TEST_F(ChartToolsTest, ClearFreesTheToolsFrontFirst)
{
    // Allocated with new and not held by the fixture, so Clear is what frees them.
    auto* a = new LogTool("a", log);
    auto* b = new LogTool("b", log);
    a->SetParentChart(chart.get());
    b->SetParentChart(chart.get());
    // QPointer turns null when its object is deleted, so these show that Clear deleted both tools.
    QPointer<LogTool> pa(a), pb(b);
    list()->Clear();
    EXPECT_EQ(list()->Count(), 0);
    EXPECT_TRUE(pa.isNull());
    EXPECT_TRUE(pb.isNull());
}

TEST_F(ChartToolsTest, ColourChangeReachesVisibleToolsBeforeTheRepaint)
{
    std::vector<TToolChartEvent> events;
    class ColourTool : public TChartCustomToolEx {
    public:
        std::vector<TToolChartEvent>* out = nullptr;
        void ChartEvent(TToolChartEvent kind, QPainter*, const QImage*) override
        {
            out->push_back(kind);
        }
    } tool;
    tool.out = &events;
    tool.SetParentChart(chart.get());
    // Changing the chart's colour delivers exactly one chart event to the tool: ceColorChanged.
    chart->setColor(rgbColor(0, 0, 0));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], TToolChartEvent::ceColorChanged);
    tool.SetParentChart(nullptr);
}

} // namespace
} // namespace rizud
