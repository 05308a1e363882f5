// The knob widget: selection by value, index, mouse, keys and wheel within the enabled range,
// its announcements, and its labels.

#include "controls/knob.h"
#include "qt_test_app.h"

#include <QLocale>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace rizud {
namespace {

// Returns a knob that is never shown, with its step set before the two ends of its series. The
// tests read the series straight after this, so the setters alone must build it.
std::unique_ptr<TKnob> makeKnob(double down, double up, TSeriesStep step)
{
    auto knob = std::make_unique<TKnob>();
    knob->SetSeriesStep(step);
    knob->SetSeriesValueDown(down);
    knob->SetSeriesValueUp(up);
    return knob;
}

// Keeps only the values of the series, in series order, so a whole series can be compared with one
// EXPECT_EQ.
std::vector<double> valuesOf(const TKnob& knob)
{
    std::vector<double> out;
    for (const auto& e : knob.SeriesValues())
        out.push_back(e.value);
    return out;
}

// Uses the knob's own geometry: at angle a a point lies at centre.x - sin(a)*r, centre.y +
// cos(a)*r, so angle 0 points straight down in widget coordinates. r is 4 pixels past half the
// background circle's diameter, so the click lands just outside the dial, beside the entry's tick.
QPoint pointOfEntry(const TKnob& knob, int index)
{
    const double a = knob.SeriesValues()[index].angle;
    const double r = knob.BgBCDiameter() / 2.0 + 4;
    return QPoint(static_cast<int>(std::lround(knob.BgKnobCenterX() - std::sin(a) * r)),
                  static_cast<int>(std::lround(knob.BgKnobCenterY() + std::cos(a) * r)));
}

// Sends a vertical wheel event with no buttons or modifiers at widget point (45, 35). A delta of
// 120 is one notch, so 60 is half a notch.
void wheel(TKnob& knob, int delta)
{
    QWheelEvent event(QPointF(45, 35), QPointF(45, 35), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&knob, &event);
}

// A 120x80 column shared with six other widgets squeezes every child. The knob must still get at
// least its size hint. activate() applies the layout now rather than on a later event-loop turn.
TEST(Knob, KeepsItsSizeInACrowdedLayout)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* knob = new TKnob;
    layout->addWidget(knob);
    for (int i = 0; i < 6; ++i)
        layout->addWidget(new QWidget);
    column.resize(120, 80);
    column.show();
    layout->activate();
    EXPECT_GE(knob->height(), knob->sizeHint().height());
    EXPECT_GE(knob->width(), knob->sizeHint().width());
}

TEST(Knob, BuildsItsSeriesWithoutBeingPainted)
{
    // The expected list has 19 entries, so index 18 used by the click cases is the last one.
    auto knob = makeKnob(1, 1000, ssBase1p5);
    const std::vector<double> expected = {1,  1.5, 2,   3,   5,   7,   10,  15,  20,  30,
                                          50, 70,  100, 150, 200, 300, 500, 700, 1000};
    EXPECT_EQ(valuesOf(*knob), expected);
    // Nothing chosen yet: the last entry.
    EXPECT_EQ(knob->SeriesValue(), 1000);

    // The down end is larger than the up end. The values still run from the down end to the up
    // end.
    auto falling = makeKnob(200000, 1000, ssBase2);
    const auto values = valuesOf(*falling);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 200000);
    EXPECT_EQ(values.back(), 1000);
    // The first tick of a falling series carries its highest value.
    EXPECT_LT(falling->SeriesValues().front().angle, falling->SeriesValues().back().angle);
}

// Nearness is linear and a tie goes up. 4 is 1 from both 3 and 5 and lands on 5. 3.9 is 0.9 from 3
// and 1.1 from 5, so it lands on 3. Values outside the series clamp to its ends: 0.2 gives 1 and
// 5000 gives 1000.
TEST(Knob, ValueBetweenEntriesSnapsToTheNearer)
{
    auto knob = makeKnob(1, 1000, ssBase1p5);
    struct Case {
        double set, expected;
    };
    for (const Case c :
         {Case{4, 5}, Case{3.9, 3}, Case{160, 150}, Case{0.2, 1}, Case{5000, 1000}, Case{70, 70}}) {
        knob->SetSeriesValue(c.set);
        EXPECT_EQ(knob->SeriesValue(), c.expected) << c.set;
        EXPECT_EQ(knob->SeriesValues()[knob->SeriesIndex()].value, c.expected);
    }
    // Zero is not clamped like 0.2: it leaves no entry chosen.
    knob->SetSeriesValue(0);
    EXPECT_EQ(knob->SeriesIndex(), -1);
}

