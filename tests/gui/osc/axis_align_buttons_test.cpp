/*
 * Checks that the axis arrangement buttons and their Ctrl+Alt keys, sent through the chart's
 * navigation bar, lay out the axis tools of an oscilloscope chart view alike. The original
 * arrangement pairs neighbouring slots in shared bands, with the odd slot's axis on the right and
 * the grid on the even slot. The group arrangements split the height into even bands per pair or
 * per slot, or centre every band. The two user arrangements start disabled.
 */
#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "navbar/scroll_control_bar.h"
#include "osc/axis_align_buttons.h"
#include "osc/chart_view.h"
#include "osc/osc_model.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace rizud {
namespace {

// Four inputs on, as a fresh panel has them.
struct Panel {
    // The members are built in declaration order: the view needs the model and the buttons need
    // the view, so this order must stay.
    OscModel model;
    OscChartView view{model, nullptr};
    AxisAlignButtons buttons{view, nullptr};
    TAxisControlToolEx& tool(int slot) { return *view.axisTool(slot); }
    QToolButton* button(const char* name)
    {
        auto* b = buttons.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The bar under the chart hands the chart's keys to its tools.
    void key(Qt::Key k)
    {
        // Keys go to the navigation bar, which passes them to the chart's tools, with Ctrl+Alt
        // added to each.
        QTest::keyClick(view.navBar(), k, Qt::ControlModifier | Qt::AltModifier);
    }
};

void expectBand(TAxisControlToolEx& t, double start, double end)
{
    EXPECT_NEAR(t.StartPosition(), start, 1e-9);
    EXPECT_NEAR(t.EndPosition(), end, 1e-9);
}

TEST(AxisAlignButtons, OriginalArrangementPairsTheSlotsFromButtonAndKey)
{
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Ctrl+Alt+4" : "button");
        Panel p;
        for (int slot = 0; slot < kOscSlots; ++slot)
            p.tool(slot).SetAxisPositions(50, 60);
        if (byKey)
            p.key(Qt::Key_4);
        else
            p.click("btAxisAlignOriginal");
        for (int slot = 0; slot < kOscSlots; ++slot) {
            SCOPED_TRACE(slot);
            // Slots 0 and 1 share 0..20 and slots 2 and 3 share 20..40, following 20 * (slot / 2).
            expectBand(p.tool(slot), 20 * (slot / 2), 20 * (slot / 2) + 20);
            EXPECT_EQ(p.tool(slot).AxisLayout(), slot % 2 ? alRight : alLeft);
            EXPECT_EQ(p.tool(slot).VisibleGrid(), slot % 2 == 0);
        }
    }
}

TEST(AxisAlignButtons, GroupArrangementsFromButtonsAndKeysAgree)
{
    Panel byButton, byKey;
    byButton.click("btAxisAlignEvenBoth");
    byKey.key(Qt::Key_2);
    for (Panel* p : {&byButton, &byKey})
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            expectBand(p->tool(slot), 50 * (slot / 2), 50 * (slot / 2) + 50);
            EXPECT_EQ(p->tool(slot).AxisLayout(), slot % 2 ? alRight : alLeft);
        }

    byButton.tool(1).SetAxisPositions(0, 10);
    byButton.click("btAxisAlignCombine");
    // Each band keeps its width and is centred on 50. Tool 1, set to 0..10, becomes 45..55, and
    // tool 2's 50..100 becomes 25..75.
    expectBand(byButton.tool(1), 45, 55);
    expectBand(byButton.tool(2), 25, 75);

    byButton.click("btAxisAlignEvenOne");
    // One even band per slot splits 0..100 into four quarters of 25.
    for (int slot = 0; slot < 4; ++slot)
        expectBand(byButton.tool(slot), 25 * slot, 25 * slot + 25);
}

TEST(AxisAlignButtons, UserArrangementsWaitForTheirFiles)
{
    Panel p;
    for (const char* name : {"btAxisAlignUser1", "btAxisAlignUser2"}) {
        QToolButton* b = p.button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(),
                  QStringLiteral("Щелкните по кнопке для задания файла настроек, из которого "
                                 "будут загружены позиции осей"));
    }
}

} // namespace
} // namespace rizud
