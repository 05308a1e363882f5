/*
 * Builds the File, Edit, Analysis and Tools menus on the given bar from the texts table and
 * returns their actions in a MainMenu. The helpers give every menu and action an object name, so
 * they can be found by name, and put each hint into both the status tip and the tooltip. The
 * status tip is what the main window's hint pane shows.
 */
#include "app/main_menu.h"

#include "app/main_texts.h"
#include "app/menu_icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace rizud {
namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// An empty key sequence sets no shortcut. A null hint leaves the status tip and the tooltip unset.
QAction* item(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
              const char* hint)
{
    QAction* a = menu->addAction(u(caption));
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        a->setShortcut(keys);
    if (hint) {
        a->setStatusTip(u(hint));
        a->setToolTip(u(hint));
    }
    return a;
}

QMenu* submenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* menu = bar->addMenu(u(caption));
    menu->setObjectName(QLatin1String(name));
    // The menu's own action in the bar gets the same name as the menu, so either one can be looked
    // up under it.
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

} // namespace

MainMenu buildMainMenu(QMenuBar* bar)
{
    MainMenu m;
    const auto ctrl = Qt::ControlModifier;
    const auto shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

    m.miFile = submenu(bar, "miFile", texts::MenuFile);
    m.miFileNew = item(m.miFile, "miFileNew", texts::MenuFileNew, keys(ctrl | Qt::Key_N),
                       texts::MenuFileNewHint);
    m.miFileOpen = item(m.miFile, "miFileOpen", texts::MenuFileOpen, keys(ctrl | Qt::Key_O),
                        texts::MenuFileOpenHint);
    m.miFileSave = item(m.miFile, "miFileSave", texts::MenuFileSave, keys(ctrl | Qt::Key_S),
                        texts::MenuFileSaveHint);
    m.miFileSaveSelect = item(m.miFile, "miFileSaveSelect", texts::MenuFileSaveSelect,
                              keys(shiftCtrl | Qt::Key_S), texts::MenuFileSaveSelectHint);
    // recentSeparatorIndex is the separator's position among the File menu's actions. It follows
    // New, Open, Save and Save selected, so here it is 4.
    m.miRecentSeparator = m.miFile->addSeparator();
    m.recentSeparatorIndex = static_cast<int>(m.miFile->actions().indexOf(m.miRecentSeparator));
    // Nine placeholders, named miRecent1 to miRecent9, sit between the two separators. They start
    // hidden and without text.
    for (size_t i = 0; i < m.miRecent.size(); ++i) {
        m.miRecent[i] = m.miFile->addAction(QString());
        m.miRecent[i]->setObjectName(QStringLiteral("miRecent%1").arg(i + 1));
        m.miRecent[i]->setVisible(false);
    }
    m.miFile->addSeparator();
    m.miExit =
        item(m.miFile, "miExit", texts::MenuExit, keys(ctrl | Qt::Key_Q), texts::MenuExitHint);

    m.miEdit = submenu(bar, "miEdit", texts::MenuEdit);
    // miCopy is indexed by CopyFormat, so each action lands in its format's slot whatever the
    // order of the enum.
    m.miCopy[size_t(CopyFormat::Bitmap)] =
        item(m.miEdit, "miCopyBmp", texts::MenuCopyBmp, keys(shiftCtrl | Qt::Key_C),
             texts::MenuCopyBmpHint);
    m.miCopy[size_t(CopyFormat::Picture)] =
        item(m.miEdit, "miCopyEmf", texts::MenuCopyEmf, keys(shiftCtrl | Qt::Key_X),
             texts::MenuCopyEmfHint);
    m.miCopy[size_t(CopyFormat::Text)] = item(m.miEdit, "miCopyTxt", texts::MenuCopyText,
                                              keys(shiftCtrl | Qt::Key_T), texts::MenuCopyTextHint);
    // Relies on the three assignments above filling a slot for every format in kCopyFormats, since
    // each slot is dereferenced here.
    for (const CopyFormat format : kCopyFormats)
        m.miCopy[size_t(format)]->setIcon(copySelectionIcon(format));

    m.miAnalyze = submenu(bar, "miAnalyze", texts::MenuAnalysis);
    // No shortcut. The item is checkable, and the main window keeps its check mark in step with
    // the secondary panel's dock.
    m.miSecondary = item(m.miAnalyze, "miSecondary", texts::SecPanel, {}, texts::MenuSecondaryHint);
    m.miSecondary->setCheckable(true);

    m.miTools = submenu(bar, "miTools", texts::MenuService);
    m.miLoadWorkSpace = item(m.miTools, "miLoadWorkSpace", texts::MenuLoadWorkspace, {},
                             texts::MenuLoadWorkspaceHint);
    m.miLoadViewOpt =
        item(m.miTools, "miLoadViewOpt", texts::MenuLoadView, {}, texts::MenuLoadViewHint);
    m.miLoadAxisPos =
        item(m.miTools, "miLoadAxisPos", texts::MenuLoadAxisPos, {}, texts::MenuLoadAxisPosHint);
    // The oscilloscope panel has no view or axis-position mapping yet, so these two loads
    // would apply nothing: hidden until it has.
    m.miLoadViewOpt->setVisible(false);
    m.miLoadAxisPos->setVisible(false);
    m.miSaveOptions =
        item(m.miTools, "miSaveOptions", texts::MenuSaveSettings, {}, texts::MenuSaveSettingsHint);
    m.miOptions = item(m.miTools, "miOptions", texts::MenuOptions, {}, texts::MenuOptionsHint);
    // Returned by value: the struct holds only pointers, while the menus and actions belong to the
    // bar.
    return m;
}

} // namespace rizud
