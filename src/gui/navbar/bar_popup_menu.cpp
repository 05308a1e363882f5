/*
 * Builds the one context menu shared by all navigation bars from tables of caption, hint and
 * checkability. Items that have a sub-table become submenus of three actions. Prepare binds the
 * menu to a bar and copies that bar's visibility, enabled and checked states. Triggered actions
 * call back into the bar's MenuCommand, and hovered hints go to the bar's window as status-tip
 * events. instance() creates the menu on first use and registers a post routine that deletes it.
 */
#include "navbar/bar_popup_menu.h"

#include "chart/key_codes.h"
#include "charttools/tool_ui.h"
#include "navbar/bar_menu_images.h"
#include "navbar/nav_texts.h"

#include <QCoreApplication>
#include <QStatusTipEvent>

namespace rizud::navbar {

namespace {

// kItems is indexed by the TPopupMenuItem value in addItem, so its order must follow that
// numbering. A null caption marks a separator.
struct ItemText {
    const char* caption; // null: a separator
    const char* hint;
    bool checkable;
};

// clang-format off
const ItemText kItems[TBasicPopupMenu::kItemCount] = {
    {navtext::kHollowCross, navtext::kHollowCrossHint, true},
    {navtext::kViewfinder, navtext::kViewfinderHint, true},
    {nullptr, nullptr, false},
    {navtext::kSelectAll, navtext::kSelectAllHint, false},
    {navtext::kSelectScreen, navtext::kSelectScreenHint, false},
    {navtext::kDeselect, navtext::kDeselectHint, false},
    {nullptr, nullptr, false},
    {navtext::kCopySelect, navtext::kCopySelectHint, false},
    {navtext::kCopyScreen, navtext::kCopyScreenHint, false},
    {navtext::kExportSelect, navtext::kExportSelectHint, false},
    {navtext::kExportScreen, navtext::kExportScreenHint, false},
    {navtext::kAddSelect, navtext::kAddSelectHint, false},
    {nullptr, nullptr, false},
    {navtext::kSaveSelect, navtext::kSaveSelectHint, false},
    {navtext::kPrintSelect, navtext::kPrintSelectHint, false},
    {navtext::kSetup, navtext::kSetupHint, false},
};

struct SubText {
    const char* caption;
    const char* hint;
};
const SubText kCopySelectSubs[3] = {{navtext::kAsBitmap, navtext::kCopySelectBmpHint},
                                    {navtext::kAsVector, navtext::kCopySelectEmfHint},
                                    {navtext::kAsText, navtext::kCopySelectTxtHint}};
const SubText kCopyScreenSubs[3] = {{navtext::kAsBitmap, navtext::kCopyScreenBmpHint},
                                    {navtext::kAsVector, navtext::kCopyScreenEmfHint},
                                    {navtext::kAsText, navtext::kCopyScreenTxtHint}};
const SubText kExportSelectSubs[3] = {{navtext::kAsBitmapFile, navtext::kExportSelectBmpHint},
                                      {navtext::kAsVectorFile, navtext::kExportSelectEmfHint},
                                      {navtext::kAsTextFile, navtext::kExportSelectTxtHint}};
const SubText kExportScreenSubs[3] = {{navtext::kAsBitmapFile, navtext::kExportScreenBmpHint},
                                      {navtext::kAsVectorFile, navtext::kExportScreenEmfHint},
                                      {navtext::kAsTextFile, navtext::kExportScreenTxtHint}};
const SubText kAddSubs[3] = {{navtext::kAddReport, navtext::kAddReportHint},
                             {navtext::kAddDatabase, navtext::kAddDatabaseHint},
                             {navtext::kAddEtalon, navtext::kAddEtalonHint}};
// clang-format on

const SubText* subTexts(TPopupMenuItem item)
{
    switch (item) {
    case pmCopySelect:
        return kCopySelectSubs;
    case pmCopyScreen:
        return kCopyScreenSubs;
    case pmExportSelect:
        return kExportSelectSubs;
    case pmExportScreen:
        return kExportScreenSubs;
    case pmAddSelect:
        return kAddSubs;
    default:
        return nullptr;
    }
}

QString withShortCut(const char* caption, TShortCut key)
{
    const QString text = QString::fromUtf8(caption);
    // The tab separates the caption from the shortcut text, which QMenu shows in its shortcut
    // column. A zero key leaves the caption alone.
    return key ? text + QLatin1Char('\t') + shortCutText(key) : text;
}

TBasicPopupMenu* g_menu = nullptr;

void freeMenu()
{
    // Runs as a Qt post routine when the application object is destroyed. Resetting the pointer
    // lets a later instance() build a fresh menu.
    delete g_menu;
    g_menu = nullptr;
}

// The menu has no parent: its hints go to the window of the bar that opened it.
void showHint(TChartScrollControlBar* bar, const QString& hint)
{
    if (bar) {
        QStatusTipEvent tip(hint);
        // sendEvent delivers the event synchronously to the bar's top-level window.
        QCoreApplication::sendEvent(bar->window(), &tip);
    }
}

void styled(QMenu* menu)
{
    if (toolUi().styleMenu)
        toolUi().styleMenu(menu);
}

} // namespace

TShortCut menuItemShortCut(TPopupMenuItem item, int sub)
{
    // Each shortcut is a letter OR'd with modifier flags. For submenu items sub % 3 picks one of
    // three letters; pmCopySelect with sub 1 gives Shift+Ctrl+'X'. Items without a case, such as
    // setup and export, get 0.
    constexpr TShortCut shiftCtrl = scShift | scCtrl;
    switch (item) {
    case pmHollowCross:
        return shiftCtrl | 'Z';
    case pmViewfinder:
        return shiftCtrl | 'W';
    case pmSelectAll:
        return scCtrl | 'A';
    case pmSelectScreen:
        return shiftCtrl | 'A';
    case pmDeselect:
        return shiftCtrl | 'D';
    case pmCopySelect:
        return shiftCtrl | "CXT"[sub % 3];
    case pmCopyScreen:
        return scCtrl | scAlt | "CXT"[sub % 3];
    case pmAddSelect:
        return shiftCtrl | "RBE"[sub % 3];
    case pmSaveSelect:
        return shiftCtrl | 'S';
    case pmPrintSelect:
        return shiftCtrl | 'P';
    default:
        return 0;
    }
}

TBasicPopupMenu& TBasicPopupMenu::instance()
{
    if (!g_menu) {
        g_menu = new TBasicPopupMenu();
        qAddPostRoutine(freeMenu);
    }
    return *g_menu;
}

TBasicPopupMenu::TBasicPopupMenu()
{
    setObjectName(QStringLiteral("pmNavBar"));
    // Every index is created in order, separators included, so m_items has an entry for each item.
    for (int i = 0; i < kItemCount; ++i)
        addItem(TPopupMenuItem(i));
    styled(this);
    // Hovering shows the action's hint, and hiding the menu sends an empty tip to clear it.
    connect(this, &QMenu::hovered, this, [this](QAction* a) { showHint(m_bar, a->statusTip()); });
    connect(this, &QMenu::aboutToHide, this, [this] { showHint(m_bar, QString()); });
}

void TBasicPopupMenu::addItem(TPopupMenuItem index)
{
    const ItemText& t = kItems[index];
    if (!t.caption) {
        // The separator is stored too, so Prepare can show or hide it like any item.
        m_items[size_t(index)] = addSeparator();
        return;
    }
    QAction* action = nullptr;
    if (const SubText* subs = subTexts(index)) {
        QMenu* sub = addMenu(QString::fromUtf8(t.caption));
        // For a submenu, its menuAction stands for the item in the parent menu and receives the
        // hint, checkability and icon below.
        action = sub->menuAction();
        for (int k = 0; k < 3; ++k) {
            const TShortCut key =
                index == pmExportSelect || index == pmExportScreen ? 0 : menuItemShortCut(index, k);
            QAction* a = sub->addAction(withShortCut(subs[k].caption, key));
            a->setStatusTip(QString::fromUtf8(subs[k].hint));
            a->setIcon(barMenuImage(index, k));
            connect(a, &QAction::triggered, this, [this, index, k] {
                // m_bar is checked on every trigger because Prepare(nullptr) can detach the menu
                // from any bar.
                if (m_bar)
                    m_bar->MenuCommand(index, k);
            });
            m_subItems[size_t(index)][size_t(k)] = a;
        }
        styled(sub);
        // A submenu emits its own hovered signal, so its hints need a separate connection.
        connect(sub, &QMenu::hovered, this,
                [this](QAction* a) { showHint(m_bar, a->statusTip()); });
    } else {
        action = addAction(withShortCut(t.caption, menuItemShortCut(index)));
        connect(action, &QAction::triggered, this, [this, index] {
            if (m_bar)
                m_bar->MenuCommand(index);
        });
    }
    action->setStatusTip(QString::fromUtf8(t.hint));
    action->setCheckable(t.checkable);
    action->setIcon(barMenuImage(index));
    m_items[size_t(index)] = action;
}

QAction* TBasicPopupMenu::subItem(TPopupMenuItem index, int sub) const
{
    // Out-of-range sub indexes give null, so callers can probe 0..2 without checks.
    if (sub < 0 || sub > 2)
        return nullptr;
    return m_subItems[size_t(index)][size_t(sub)];
}

void TBasicPopupMenu::Prepare(TChartScrollControlBar* bar)
{
    // The bar is stored even when null, which detaches commands and hints. A null bar leaves every
    // action's state as it was.
    m_bar = bar;
    if (!bar)
        return;
    for (int i = 0; i < kItemCount; ++i) {
        const auto index = TPopupMenuItem(i);
        QAction* a = m_items[size_t(i)];
        a->setVisible(bar->MenuItemVisible(index));
        // Separators only follow the visibility rule.
        if (a->isSeparator())
            continue;
        bool anySub = false;
        for (int k = 0; k < 3; ++k) {
            if (QAction* s = subItem(index, k)) {
                s->setVisible(bar->MenuItemVisible(index, k));
                s->setEnabled(bar->MenuItemEnabled(index, k));
                anySub = anySub || (s->isVisible() && s->isEnabled());
            }
        }
        // An item with a submenu is enabled only if at least one of its sub-items is both visible
        // and enabled; for example, three hidden sub-items disable the parent.
        a->setEnabled(subTexts(index) ? anySub : bar->MenuItemEnabled(index));
    }
    // Check marks are copied from the bar each time, so they always show the state of the bar that
    // opens the menu.
    m_items[pmHollowCross]->setChecked(bar->HollowCross());
    m_items[pmViewfinder]->setChecked(bar->Viewfinder());
}

} // namespace rizud::navbar
