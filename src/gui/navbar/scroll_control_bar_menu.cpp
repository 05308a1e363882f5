// The bar's context-menu commands, the keys that reach them without the menu, and opening
// the menu.

#include "chart/chart_axis.h"
#include "chart/chart_export.h"
#include "charttools/chart_helpers.h"
#include "charttools/selected_tool.h"
#include "navbar/bar_popup_menu.h"
#include "navbar/scroll_control_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

#include <algorithm>
#include <array>

namespace rizud {

namespace {

// Width passed to both text copies, of a selection and of the screen.
constexpr int kCopyColumnWidth = 24;

// Links a shortcut to a menu command. sub picks the sub-command of items that have three; others
// use 0.
struct MenuKey {
    TShortCut key;
    TPopupMenuItem item;
    int sub;
};

// Ctrl+Shift keys act on the selection and Ctrl+Alt keys copy the screen. menuKeyOf searches this
// table in order.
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
// Opens the menu itself. It is kept out of the table because it maps to no command.
constexpr TShortCut kOpenMenuKey = scCtrl | 'M';

const MenuKey* menuKeyOf(TShortCut key)
{
    for (const MenuKey& m : kMenuKeys)
        if (m.key == key)
            return &m;
    return nullptr;
}

// These items each have three sub-commands, numbered 0 to 2.
bool hasSubItems(TPopupMenuItem item)
{
    return item == pmCopySelect || item == pmCopyScreen || item == pmExportSelect ||
           item == pmExportScreen || item == pmAddSelect;
}

} // namespace

// True for any key the menu owns, usable now or not; menuShortCutUsable checks the state.
bool TChartScrollControlBar::isMenuShortCut(TShortCut key)
{
    return key == kOpenMenuKey || menuKeyOf(key) != nullptr;
}

// sub 0 gives the report handler, 1 the database handler and any other value the etalon handler.
const std::function<void()>& TChartScrollControlBar::addHandler(int sub) const
{
    return sub == 0 ? OnAddSelectReport : sub == 1 ? OnAddSelectDatabase : OnAddSelectEtalon;
}

// sub < 0 asks about the parent entry of an item with sub-items; it is visible if any of its three
// is. With only OnAddSelectDatabase set, Add is shown with one sub-entry.
bool TChartScrollControlBar::MenuItemVisible(TPopupMenuItem item, int sub) const
{
    if (!(m_visiblePopupMenu & controlBit(item)))
        return false;
    if (hasSubItems(item) && sub < 0) {
        for (int k = 0; k < 3; ++k)
            if (MenuItemVisible(item, k))
                return true;
        return false;
    }
    // An item whose event nobody handles is not offered at all.
    switch (item) {
    case pmExportSelect:
    case pmExportScreen:
        return bool(OnExport);
    case pmAddSelect:
        return bool(addHandler(sub));
    case pmSaveSelect:
        return bool(OnSaveSelect);
    case pmPrintSelect:
        return bool(OnPrintSelect);
    case pmSetup:
        return bool(OnSetup);
    default:
        return true;
    }
}

// The sub-command does not matter here. Selection commands need an existing selection and a chart.
bool TChartScrollControlBar::MenuItemEnabled(TPopupMenuItem item, int) const
{
    const bool selection = m_selected && m_selected->HasSelection();
    switch (item) {
    case pmHollowCross:
    case pmViewfinder:
    case pmSetup:
        return true;
    case pmSelectAll:
    case pmSelectScreen:
        return m_selected && m_selected->Enabled() && m_dataPresent && m_chart;
    case pmCopyScreen:
    case pmExportScreen:
        return m_dataPresent && m_chart;
    case pmDeselect:
    case pmCopySelect:
    case pmExportSelect:
    case pmAddSelect:
    case pmSaveSelect:
    case pmPrintSelect:
        return selection && m_chart;
    default:
        return false;
    }
}

// Items with sub-items accept 0 to 2; others accept only 0, so (pmSaveSelect, 1) is refused.
bool TChartScrollControlBar::MenuCommandEnabled(TPopupMenuItem item, int sub) const
{
    if (sub < 0 || sub > 2 || (!hasSubItems(item) && sub != 0))
        return false;
    return MenuItemVisible(item, hasSubItems(item) ? sub : -1) && MenuItemEnabled(item, sub);
}

// Returns false when the command is not enabled, which lets a shortcut fall through as unhandled.
// The enabled check has already required the selection tool or the handler used by each branch.
bool TChartScrollControlBar::MenuCommand(TPopupMenuItem item, int sub)
{
    if (!MenuCommandEnabled(item, sub))
        return false;
    // Used as the x column's title in text copies.
    const QString xTitle = QString::fromStdString(m_labels.name);
    switch (item) {
    case pmHollowCross:
        SetHollowCross(!m_hollowCross);
        return true;
    case pmViewfinder:
        SetViewfinder(!m_viewfinder);
        return true;
    case pmSelectAll:
        m_selected->SetSelection(true, m_scale.rangeMin, m_scale.rangeMax);
        return true;
    case pmSelectScreen: {
        const ChartAxis* axis = m_chart->bottomAxis();
        m_selected->SetSelection(true, axis->minimum(), axis->maximum());
        return true;
    }
    case pmDeselect:
        m_selected->Deselect();
        return true;
    case pmCopySelect:
        if (sub == 0)
            m_selected->CopyAsBitmap();
        else if (sub == 1)
            m_selected->CopyAsMetafile(true);
        else
            m_selected->CopyAsText({}, {}, kCopyColumnWidth, true, true, xTitle);
        return true;
    case pmCopyScreen: {
        // Sub-command 2 copies text over the visible axis range. OnBuildText, when set, replaces
        // the built-in table.
        if (sub == 2) {
            const ChartAxis* axis = m_chart->bottomAxis();
            if (OnBuildText)
                QGuiApplication::clipboard()->setText(
                    OnBuildText(axis->minimum(), axis->maximum()));
            else
                CopyTextTable(ActiveSeriesList(m_chart), xTitle, true, kCopyColumnWidth, true,
                              axis->minimum(), axis->maximum());
            return true;
        }
        // Sub-command 1 passes true to chartPictureMimeData and 0 passes false, both with an empty
        // QSize.
        QGuiApplication::clipboard()->setMimeData(
            chartPictureMimeData(*m_chart, QSize(), sub == 1));
        return true;
    }
    case pmExportSelect:
        OnExport(erSelect, sub);
        return true;
    case pmExportScreen:
        OnExport(erScreen, sub);
        return true;
    case pmAddSelect:
        addHandler(sub)();
        return true;
    case pmSaveSelect:
        OnSaveSelect();
        return true;
    case pmPrintSelect:
        OnPrintSelect();
        return true;
    case pmSetup:
        OnSetup();
        return true;
    default:
        return false;
    }
}

// One shared menu is prepared for this bar, then OnPopupMenu may adjust it before it shows. The
// position is clamped so the menu fits: with the available right edge at 1919, a width of 200 and
// a click at 1850, x becomes 1719.
void TChartScrollControlBar::PopupMenu(const QPoint& globalPos)
{
    if (!m_enabledPopupMenu)
        return;
    navbar::TBasicPopupMenu& menu = navbar::TBasicPopupMenu::instance();
    menu.Prepare(this);
    if (OnPopupMenu)
        OnPopupMenu();
    const QSize size = menu.sizeHint();
    QScreen* screen = this->screen();
    QPoint at = globalPos;
    if (screen) {
        // Kept on the screen the bar is on.
        const QRect available = screen->availableGeometry();
        at.setX(std::max(available.left(), std::min(at.x(), available.right() - size.width())));
        at.setY(std::max(available.top(), std::min(at.y(), available.bottom() - size.height())));
    }
    menu.popup(at);
}

// Ctrl+M needs only a chart; the other keys need their command enabled.
bool TChartScrollControlBar::menuShortCutUsable(TShortCut key) const
{
    if (!m_enabledPopupMenu)
        return false;
    if (key == kOpenMenuKey)
        return m_chart != nullptr;
    const MenuKey* m = menuKeyOf(key);
    return m && MenuCommandEnabled(m->item, m->sub);
}

// True when the key was consumed, either by opening the menu or by running its command.
bool TChartScrollControlBar::menuShortCut(TShortCut key)
{
    if (!menuShortCutUsable(key))
        return false;
    if (key == kOpenMenuKey) {
        PopupMenu(m_chart->mapToGlobal(m_chart->rect().center()));
        return true;
    }
    const MenuKey* m = menuKeyOf(key);
    return MenuCommand(m->item, m->sub);
}

} // namespace rizud
