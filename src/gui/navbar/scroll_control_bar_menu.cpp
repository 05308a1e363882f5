// The bar's context-menu commands and the keys that reach them without the menu.

#include "chart/chart_axis.h"
#include "chart/chart_export.h"
#include "charttools/chart_helpers.h"
#include "navbar/scroll_control_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <array>

namespace rizud {

namespace {

constexpr int kCopyColumnWidth = 24;

struct MenuKey {
    TShortCut key;
    TPopupMenuItem item;
    int sub;
};

constexpr std::array<MenuKey, 13> kMenuKeys = {{
    {scCtrl | scShift | 'Z', pmHollowCross, 0},
    {scCtrl | scShift | 'W', pmViewfinder, 0},
    {scCtrl | scShift | 'C', pmCopySelect, 0},
    {scCtrl | scShift | 'X', pmCopySelect, 1},
    {scCtrl | scShift | 'T', pmCopySelect, 2},
    {scCtrl | scAlt | 'C', pmCopyScreen, 0},
    {scCtrl | scAlt | 'X', pmCopyScreen, 1},
    {scCtrl | scAlt | 'T', pmCopyScreen, 2},
    {scCtrl | scShift | 'R', pmAddSelect, 0},
    {scCtrl | scShift | 'B', pmAddSelect, 1},
    {scCtrl | scShift | 'E', pmAddSelect, 2},
    {scCtrl | scShift | 'S', pmSaveSelect, 0},
    {scCtrl | scShift | 'P', pmPrintSelect, 0},
}};
constexpr TShortCut kOpenMenuKey = scCtrl | 'M';

const MenuKey* menuKeyOf(TShortCut key)
{
    for (const MenuKey& m : kMenuKeys)
        if (m.key == key)
            return &m;
    return nullptr;
}

} // namespace

bool TChartScrollControlBar::isMenuShortCut(TShortCut key)
{
    return key == kOpenMenuKey || menuKeyOf(key) != nullptr;
}

bool TChartScrollControlBar::MenuCommandEnabled(TPopupMenuItem item, int sub) const
{
    if (!(m_visiblePopupMenu & controlBit(item)) || sub < 0 || sub > 2)
        return false;
    switch (item) {
    case pmHollowCross:
    case pmViewfinder:
        return true;
    case pmCopyScreen:
        return m_dataPresent && m_chart;
    default:
        // Selecting and everything done with a selection need the selection tool, and the
        // exports need the owner's export handler; neither is linked to the bar yet, so those
        // keys go on to the window's own menu.
        return false;
    }
}

bool TChartScrollControlBar::MenuCommand(TPopupMenuItem item, int sub)
{
    if (!MenuCommandEnabled(item, sub))
        return false;
    switch (item) {
    case pmHollowCross:
        SetHollowCross(!m_hollowCross);
        return true;
    case pmViewfinder:
        SetViewfinder(!m_viewfinder);
        return true;
    case pmCopyScreen: {
        if (sub == 2) {
            const ChartAxis* axis = m_chart->bottomAxis();
            CopyTextTable(ActiveSeriesList(m_chart), QString::fromStdString(m_labels.name), true,
                          kCopyColumnWidth, true, axis->minimum(), axis->maximum());
            return true;
        }
        auto* data = new QMimeData;
        if (sub == 0)
            data->setImageData(chartBitmap(*m_chart));
        else
            data->setData(QStringLiteral("image/x-emf"), chartEmf(*m_chart));
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }
    default:
        return false;
    }
}

bool TChartScrollControlBar::menuShortCutUsable(TShortCut key) const
{
    if (!m_enabledPopupMenu)
        return false;
    const MenuKey* m = menuKeyOf(key);
    return m && MenuCommandEnabled(m->item, m->sub);
}

bool TChartScrollControlBar::menuShortCut(TShortCut key)
{
    // Opening the menu by key (Ctrl+M) waits for the menu itself.
    const MenuKey* m = menuKeyOf(key);
    return m && menuShortCutUsable(key) && MenuCommand(m->item, m->sub);
}

} // namespace rizud