// The enabled range 10..500 lies inside a 1..1000 series, so entries exist past both stops and
// input must refuse them.
TEST(Knob, EnabledMinimumStopsMouseKeysAndWheel)
{
    auto knob = makeKnob(1, 1000, ssBase1p5);
    knob->SetSeriesEnableMin(10);
    knob->SetSeriesEnableMax(500);
    knob->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(knob.get()));
    knob->SetSeriesValueNow(100);

    struct Case {
        const char* name;
        std::function<void()> act;
        double expected;
    };
    // The cases run in order, each starting where the last left off. Page Down from 500 lands on
    // the next entry down, 300. Thirty notches down stop at 10. One notch goes 10 to 15, and two
    // half notches together go 15 to 20. Clicking the disabled tick of value 1 selects the enabled
    // minimum 10, and clicking the tick of 1000 selects 500.
    const std::vector<Case> cases = {
        {"Home", [&] { QTest::keyClick(knob.get(), Qt::Key_Home); }, 10},
        {"Left past the first", [&] { QTest::keyClick(knob.get(), Qt::Key_Left); }, 10},
        {"End", [&] { QTest::keyClick(knob.get(), Qt::Key_End); }, 500},
        {"Up past the last", [&] { QTest::keyClick(knob.get(), Qt::Key_Up); }, 500},
        {"Page Down", [&] { QTest::keyClick(knob.get(), Qt::Key_PageDown); }, 300},
        {"wheel far down", [&] { wheel(*knob, -120 * 30); }, 10},
        {"wheel one step up", [&] { wheel(*knob, 120); }, 15},
        {"wheel half steps add up", [&] { wheel(*knob, 60), wheel(*knob, 60); }, 20},
        {"click on the first tick",
         [&] { QTest::mouseClick(knob.get(), Qt::LeftButton, {}, pointOfEntry(*knob, 0)); }, 10},
        {"click on the last tick",
         [&] { QTest::mouseClick(knob.get(), Qt::LeftButton, {}, pointOfEntry(*knob, 18)); }, 500},
        {"click on an enabled tick",
         [&] { QTest::mouseClick(knob.get(), Qt::LeftButton, {}, pointOfEntry(*knob, 9)); }, 30},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(knob->SeriesValue(), c.expected) << c.name;
    }
}

TEST(Knob, AnnouncesChangesOnceWhetherShownOrNot)
{
    auto knob = makeKnob(1, 1000, ssBase1p5);
    QSignalSpy spy(knob.get(), &TKnob::valueChanged);
    // The first series' announcement is queued, so nothing arrives until the event loop runs.
    QCoreApplication::processEvents(); // the first series announces its value
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toDouble(), 1000);

    // A hidden knob: a value set by code is announced on the next turn of the event loop.
    knob->SetSeriesValue(20);
    // 21 also snaps to 20, so the two queued sets give one announcement, of 20.
    knob->SetSeriesValue(21);
    EXPECT_EQ(spy.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toDouble(), 20);

    // The Now setter announces synchronously and leaves nothing queued for the next loop turn.
    knob->SetSeriesValueNow(300);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toDouble(), 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);

    // Input announces at once; an unchanged index announces nothing.
    knob->SelectIndex(knob->SeriesIndex() + 1);
    // One index up from 300 is 500.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toDouble(), 500);
    knob->SelectIndex(knob->SeriesIndex());
    EXPECT_EQ(spy.count(), 0);

    // A rebuilt series keeps the nearest value and lets its handler choose another one.
    knob->setOnSeriesChange([](TKnob&, double& value) { value = value / 2; });
    // Lowering the top end rebuilds the series. The handler receives the kept value by reference
    // and halves it, and the knob ends on the halved value, 200. Like code-set values, it is
    // announced only on the next loop turn.
    knob->SetSeriesValueUp(400);
    EXPECT_EQ(knob->SeriesValue(), 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toDouble(), 200);
}

TEST(Knob, LabelsUseTheLocaleAndDoNotCollide)
{
    struct Case {
        QLocale locale;
        const char* first;
        const char* last;
    };
    // A default-constructed QLocale is a copy of the current default. Restoring it at the end
    // keeps the Russian default from leaking into later tests.
    const QLocale saved;
    for (const auto& c : {Case{QLocale(QLocale::Russian, QLocale::Russia), "50м", "1,5К"},
                          Case{QLocale::c(), "50м", "1.5К"}}) {
        QLocale::setDefault(c.locale);
        auto knob = makeKnob(0.05, 1500, ssBase1p5);
        const auto& series = knob->SeriesValues();
        ASSERT_FALSE(series.empty());
        EXPECT_EQ(series.front().caption, c.first);
        EXPECT_EQ(series.back().caption, c.last);
        knob->SetSeriesValueNow(0.05);
        EXPECT_EQ(knob->Hint(), std::string("Set ±") + c.first);
    }
    QLocale::setDefault(saved);

    // Whatever density was chosen, the labelled boxes around the dial do not overlap.
    auto knob = makeKnob(1, 1000, ssBase1p5);
    // Each label box starts at labelX/labelY. Its width is the caption's advance and its height is
    // cap height plus descent. Each box is compared only with the previous labelled one, which
    // assumes labels follow series order round the dial. The first comparison is against a null
    // QRect, which intersects nothing.
    const QFontMetrics fm(knob->LabelsFont());
    QRect previous;
    int labelled = 0;
    for (const auto& e : knob->SeriesValues()) {
        if (!e.labelled)
            continue;
        const QRect box(e.labelX, e.labelY, fm.horizontalAdvance(QString::fromStdString(e.caption)),
                        fm.capHeight() + fm.descent());
        EXPECT_FALSE(box.intersects(previous)) << e.caption;
        previous = box;
        ++labelled;
    }
    EXPECT_GE(labelled, 2);
    EXPECT_TRUE(knob->SeriesValues().front().labelled);
}

