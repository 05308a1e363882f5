#pragma once
// The main window's menu: every item with its caption, shortcut and hint.

#include "shell/shell_panel.h"

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace rizud {

struct MainMenu {
    QMenu* miFile = nullptr;
    QAction* miFileNew = nullptr;
    QAction* miFileOpen = nullptr;
    QAction* miFileSave = nullptr;
    QAction* miFileSaveSelect = nullptr;
    QAction* miRecentSeparator = nullptr;
    std::array<QAction*, 9> miRecent{};
    QAction* miExit = nullptr;

    QMenu* miEdit = nullptr;
    std::array<QAction*, kCopyFormats.size()> miCopy{}; // by CopyFormat

    QMenu* miAnalyze = nullptr;
    QAction* miSecondary = nullptr;

    QMenu* miTools = nullptr;
    QAction* miLoadWorkSpace = nullptr;
    QAction* miLoadViewOpt = nullptr;
    QAction* miLoadAxisPos = nullptr;
    QAction* miSaveOptions = nullptr;
    QAction* miOptions = nullptr;

    // Index of the separator in front of the recent-file items within the File menu.
    int recentSeparatorIndex = -1;

    // The items an acquisition disables (the view and axis-position loads stay hidden).
    std::array<QAction*, 3> toolsItems() const
    {
        return {miLoadWorkSpace, miSaveOptions, miOptions};
    }
};

// Fills bar with the menus; actions and menus are owned by bar's widgets.
MainMenu buildMainMenu(QMenuBar* bar);

} // namespace rizud
