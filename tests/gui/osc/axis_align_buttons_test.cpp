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
    OscModel model;
    OscChartView view{model, nullptr};
    AxisAlignButtons buttons{view, nullptr};
    TAxisControlToolEx& tool(int slot) { return *view.axisTool(slot); }
    void click(AxisAlignButtons::Button b) { QTest::mouseClick(buttons.button(b), Qt::LeftButton); }
    // The bar under the chart hands the chart's keys to its tools.
    void key(Qt::Key k)
    {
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
            p.click(AxisAlignButtons::Original);
        for (int slot = 0; slot < kOscSlots; ++slot) {
            SCOPED_TRACE(slot);
            expectBand(p.tool(slot), 20 * (slot / 2), 20 * (slot / 2) + 20);
            EXPECT_EQ(p.tool(slot).AxisLayout(), slot % 2 ? alRight : alLeft);
            EXPECT_EQ(p.tool(slot).VisibleGrid(), slot % 2 == 0);
        }
    }
}

TEST(AxisAlignButtons, GroupArrangementsFromButtonsAndKeysAgree)
{
    Panel byButton, byKey;
    byButton.click(AxisAlignButtons::EvenBoth);
    byKey.key(Qt::Key_2);
    for (Panel* p : {&byButton, &byKey})
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            expectBand(p->tool(slot), 50 * (slot / 2), 50 * (slot / 2) + 50);
            EXPECT_EQ(p->tool(slot).AxisLayout(), slot % 2 ? alRight : alLeft);
        }

    byButton.tool(1).SetAxisPositions(0, 10);
    byButton.click(AxisAlignButtons::Combine);
    expectBand(byButton.tool(1), 45, 55);
    expectBand(byButton.tool(2), 25, 75);

    byButton.click(AxisAlignButtons::EvenOne);
    for (int slot = 0; slot < 4; ++slot)
        expectBand(byButton.tool(slot), 25 * slot, 25 * slot + 25);
}

TEST(AxisAlignButtons, UserArrangementsWaitForTheirFiles)
{
    Panel p;
    for (auto b : {AxisAlignButtons::User1, AxisAlignButtons::User2}) {
        EXPECT_FALSE(p.buttons.button(b)->isEnabled());
        EXPECT_EQ(p.buttons.button(b)->toolTip(),
                  QStringLiteral("Щелкните по кнопке для задания файла настроек, из которого "
                                 "будут загружены позиции осей"));
    }
    EXPECT_EQ(p.buttons.button(AxisAlignButtons::Original)->objectName(),
              QStringLiteral("btAxisAlignOriginal"));
}

} // namespace
} // namespace rizud