TEST(Knob, DisabledEntriesAreDrawnGrey)
{
    auto knob = makeKnob(1, 1000, ssBase1p5);
    // Entries 0..11 (values 1..70) fall below the enabled minimum 100 and are disabled. Entries
    // 12..18 stay enabled. Black minor ticks keep the enabled ticks from matching the grey.
    knob->SetSeriesEnableMin(100);
    knob->SetTicksMinorColor(rgbColor(0, 0, 0));
    const QImage image = knob->grab().toImage();
    const auto countColour = [&](QRgb wanted, int fromIndex, int toIndex) {
        int found = 0;
        for (int i = fromIndex; i <= toIndex; ++i) {
            const double a = knob->SeriesValues()[i].angle;
            // Samples 1.5 pixels into the tick ring, which lies TicksSpace beyond the dial's edge.
            const double r = knob->BgBCDiameter() / 2.0 + knob->TicksSpace() + 1.5;
            const int x = static_cast<int>(knob->BgKnobCenterX() - std::sin(a) * r);
            const int y = static_cast<int>(knob->BgKnobCenterY() + std::cos(a) * r);
            // Searches a 3x3 patch. Setting dx and dy to 2 ends both loops at the first match, so
            // each entry counts at most once.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (image.pixel(x + dx, y + dy) == wanted) {
                        ++found;
                        dx = dy = 2;
                    }
        }
        return found;
    };
    const QRgb grey = qRgb(0xA0, 0xA0, 0xA4); // TicksDisableColor 10789024 as RGB
    // At least 10 of the 12 disabled entries must hit grey, allowing a little for ticks the
    // sampling misses.
    EXPECT_GE(countColour(grey, 0, 11), 10);
    EXPECT_EQ(countColour(grey, 12, 18), 0);
}

// A window that shows the hints of its controls, as the main window's hint pane does.
class HintPane : public QWidget {
public:
    // The last status tip that reached this window.
    QString tip;

protected:
    // Status-tip events from child widgets propagate up to this window. The tip is stored and the
    // event consumed, and every other event goes to QWidget.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::StatusTip)
            return QWidget::event(e);
        tip = static_cast<QStatusTipEvent*>(e)->tip();
        return true;
    }
};

TEST(Knob, HintFollowsTheValueWhileThePointerRestsOnIt)
{
    HintPane pane;
    auto* knob = new TKnob(&pane);
    knob->SetSeriesStep(ssBase2);
    knob->SetSeriesValueDown(1);
    knob->SetSeriesValueUp(1000);
    knob->SetSeriesDimension("V");
    knob->SetHintMain("Range %s");
    knob->SetSeriesValueNow(20);
    pane.resize(200, 150);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QTest::mouseMove(knob, QPoint(45, 35));
    knob->setAttribute(Qt::WA_UnderMouse); // the offscreen platform has no pointer to enter
    const QString at20 = QString::fromStdString(knob->Hint());
    EXPECT_TRUE(at20.contains(QStringLiteral("20"))) << at20.toStdString();

    // A key, a click or the program's own change: the hint shown is the new value's.
    QTest::keyClick(knob, Qt::Key_Up);
    // In this ssBase2 series the entry above 20 is 50.
    EXPECT_DOUBLE_EQ(knob->SeriesValue(), 50);
    // The tooltip mirrors the hint.
    EXPECT_EQ(knob->toolTip(), QString::fromStdString(knob->Hint()));
    EXPECT_TRUE(pane.tip.contains(QStringLiteral("50"))) << pane.tip.toStdString();
    // A change made by the program while the pointer rests on the knob also refreshes the pane's
    // tip.
    knob->SetSeriesValueNow(5);
    EXPECT_DOUBLE_EQ(knob->SeriesValue(), 5);
    EXPECT_EQ(pane.tip, QString::fromStdString(knob->Hint()));

    // Away from the knob its changes leave the pane alone.
    knob->setAttribute(Qt::WA_UnderMouse, false);
    pane.tip.clear();
    knob->SetSeriesValueNow(100);
    // Off the knob no status tip is sent, yet the tooltip still follows the value.
    EXPECT_TRUE(pane.tip.isEmpty());
    EXPECT_EQ(knob->toolTip(), QString::fromStdString(knob->Hint()));
}

} // namespace
} // namespace rizud
