// The axis parameter boxes: values and their columns, element switches, the default place,
// the box menu and its Ctrl rule, settings with a damaged option set.
#include "qt_test_app.h"

#include "analysis/block_source.h"
#include "base/ini_file.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/box_menu.h"
#include "charttools/caption_box.h"
#include "charttools/chart_tools.h"
#include "charttools/marker_box.h"
#include "charttools/marker_tool.h"
#include "charttools/signal_box.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <vector>

namespace rizud {

// Failures show the three columns.
void PrintTo(const TSortValue& v, std::ostream* os)
{
    *os << '[' << v.sign.toStdString() << '|' << v.number.toStdString() << '|'
        << v.unit.toStdString() << ']';
}

namespace {

// A 400 x 300 chart with its plot at (20, 20) .. (380, 280) and one axis tool per channel.
struct BoxChart {
    std::unique_ptr<ChartPanel> chart = std::make_unique<ChartPanel>();
    std::vector<std::unique_ptr<TAxisControlToolEx>> tools;

    // Each tool is bound to the chart and gets a new custom axis and a new series, so tool i owns
    // the i-th custom axis and series.
    explicit BoxChart(int count = 1)
    {
        chart->bottomAxis()->setVisible(false);
        chart->setPlotMargins(QMargins(20, 20, 20, 20));
        chart->resize(400, 300);
        for (int i = 0; i < count; ++i) {
            auto tool = std::make_unique<TAxisControlToolEx>();
            tool->SetParentChart(chart.get());
            tool->BindAxis(chart->addCustomAxis());
            tool->SetSeries(chart->addSeries());
            tools.push_back(std::move(tool));
        }
    }
    // Clears the tools before the chart they point at is released.
    ~BoxChart()
    {
        tools.clear();
        chart.reset();
    }
    TAxisControlToolEx& operator[](int i) { return *tools[size_t(i)]; }
    // Runs one paint pass; boxes that have no place yet get their default place here.
    void paint()
    {
        chart->RepaintTools();
        chart->composeFrame();
    }
};

// Collects each line's sign, number and unit triple in line order, so a whole box can be compared
// with one vector.
std::vector<TSortValue> sortedLines(const TAxisValueBox& box)
{
    std::vector<TSortValue> out;
    for (const auto& line : box.Lines())
        out.push_back(line.sorted);
    return out;
}

TEST(AxisSignalBox, ValuesInSignNumberAndUnitColumns)
{
    struct Case {
        const char* name;
        std::vector<double> y;
        std::vector<TSortValue> want; // maximum, minimum, constant, variable
    };
    const TSortValue zero{"", "0", "В"};
    // Lines are maximum, minimum, constant and variable. For -3.2 and 0.8 the constant is their
    // mean, -1.2, and the variable 2.0 is each point's distance from that mean; with no points,
    // every line shows zero.
    const Case cases[] = {
        {"2.5 V DC",
         {2.5, 2.5, 2.5, 2.5},
         {{"", "2.500", "В"}, {"", "2.500", "В"}, {"", "2.500", "В"}, zero}},
        {"no points", {}, {zero, zero, zero, zero}},
        {"negative minimum",
         {-3.2, 0.8},
         {{"", "0.800", "В"}, {"-", "3.200", "В"}, {"-", "1.200", "В"}, {"", "2.000", "В"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxChart chart;
        TAxisSignalBox& box = *chart[0].SignalBox();
        box.SetDimension(QStringLiteral("В"));
        std::vector<double> x(c.y.size());
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = double(i);
        chart[0].Series()->setData(x, c.y);
        EXPECT_EQ(sortedLines(box), c.want);
    }
}

TEST(AxisSignalBox, NumberColumnHasTheSameDigitsForEitherSign)
{
    // The minus lives in the sign column: a value and its negative write the same number.
    const struct {
        double value;
        TSortValue want;
    } cases[] = {
        {10, {"", "10.00", "В"}},       {-10, {"-", "10.00", "В"}},
        {9.998, {"", "9.998", "В"}},    {-9.993, {"-", "9.993", "В"}},
        {0.0012, {"", "1.200", "мВ"}},  {-12345, {"-", "12.35", "КВ"}},
        {-9.9996, {"-", "10.00", "В"}}, // rounds up into the next magnitude
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortValueText(c.value, 0, QStringLiteral("В")), c.want) << c.value;
}

TEST(AxisSignalBox, NumbersFollowTheDataAndComeFromTheWholeRecordingWhenGiven)
{
    BoxChart chart;
    TAxisSignalBox& box = *chart[0].SignalBox();
    ChartSeries& series = *chart[0].Series();
    // Without a stats source, the numbers come from the series' own points and are computed again
    // when UpdateNumbers runs after new data.
    series.setData({0, 1}, {1, 3});
    box.UpdateNumbers();
    EXPECT_EQ(box.Numbers().NumberMax, 3);
    series.setData({0, 1}, {-5, 3}); // new data: computed again
    box.UpdateNumbers();
    EXPECT_EQ(box.Numbers().NumberMin, -5);

    // The series shows a window only; the recording behind it is longer.
    MemoryBlockSource source;
    // Eight samples whose last is 100, which the window {-5, 3} never showed, so a maximum of 100
    // proves the whole recording was read; NumberDC 16 is their mean, 128 / 8.
    source.channels = {{1, 2, 3, 4, 5, 6, 7, 100}};
    uint64_t revision = 1;
    int reads = 0;
    // The source is a revision getter and a reader; the reader runs only when the revision differs
    // from the one last read, which the reads counter shows.
    box.SetStatsSource({[&] { return revision; },
                        [&](TSignalStats& out) {
                            ++reads;
                            return CalcSignalStats(source, 0, false, out, 3);
                        }});
    box.UpdateNumbers();
    box.UpdateNumbers();
    EXPECT_EQ(box.Numbers().NumberMax, 100);
    EXPECT_EQ(box.Numbers().NumberDC, 16);
    EXPECT_EQ(reads, 1); // an unchanged recording is not read again
    // With failAfter set and the revision bumped, the new read fails, and the maximum line shows a
    // dash with no unit instead of the old 100.
    source.failAfter = true;
    ++revision;
    box.UpdateNumbers();
    EXPECT_EQ(sortedLines(box)[0], (TSortValue{"", "-", ""})); // unreadable: no number
}

TEST(AxisMarkerBox, DifferenceIsSecondMinusFirst)
{
    BoxChart chart;
    TAxisMarkerBox& box = *chart[0].MarkerBox();
    box.SetDimension(QStringLiteral("В"));
    // Along y = x the markers read 5 and 2, so the difference line shows 2 - 5 = -3 even though
    // marker 2 lies left of marker 1; with marker 2 gone, that line becomes a dash.
    chart[0].Series()->setData({0, 10}, {0, 10}); // a rising edge
    TMarkerToolEx m1, m2;
    m1.SetValue(5);
    m2.SetValue(2); // left of marker 1
    box.SetMarker1(&m1);
    box.SetMarker2(&m2);
    EXPECT_EQ(sortedLines(box), (std::vector<TSortValue>{
                                    {"", "5.000", "В"}, {"", "2.000", "В"}, {"-", "3.000", "В"}}));
    box.SetMarker2(nullptr);
    EXPECT_EQ(sortedLines(box)[2], (TSortValue{"", "-", ""}));
    // With sorting off, each line's text is one string of number and unit; with AutoCalc off, the
    // text comes from SetValueString, where index 4 (marker 1 in the menu's numbering) fills the
    // first line and lines left unset stay empty.
    box.SetSortValue(false);
    EXPECT_EQ(box.Lines()[0].text, QStringLiteral("5.000 В"));
    box.SetAutoCalc(false); // the owner's strings as given
    box.SetValueString(4, QStringLiteral("ручной"));
    EXPECT_EQ(box.Lines()[0].text, QStringLiteral("ручной"));
    EXPECT_EQ(box.Lines()[1].text, QString());
}

TEST(AxisSignalBox, LineCountScalesTheHeightAndTheLastLineStays)
{
    BoxChart chart;
    TAxisSignalBox& box = *chart[0].SignalBox();
    // Every line takes the same height, so two lines are exactly twice one line.
    EXPECT_EQ(box.Height(), 53);
    box.SetOptions(soMaximum);
    EXPECT_EQ(box.LineCount(), 1);
    EXPECT_GE(box.Height(), 10);
    EXPECT_LE(box.Height(), 40);
    const int one = box.Height();
    // boxItemCode(n) numbers the top menu entries, separators included: 0 maximum, 1 minimum, 3
    // variable, 8 caption, 10 vertical, 12 lock position, 14 hide, 18 setup; the second argument
    // tells whether Ctrl is held.
    box.ExecuteBoxItem(boxItemCode(1), false); // minimum on
    EXPECT_EQ(box.Options(), soMaximum | soMinimum);
    EXPECT_EQ(box.Height(), 2 * one);
    box.ExecuteBoxItem(boxItemCode(1), false);
    // The box refuses to switch off its last line, so maximum stays on; the marker box likewise
    // keeps its only line when element 6 is switched off.
    box.ExecuteBoxItem(boxItemCode(0), false); // the last line: refused
    EXPECT_EQ(box.Options(), soMaximum);
    EXPECT_TRUE(box.GetElement(0));

    TAxisMarkerBox& markers = *chart[0].MarkerBox();
    markers.SetOptions(moMarker12);
    markers.SetElement(6, false);
    EXPECT_EQ(markers.Options(), moMarker12);
    EXPECT_EQ(markers.LineCount(), 1);
}

TEST(AxisSignalBox, EmptyOptionSetFromSettingsFallsBackToAll)
{
    BoxChart chart;
    chart[0].Series()->setData({0, 1}, {1, 2});
    IniFile ini;
    // All four option members stored false make an empty set, which reading replaces with the full
    // set; four lines then make FitSize grow the box to between 40 and 160 pixels and wider than
    // its content.
    for (const char* member : {"soMaximum", "soMinimum", "soDC", "soAC"})
        ini.writeBool("Osc.Ch0", std::string("SignalBox.Options.") + member, false);
    TAxisSignalBox& box = *chart[0].SignalBox();
    box.SetOptions(soDC);
    box.ReadSettings(ini, "Osc.Ch0", "SignalBox");
    EXPECT_EQ(box.Options(), soMaximum | soMinimum | soDC | soAC);
    EXPECT_EQ(box.LineCount(), 4);
    chart[0].SetVisibleSignalBox(true);
    chart.paint();
    box.FitSize(false);
    EXPECT_GE(box.Height(), 40);
    EXPECT_LE(box.Height(), 160);
    EXPECT_GT(box.Width(), box.ContentWidth());

    // What is written reads back.
    box.SetOptions(soMinimum | soAC);
    IniFile out;
    box.WriteSettings(out, "S", "SignalBox");
    TAxisSignalBox& other = *chart[0].SignalBox();
    other.SetOptions(soMaximum);
    other.ReadSettings(out, "S", "SignalBox");
    EXPECT_EQ(other.Options(), soMinimum | soAC);
}

TEST(AxisBoxes, FirstPaintPlacesThemBesideTheAxisWithItsColours)
{
    BoxChart chart(2);
    // Tool 0 takes the upper half of the plot on the left and tool 1 the lower half on the right.
    // Boxes sit 7 pixels in from the plot edge, with the signal box ending 7 above the axis
    // middle, the marker box starting 7 below it, and the caption at the axis start.
    chart[0].SetPositionRange(0, 50);
    chart[1].SetPositionRange(50, 100);
    chart[1].SetAxisLayout(alRight);
    chart[0].SetColor(rgbColor(0, 0, 255));
    chart.chart->setColor(rgbColor(250, 250, 240));
    for (int i = 0; i < 2; ++i) {
        chart[i].SetVisibleCaptionBox(true);
        chart[i].SetVisibleSignalBox(true);
        chart[i].SetVisibleMarkerBox(true);
    }
    chart.paint();
    const ChartAxis& a0 = *chart[0].Axis();
    const int middle0 = (a0.startPixel() + a0.endPixel()) / 2;
    const TAxisSignalBox& s0 = *chart[0].SignalBox();
    const QRect plot = chart.chart->plotRect();
    EXPECT_EQ(s0.LeftEx(), plot.left() + 7);
    EXPECT_EQ(s0.TopEx(), middle0 - s0.Height() - 7);
    EXPECT_EQ(chart[0].MarkerBox()->TopEx(), middle0 + 7);
    EXPECT_EQ(chart[0].CaptionBox()->TopEx(), a0.startPixel());
    const TAxisSignalBox& s1 = *chart[1].SignalBox();
    EXPECT_EQ(s1.LeftEx() + s1.Width(), plot.left() + plot.width() - 7);
    EXPECT_EQ(s0.RectColor(), rgbColor(0, 0, 255));
    EXPECT_EQ(s0.BgColor(), rgbColor(250, 250, 240));
    // Signal and marker boxes snap to each other; the caption box to nothing.
    EXPECT_EQ(s0.SnapRect(), chart[0].MarkerBox()->BoxRect());
    EXPECT_TRUE(chart[0].CaptionBox()->SnapRect().isEmpty());

    // Once placed, a box keeps the place it was given.
    chart[0].SignalBox()->SetLeftEx(100);
    chart.paint();
    EXPECT_EQ(s0.LeftEx(), 100);

    // A hidden tool hides its boxes.
    chart[0].SetVisible(false);
    EXPECT_FALSE(s0.Visible());
    chart[0].SetVisible(true);
    EXPECT_TRUE(s0.Visible());
}

// Turning the box to vertical keeps its right edge at 300 plus the old width; the old width
// becomes the height and the new width is 13.
TEST(AxisCaptionBox, TurningKeepsTheRightEdgeRightOfTheCentre)
{
    BoxChart chart;
    TAxisCaptionBox& box = *chart[0].CaptionBox();
    chart[0].SetCaption(QStringLiteral("Датчик"));
    box.SetNumber(QStringLiteral("1"));
    EXPECT_EQ(box.Caption(), QStringLiteral("Датчик"));
    chart[0].SetVisibleCaptionBox(true);
    chart.paint();
    box.SetLeftEx(300);
    const int right = box.LeftEx() + box.Width();
    const int length = box.Width();
    box.ExecuteBoxItem(boxItemCode(10), false);
    EXPECT_EQ(box.Alignment(), caVertical);
    EXPECT_EQ(box.LeftEx() + box.Width(), right);
    EXPECT_EQ(box.Height(), length);
    EXPECT_EQ(box.Width(), 13);
    box.SetVisibleCaption(false); // shorter content: the box may shrink, never below it
    box.FitSize(true);
    EXPECT_GE(box.Height(), box.ContentWidth());
}

TEST(AxisBoxes, CtrlAppliesAMenuCommandToEveryBoxOfTheChart)
{
    BoxChart chart(3);
    TAxisSignalBox& box = *chart[1].SignalBox();
    // Locking the position with Ctrl applies to the caption, signal and marker boxes of all three
    // tools, while item 16,4 without Ctrl anchors only this box to the right edge.
    box.ExecuteBoxItem(boxItemCode(12), true); // lock the position
    for (auto& tool : chart.tools) {
        EXPECT_FALSE(tool->CaptionBox()->EnabledMove());
        EXPECT_FALSE(tool->SignalBox()->EnabledMove());
        EXPECT_FALSE(tool->MarkerBox()->EnabledMove());
    }
    box.ExecuteBoxItem(boxItemCode(16, 4), false); // one box only
    EXPECT_TRUE(box.Anchors() & akRight);
    EXPECT_FALSE(chart[0].SignalBox()->Anchors() & akRight);

    // Item 3 with Ctrl clears the variable line in every signal box and leaves their other three
    // options as they were.
    box.ExecuteBoxItem(boxItemCode(3), true); // the variable component off everywhere
    for (auto& tool : chart.tools)
        EXPECT_EQ(tool->SignalBox()->Options(), soMaximum | soMinimum | soDC);

    for (auto& tool : chart.tools)
        tool->SetVisibleMarkerBox(true);
    chart[0].MarkerBox()->ExecuteBoxItem(boxItemCode(14), true);
    for (auto& tool : chart.tools)
        EXPECT_FALSE(tool->VisibleMarkerBox());

    int setups = 0;
    // The setup item with Ctrl still calls OnBoxSetup just once, for the clicked box.
    box.OnBoxSetup = [&](TCustomAxisPrmBox* b) { setups += b == &box; };
    box.ExecuteBoxItem(boxItemCode(18), true);
    EXPECT_EQ(setups, 1);
}

// One flattened menu entry; separators get the path "-", and the image comes from the action's
// "image" property.
struct MenuRow {
    QString path; // caption, with the parent's caption and " / " for sub-items
    QString hint;
    QString image;
    bool visible;
    bool enabled;
    bool checked;
};

// Walks the menu depth first, placing each submenu's entries right after the entry that opens it,
// which is the order of the table below.
void collect(QMenu* menu, const QString& parent, std::vector<MenuRow>& out)
{
    for (QAction* a : menu->actions()) {
        const QString path = parent.isEmpty() ? a->text() : parent + " / " + a->text();
        out.push_back({a->isSeparator() ? QStringLiteral("-") : path, a->statusTip(),
                       a->property("image").toString(), a->isVisible(), a->isEnabled(),
                       a->isChecked()});
        if (a->menu())
            collect(a->menu(), path, out);
    }
}

TEST(AxisBoxMenu, MatchesTheTableForASignalBox)
{
    BoxChart chart;
    TAxisSignalBox& box = *chart[0].SignalBox();
    box.SetOptions(soMaximum | soDC);
    box.SetEnabledSize(false);
    // OnPopupMenu fires once during Prepare, and the shared menu remembers the box it was prepared
    // for.
    int opened = 0;
    box.OnPopupMenu = [&](TCustomAxisPrmBox*) { ++opened; };
    TBoxPopupMenu& menu = TBoxPopupMenu::instance();
    menu.Prepare(&box);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(menu.box(), &box);

    // The Ctrl hint ends every item that a Ctrl click can apply to all boxes; the two submenu
    // headers and the setup item lack it.
    const QString s =
        ". Применить настройку ко всем элементам - выберете пункт меню удерживая Ctrl";
    // clang-format off
    const std::vector<MenuRow> want = {
        {"М&аксимум сигнала", "Показать / скрыть максимальное значение сигнала" + s, "PM_SHOW_MAX", true, true, true},
        {"М&инимум сигнала", "Показать / скрыть минимальное значение сигнала" + s, "PM_SHOW_MIN", true, true, false},
        {"П&остоянная составляющая", "Показать / скрыть значение постоянной составляющей сигнала" + s, "PM_SHOW_CONST", true, true, true},
        {"П&еременная составляющая", "Показать / скрыть значение переменной составляющей сигнала" + s, "PM_SHOW_VARIA", true, true, false},
        {"Амплитуда под маркером &1", "Показать / скрыть значение амплитуды сигнала под маркером 1" + s, "PM_SHOW_M1", false, true, false},
        {"Амплитуда под маркером &2", "Показать / скрыть значение амплитуды сигнала под маркером 2" + s, "PM_SHOW_M2", false, true, false},
        {"&Разность амплитуд", "Показать / скрыть разность амплитуд сигнала под маркерами" + s, "PM_SHOW_M1M2", false, true, false},
        {"Н&омер", "Показать / скрыть порядковый номер оси" + s, "PM_SHOW_NUMBER", false, true, false},
        {"Н&азвание", "Показать / скрыть текст названия оси" + s, "PM_SHOW_CAPTION", false, true, false},
        {"&Горизонтально", "Установить горизонтальное направление текста" + s, "PM_ALIGNMENT_HR", false, true, false},
        {"Вер&тикально", "Установить вертикальное направление текста" + s, "PM_ALIGNMENT_VR", false, true, false},
        {"-", "", "", true, true, false},
        {"Зафиксировать &положение", "Запретить / разрешить перемещать блок" + s, "PM_LOCK_MOVE", true, true, false},
        {"Зафиксировать ра&змер", "Запретить / разрешить изменять размеры блока" + s, "PM_LOCK_SIZE", true, true, true},
        {"&Скрыть блок", "Скрыть соответствующий блок" + s, "PM_HIDE_BLOCK", true, true, false},
        {"-", "", "", true, true, false},
        {"При&вязать блок", "Выберете параметры привязки блока (сохранение расстояния к выбранному краю рамки при изменении размеров экрана)", "", true, true, false},
        {"При&вязать блок / &Автоматически", "Автоматически определить край раки" + s, "PM_ANCHOR_AUTO", true, true, true},
        {"-", "", "", true, true, false},
        {"При&вязать блок / К &левому краю", "Привязать блок к левому краю рамки" + s, "PM_ANCHOR_LEFT", true, false, true},
        {"При&вязать блок / К &верхнему краю", "Привязать блок к верхнему краю рамки" + s, "PM_ANCHOR_TOP", true, false, true},
        {"При&вязать блок / К &правому краю", "Привязать блок к правому краю рамки" + s, "PM_ANCHOR_RIGHT", true, false, false},
        {"При&вязать блок / К &нижнему краю", "Привязать блок к нижнему краю рамки" + s, "PM_ANCHOR_BOTTOM", true, false, false},
        {"При&клеивать блок", "Выберете параметры приклеивания блока", "", true, true, false},
        {"При&клеивать блок / К границам &экрана", "Приклеивать блок к границам экрана" + s, "PM_SNAP_BOUNDS", true, true, true},
        {"При&клеивать блок / К границам &рамки", "Приклеивать блок к границам рамки" + s, "PM_SNAP_CHRECT", true, true, true},
        {"При&клеивать блок / К смежному &блоку", "Приклеивать блок к смежному блоку (только при перемещении и смене размеров)" + s, "PM_SNAP_RECT", true, true, true},
        {"При&клеивать блок / К связанной &оси", "Приклеивать блок к связанной оси (автоперемещении блока при перемещении оси)" + s, "PM_SNAP_AXIS", true, true, false},
        {"&Настройка блока…", "Открыть окно настройки блока", "PM_AXIS_SETUP", true, true, false},
    };
    // clang-format on
    std::vector<MenuRow> got;
    // Maximum and DC are checked; marker and caption items are hidden for a signal box; lock size
    // is checked after SetEnabledSize(false); and while automatic anchoring is checked, the four
    // edge items are disabled.
    collect(menu.menu(), QString(), got);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].path.toStdString());
        EXPECT_EQ(got[i].path, want[i].path);
        EXPECT_EQ(got[i].hint, want[i].hint);
        EXPECT_EQ(got[i].image, want[i].image);
        EXPECT_EQ(got[i].visible, want[i].visible);
        if (want[i].visible) // Qt reports hidden actions as disabled
            EXPECT_EQ(got[i].enabled, want[i].enabled);
        EXPECT_EQ(got[i].checked, want[i].checked);
    }

    // The caption box shows its own four items and no snap to a neighbour.
    TAxisCaptionBox& caption = *chart[0].CaptionBox();
    // With automatic anchors off, the edge items become enabled; the caption box shows items 7 to
    // 10 with horizontal text checked, hides the snap to a neighbour, and reports its position as
    // locked.
    caption.SetAutoAnchors(false);
    menu.Prepare(&caption);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(menu.action(boxItemCode(i))->isVisible(), i >= 7) << i;
    EXPECT_TRUE(menu.action(boxItemCode(9))->isChecked());
    EXPECT_FALSE(menu.action(boxItemCode(10))->isChecked());
    EXPECT_FALSE(menu.action(boxItemCode(17, 2))->isVisible());
    EXPECT_TRUE(menu.action(boxItemCode(17, 3))->isChecked());
    EXPECT_TRUE(menu.action(boxItemCode(12))->isChecked()); // the caption box does not move
    EXPECT_TRUE(menu.action(boxItemCode(16, 2))->isEnabled());

    // A click passes Ctrl on; without it one box changes.
    menu.action(boxItemCode(8))->trigger();
    EXPECT_FALSE(caption.VisibleCaption());
}

TEST(AxisBoxes, AClickOnABoxRaisesTheWholeFamily)
{
    BoxChart chart(2);
    for (auto& tool : chart.tools)
        tool->SetVisibleSignalBox(true);
    // TChartToolsEx::of gives the chart's tool list; only its first five entries are checked, so
    // where tool 0's boxes land is left open.
    TChartToolsEx& list = *TChartToolsEx::of(chart.chart.get());
    chart[1].SignalBox()->BringToFront();
    // The tool in front, then its boxes in the order they had.
    const std::vector<TChartCustomToolEx*> want = {
        &chart[1], chart[1].CaptionBox(), chart[1].SignalBox(), chart[1].MarkerBox(), &chart[0]};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(list.Items(int(i)), want[i]) << i;
}

} // namespace
} // namespace rizud
